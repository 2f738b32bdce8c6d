/*
 * Stores code templates as a JSON object holding a format tag, a version and a list. It reads and
 * writes that object through files, and expands one template's code into the bytes to insert.
 * LoadFromFile puts the path into any error from FromJson, and SaveToFile passes the JSON to
 * WriteFileSafely. ExpandTemplateCode works on a single code string and does not depend on the
 * list.
 */
#include "platform/memo/code_templates.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/files/safe_file.h"

namespace vorlan {

const TCodeTemplate* TCodeTemplates::Find(const QString& name) const {
  for (const TCodeTemplate& t : Items) {
    // When two names differ only in case, the first one in list order wins.
    if (t.Name.compare(name, Qt::CaseInsensitive) == 0) return &t;
  }
  return nullptr;
}

QByteArray TCodeTemplates::ToJson() const {
  QJsonArray list;
  for (const TCodeTemplate& t : Items) {
    QJsonObject o;
    o["Name"] = t.Name;
    o["Description"] = t.Description;
    // Code is stored as an array of lines, so "a\nb" becomes ["a","b"]; FromJson joins them back
    // with '\n'.
    o["Code"] = QJsonArray::fromStringList(t.Code.split('\n'));
    list.append(o);
  }
  QJsonObject root;
  root["Format"] = template_file::kFormat;
  root["Version"] = template_file::kVersion;
  root["Templates"] = list;
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

TCodeTemplates TCodeTemplates::FromJson(const QByteArray& json) {
  QJsonParseError err{};
  const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
  if (err.error != QJsonParseError::NoError || !doc.isObject()) {
    throw ETemplateError("not a code template file (bad JSON)");
  }
  const QJsonObject root = doc.object();
  if (root.value("Format").toString() != QLatin1String(template_file::kFormat)) {
    throw ETemplateError("not a code template file (bad format tag)");
  }
  // A missing or non-numeric Version reads as 0 and is refused, as is any version newer than
  // kVersion.
  const int version = root.value("Version").toInt(0);
  if (version < 1 || version > template_file::kVersion) {
    throw ETemplateError("unsupported code template file version");
  }
  TCodeTemplates out;
  for (const QJsonValue& v : root.value("Templates").toArray()) {
    const QJsonObject o = v.toObject();
    TCodeTemplate t;
    t.Name = o.value("Name").toString();
    t.Description = o.value("Description").toString();
    QStringList lines;
    // A Code entry that is not a string becomes an empty line rather than failing the whole file.
    for (const QJsonValue& l : o.value("Code").toArray()) lines << l.toString();
    t.Code = lines.join('\n');
    // Templates without a name are skipped; the others keep their order from the file.
    if (t.Name.isEmpty()) continue;
    out.Items.push_back(t);
  }
  return out;
}

void TCodeTemplates::LoadFromFile(const QString& path) {
  QFile f(path);
  // A file larger than kMaxFileSize (8 MiB) is refused before anything is read.
  if (!f.open(QIODevice::ReadOnly) || f.size() > template_file::kMaxFileSize) {
    throw ETemplateError(
        QStringLiteral("Can't read code templates from file \"%1\".").arg(path).toStdString());
  }
  try {
    *this = FromJson(f.readAll());
  } catch (const ETemplateError& e) {
    throw ETemplateError(QStringLiteral("Can't read code templates from file \"%1\": %2")
                             .arg(path, QString::fromUtf8(e.what()))
                             .toStdString());
  }
}

void TCodeTemplates::SaveToFile(const QString& path) const {
  QString error;
  if (!WriteFileSafely(path, ToJson(), &error)) {
    throw ETemplateError(QStringLiteral("Can't write code templates to file \"%1\": %2")
                             .arg(path, error)
                             .toStdString());
  }
}

QByteArray ExpandTemplateCode(const QString& code, const QString& indent, const QString& eol,
                              int* caret) {
  // Line ends are unified first, so templates written with CR LF or with a lone CR split into
  // lines the same way as LF ones.
  QString normalized = code;
  normalized.replace("\r\n", "\n").replace('\r', '\n');
  const QStringList lines = normalized.split('\n');
  QByteArray out;
  int mark = -1;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // An empty line gets the end of line but no indent, so the inserted text has no trailing white
    // space.
    if (i > 0) out += (eol + (lines[i].isEmpty() ? QString() : indent)).toUtf8();
    QString line = lines[i];
    // Only the first bar is a mark; once mark is set, later bars are copied as text. Example: code
    // "if (|) {\n}" with indent "  " and eol "\n" gives "if () {\n  }" and a caret of 4.
    const qsizetype bar = mark < 0 ? line.indexOf('|') : -1;
    if (bar >= 0) {
      out += line.left(bar).toUtf8();
      mark = static_cast<int>(out.size());
      out += line.mid(bar + 1).toUtf8();
    } else {
      out += line.toUtf8();
    }
  }
  // Offsets count UTF-8 bytes, which is the unit of Scintilla positions in a UTF-8 document.
  if (caret) *caret = mark >= 0 ? mark : static_cast<int>(out.size());
  return out;
}

}  // namespace vorlan
