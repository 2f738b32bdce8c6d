// Converts the language definitions of the sources into syntax schemes for data/syntaxschemes:
// GtkSourceView's ".lang" files first, then the Pygments descriptions for languages GtkSourceView
// does not have. Languages the hand-made schemes already cover keep the hand-made scheme and
// only lend it their file names. Writes the schemes, a list of what was converted from where
// (with what each source had that a scheme cannot say) and the file-type rows the settings'
// first-run table compiles in.
//
//   vorlan-convert-languages --gtk DIR --pygments FILE --schemes DIR --filetypes FILE
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>
#include <map>
#include <set>

#include "platform/syntax/lang_reader.h"
#include "platform/syntax/scheme_file.h"
#include "platform/syntax/scheme_folder.h"

using namespace vorlan;

namespace {

// Source names of languages the hand-made schemes cover under another name.
const std::map<QString, QString>& Aliases() {
  static const std::map<QString, QString> kAliases = {
      {"sh", "Shell Script"},
      {"bash", "Shell Script"},
      {"shell script", "Shell Script"},
      {"css", "Cascading Style Sheets, level 1"},
      {"cpp", "C++ (Builder)"},
      {"c++", "C++ (Builder)"},
      {"dosbatch", "MS-DOS Batch Language"},
      {"batchfile", "MS-DOS Batch Language"},
      {"ini", "INI files"},
      {"pascal", "Object Pascal"},
      {"delphi", "Delphi"},
      {"tcl", "Tcl/Tk"},
      {"vb.net", "Visual Basic"},
      {"vbnet", "Visual Basic"},
      {"vbscript", "VBScript"},
      {"awk", "AWK Script"},
      {"gawk", "AWK Script"},
      {"nasm", "Assembler"},
      {"gas", "Assembler"},
      {"plpgsql", "PL/SQL"},
      {"python 3", "Python"},
      {"python3", "Python"},
      {"python", "Python"},
      {"rc", "Resource .RC Files"},
      {"resourcebundle", ""},
      {"modula-2", "Modula-2"},
      {"c#", "C#"},
      {"csharp", "C#"},
      {"objective-c", "Objective-C"},
      {"fortranfixed", "Fortran"},
      {"fortran", "Fortran"},
      {"php", "PHP in HTML"},
      {"typescript", "TypeScript"},
      {"javascript", "JavaScript"},
  };
  return kAliases;
}

QString Key(const QString& s) { return s.toLower().remove(QRegularExpression("[^a-z0-9+#]")); }

QString BaseName(const QString& id) {
  QString b = id.toLower();
  b.replace(QRegularExpression("[^a-z0-9]+"), "_");
  b.remove(QRegularExpression("^_+|_+$"));
  return b.isEmpty() ? QStringLiteral("lang") : b;
}

struct Row {
  QString scheme;
  QStringList extensions;
  QStringList fileNames;
};

QString CString(const QString& s) {
  QString out = s;
  out.replace("\\", "\\\\").replace("\"", "\\\"");
  return "\"" + out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QString gtk, pygments, schemes, filetypes;
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == "--gtk") gtk = args[i + 1];
    if (args[i] == "--pygments") pygments = args[i + 1];
    if (args[i] == "--schemes") schemes = args[i + 1];
    if (args[i] == "--filetypes") filetypes = args[i + 1];
  }
  if (schemes.isEmpty() || filetypes.isEmpty()) {
    std::fprintf(stderr,
                 "usage: vorlan-convert-languages --gtk DIR --pygments FILE --schemes DIR "
                 "--filetypes FILE\n");
    return 2;
  }
  QDir out(schemes);
  // The previous conversion's files go; the hand-made ones stay.
  QFile oldList(out.filePath("CONVERTED.tsv"));
  if (oldList.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : oldList.readAll().split('\n')) {
      const QString base = QString::fromUtf8(line.split('\t').value(0));
      if (!base.isEmpty() && !base.startsWith('#')) QFile::remove(out.filePath(base + ".sch"));
    }
    oldList.close();
  }
  // Hand-made schemes by normalised name.
  std::map<QString, QString> taken;  // Key(name) -> display name
  std::set<QString> bases;
  for (const TSchemeEntry& e : ScanSchemeFolder(schemes)) {
    if (e.BaseName.isEmpty()) continue;
    taken[Key(e.Name)] = e.Name;
    bases.insert(e.BaseName);
  }
  std::vector<Row> rows;  // in the order the languages were met
  std::map<QString, size_t> rowOf;
  auto addRow = [&](const QString& scheme, const QStringList& globs) {
    QStringList ext, names;
    SplitGlobs(globs, &ext, &names);
    auto it = rowOf.find(scheme);
    if (it == rowOf.end()) {
      rowOf[scheme] = rows.size();
      rows.push_back({scheme, {}, {}});
      it = rowOf.find(scheme);
    }
    Row& r = rows[it->second];
    for (const QString& e : ext) {
      if (!r.extensions.contains(e)) r.extensions << e;
    }
    for (const QString& n : names) {
      if (!r.fileNames.contains(n)) r.fileNames << n;
    }
  };

  QString list = "# base\tname\tsource\twhat the source has that the scheme leaves out\n";
  int converted = 0;
  auto take = [&](TLanguageDescription d, const QString& source) {
    const QString aliasKey = d.Id.toLower();
    QString existing;
    for (const QString& k : {aliasKey, d.Name.toLower()}) {
      auto a = Aliases().find(k);
      if (a != Aliases().end() && !a->second.isEmpty() && taken.count(Key(a->second))) {
        existing = taken[Key(a->second)];
      }
    }
    if (existing.isEmpty() && taken.count(Key(d.Name))) existing = taken[Key(d.Name)];
    if (!existing.isEmpty()) {
      addRow(existing, d.Globs);  // the scheme there is kept; it gains the file names
      return;
    }
    if (!d.HasContent()) {
      std::printf("skipped %s (%s): nothing a scheme can colour\n", qPrintable(d.Name),
                  qPrintable(source));
      return;
    }
    QString base = BaseName(d.Id);
    while (bases.count(base)) base += "_" + source.left(1).toLower();
    bases.insert(base);
    taken[Key(d.Name)] = d.Name;
    SchemeFromDescription(d).SaveToFile(out.filePath(base + ".sch"));
    addRow(d.Name, d.Globs);
    list += base + "\t" + d.Name + "\t" + source + "\t" + d.Skipped.join("; ") + "\n";
    ++converted;
  };

  if (!gtk.isEmpty()) {
    TLangLibrary library;
    library.AddFolder(gtk);
    for (const QString& id : library.Ids()) {
      if (library.IsHidden(id)) continue;
      try {
        take(library.Describe(id), "GtkSourceView");
      } catch (const ESchemeError& e) {
        std::printf("skipped %s: %s\n", qPrintable(id), e.what());
      }
    }
  }
  if (!pygments.isEmpty()) {
    QFile f(pygments);
    if (!f.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "cannot read %s\n", qPrintable(pygments));
      return 2;
    }
    for (const QJsonValue& v : QJsonDocument::fromJson(f.readAll()).array()) {
      try {
        take(DescriptionFromJson(v.toObject()), "Pygments");
      } catch (const ESchemeError& e) {
        std::printf("skipped a Pygments entry: %s\n", e.what());
      }
    }
  }
  QFile listFile(out.filePath("CONVERTED.tsv"));
  if (!listFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
  listFile.write(list.toUtf8());

  // Each extension and file name once, to the first language claiming it.
  std::set<QString> claimed;
  QString inc =
      "// Written by vorlan-convert-languages (platform/syntax/tools); do not edit.\n"
      "// {scheme, extensions, file names}: the file types of the converted languages.\n";
  for (const Row& r : rows) {
    QStringList ext, names;
    for (const QString& e : r.extensions) {
      if (claimed.insert(e).second) ext << e;
    }
    for (const QString& n : r.fileNames) {
      if (claimed.insert(n.toLower()).second) names << n;
    }
    if (ext.isEmpty() && names.isEmpty()) continue;
    inc += "{" + CString(r.scheme) + ", " + CString(ext.join(';')) + ", " +
           CString(names.join(';')) + "},\n";
  }
  QFile incFile(filetypes);
  if (!incFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
  incFile.write(inc.toUtf8());
  std::printf("%d schemes converted\n", converted);
  return 0;
}
