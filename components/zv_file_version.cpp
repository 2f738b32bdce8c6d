/*
 * Supplies the version strings for a named program file. BuiltInVersionStrings fills the ten
 * fields once from build-time macros. TzvFileVersion stores an AppName and reruns Refresh whenever
 * the name changes, copying the built-in set only when that name resolves to the running
 * executable.
 */
#include "components/zv_file_version.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "components/version_info.h"

namespace vorlan {

const TVersionStrings& BuiltInVersionStrings() {
  // The lambda runs on the first call only; after that every caller shares the same static.
  static const TVersionStrings strings = [] {
    TVersionStrings s;
    const QString version = QStringLiteral(VORLAN_VERSION);
    const QString describe = QStringLiteral(VORLAN_GIT_DESCRIBE);
    s.CompanyName = QStringLiteral("Greyhollow");
    s.FileDescription = QStringLiteral("Vorlan knowledge base");
    s.FileVersion = version;
    s.InternalName = QStringLiteral("Vorlan");
    s.LegalCopyright = QStringLiteral("Copyright \u00A9 %1 Greyhollow").arg(VORLAN_BUILD_YEAR);
    s.LegalTradeMark = QString();
    s.OriginalFileName = QStringLiteral("vorlan");
    s.ProductName = QStringLiteral("Vorlan");
    s.ProductVersion =
        describe.isEmpty() ? version : version + QStringLiteral(" (") + describe + QLatin1Char(')');
    s.Comments = QStringLiteral("Snippets and notes, kept in one file.");
    return s;
  }();
  return strings;
}

TzvFileVersion::TzvFileVersion(QObject* parent) : QObject(parent) { Refresh(); }

void TzvFileVersion::SetAppName(const QString& fileName) {
  if (fileName == appName_) return;
  appName_ = fileName;
  Refresh();
}

void TzvFileVersion::Refresh() {
  // Clearing first means every early return below leaves ten empty strings.
  strings_ = TVersionStrings{};
  if (appName_.isEmpty() || !QCoreApplication::instance()) return;
  const QString own = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
  const QString asked = QFileInfo(appName_).canonicalFilePath();
  // Both sides are canonicalised so relative names and symlinks compare equal; canonicalFilePath
  // is empty for a missing file, and the own check keeps a missing asked file from matching an
  // empty own path.
  if (!own.isEmpty() && asked == own) strings_ = BuiltInVersionStrings();
}

}  // namespace vorlan
