#pragma once

// Key paths and value names of the settings tree below HKEY_CURRENT_USER
// (docs/file-format.md lists every value with its type and default).

#include <QString>

namespace vorlan::settingskeys {

inline const QString kRoot = QStringLiteral("Software\\Greyhollow\\Vorlan");
// Where older versions kept the settings; read once by MigrateOldSettings, never written.
inline const QString kOldRoot = QStringLiteral("Software\\Vorlan");

inline const QString kOptions = kRoot + QStringLiteral("\\Options");
inline const QString kBackup = kRoot + QStringLiteral("\\Options\\BkUp");
inline const QString kWin = kRoot + QStringLiteral("\\Win");
inline const QString kMruBookmarks = kRoot + QStringLiteral("\\MRU\\Bookmarks");
inline const QString kMruFiles = kRoot + QStringLiteral("\\MRU\\Files");
inline const QString kMruNode = kRoot + QStringLiteral("\\MRU\\Node");
inline const QString kTopicSearch = kRoot + QStringLiteral("\\History\\TopicSearch");
inline const QString kConfigurations = kRoot + QStringLiteral("\\Editor\\Configurations");
// The base key of the find and replace dialogs' history boxes.
inline const QString kEditorHistory = kRoot + QStringLiteral("\\Editor\\History");
inline const QString kFileTypes = kRoot + QStringLiteral("\\Editor\\FileTypes");
// "Editor": the value "FileTypesLevel" says which added file types the table has had.
inline const QString kEditor = kRoot + QStringLiteral("\\Editor");
inline const QString kUserTools = kRoot + QStringLiteral("\\User Tools");

}  // namespace vorlan::settingskeys
