/*
 * Lists the schemes of a folder and resolves a syntax name to its file. ".sch" files give only
 * their names through SchemeNameFromJson, while each ".lang" file is converted in full to learn
 * its name. The list is sorted and starts with "{none}", so the indices FindSchemeIn returns match
 * the list. TSchemeShelf keeps one such list and loads each scheme at its first use, caching the
 * result by path.
 */
#include "platform/syntax/scheme_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "platform/syntax/scheme_file.h"

namespace vorlan {

TSchemeList ScanSchemeFolder(const QString& folder, QStringList* errors) {
  TSchemeList list;
  const QDir dir(folder);
  if (!folder.isEmpty()) {
    // Only the names are read here; each scheme is read whole when it is first used.
    for (const QString& file : dir.entryList({"*.sch"}, QDir::Files, QDir::Unsorted)) {
      const QString path = dir.filePath(file);
      QFile f(path);
      QString name;
      try {
        if (!f.open(QIODevice::ReadOnly)) throw ESchemeError("cannot open");
        name = SchemeNameFromJson(f.readAll());
      } catch (const ESchemeError&) {
        if (errors) *errors << SchemeReadErrorText(path);
        continue;
      }
      // The base name is taken up to the first '.', so "c.old.sch" gives "c".
      list.push_back({name, file.section('.', 0, 0)});
    }
    for (const QString& file : dir.entryList({"*.lang"}, QDir::Files, QDir::Name)) {
      TSyntaxScheme scheme;
      try {
        scheme.LoadFromFile(dir.filePath(file));
      } catch (const ESchemeError& e) {
        if (errors)
          *errors << QString::fromUtf8(e.what()) + ' ' + QString::fromStdString(e.Reason());
        continue;
      }
      // ".sch" entries are added first, so a ".lang" whose name matches one, ignoring case, is
      // left out.
      const bool taken = std::any_of(list.begin(), list.end(), [&](const TSchemeEntry& e) {
        return e.Name.compare(scheme.Name, Qt::CaseInsensitive) == 0;
      });
      if (!taken) list.push_back({scheme.Name, file.section('.', 0, 0), QStringLiteral(".lang")});
    }
  }
  // The sort is stable, so entries with equal names keep their scan order.
  std::stable_sort(list.begin(), list.end(), [](const TSchemeEntry& a, const TSchemeEntry& b) {
    return QString::localeAwareCompare(a.Name.toLower(), b.Name.toLower()) < 0;
  });
  // "{none}" is inserted after sorting, so it is always at index 0.
  list.insert(list.begin(), {kNoScheme, QString()});
  return list;
}

TFoundScheme FindSchemeIn(const TSchemeList& list, const QString& folder, const QString& name) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].Name.compare(name, Qt::CaseInsensitive) == 0) {
      // Only the "{none}" entry has an empty base name, and it yields the not-found result.
      if (list[i].BaseName.isEmpty()) return {};
      QString path = folder;
      if (!path.isEmpty() && !path.endsWith('/') && !path.endsWith(QDir::separator())) {
        path += '/';
      }
      return {static_cast<int>(i), path + list[i].BaseName + list[i].Suffix};
    }
  }
  return {};
}

TSchemeShelf::TSchemeShelf(const QString& folder) : folder_(folder) {
  list_ = ScanSchemeFolder(folder_);
}

const TSyntaxScheme* TSchemeShelf::Find(const QString& syntax) {
  const TFoundScheme found = FindSchemeIn(list_, folder_, syntax);
  if (found.Path.isEmpty()) return nullptr;
  auto it = loaded_.find(found.Path);
  if (it == loaded_.end()) {
    auto scheme = std::make_unique<TSyntaxScheme>();
    try {
      scheme->LoadFromFile(found.Path);
    } catch (const ESchemeError&) {
      scheme.reset();  // changed since the scan: shown without colours
    }
    // A failed load is cached as null, so the file is not tried again for this shelf.
    it = loaded_.emplace(found.Path, std::move(scheme)).first;
  }
  return it->second.get();
}

}  // namespace vorlan
