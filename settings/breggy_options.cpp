/*
 * Reads and writes the program's options, splitter width, main font, backup options, schemes
 * folder and line-break options as values in the user hive. Writers pass true to OpenKey and
 * overwrite each value. Readers pass false and test ValueExists per value, so an absent value
 * falls back to a default while the others still load. The font is kept as a binary record from
 * EncodeLogFont, and the schemes folder is returned and stored with a trailing separator.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "platform/registry/registry.h"
#include "platform/registry/user_hive.h"
#include "settings/breggy.h"
#include "settings/log_font_record.h"
#include "settings/settings_keys.h"

namespace vorlan {

namespace {

using namespace settingskeys;

const QString kNewTopicSyntax = QStringLiteral("NewTopicSyntax");
const QString kUseToolTips = QStringLiteral("UseToolTips");
const QString kFont = QStringLiteral("Font");
const QString kExchangeKey = QStringLiteral("ExchangeKey");
const QString kPathToSchemes = QStringLiteral("PathToSchemes");
const QString kLineBreakEdge = QStringLiteral("LineBreakEdge");
const QString kLineBreakChar = QStringLiteral("LineBreakChar");
const QString kSplitter = QStringLiteral("Spltr_2");
const QString kBackupPrompt = QStringLiteral("Prompt");
const QString kBackupNew = QStringLiteral("New");
const QString kBackupDays = QStringLiteral("Days");
const QString kBackupDayCount = QStringLiteral("iDays");

constexpr int kMinBackupDays = 1;
constexpr int kMaxBackupDays = 60;
constexpr int kDefaultBackupDays = 7;

// Appends the native separator unless the path already ends in '/' or in that separator: "C:/App"
// gains one, and "C:/App/" is returned as is. An empty path becomes just the separator.
QString WithTrailingSeparator(QString path) {
  if (!path.endsWith(u'/') && !path.endsWith(QDir::separator())) path.append(QDir::separator());
  return path;
}

}  // namespace

void WriteNewTopicSyntax(const QString& syntax) {
  Registry reg(OpenUserHive());
  reg.OpenKey(kOptions, true);
  reg.WriteString(kNewTopicSyntax, syntax);
  reg.Close();
}

QString ReadNewTopicSyntax() {
  Registry reg(OpenUserHive());
  if (reg.OpenKey(kOptions, false) && reg.ValueExists(kNewTopicSyntax)) {
    return reg.ReadString(kNewTopicSyntax);
  }
  return QStringLiteral("Delphi");
}

void WriteUseToolTips(bool use) {
  Registry reg(OpenUserHive());
  reg.OpenKey(kOptions, true);
  reg.WriteBool(kUseToolTips, use);
  reg.Close();
}

bool ReadUseToolTips() {
  Registry reg(OpenUserHive());
  if (reg.OpenKey(kOptions, false) && reg.ValueExists(kUseToolTips)) {
    return reg.ReadBool(kUseToolTips);
  }
  return true;
}

// The key is stored as a signed 32-bit integer and cast back, which keeps the bit pattern:
// 0xFFFFFFFF is written as -1 and reads back as 0xFFFFFFFF.
uint32_t ReadExchangeKey() {
  Registry reg(OpenUserHive());
  if (reg.OpenKey(kOptions, false) && reg.ValueExists(kExchangeKey)) {
    return static_cast<uint32_t>(reg.ReadInteger(kExchangeKey));
  }
  return kDefaultExchangeKey;
}

void WriteExchangeKey(uint32_t key) {
  Registry reg(OpenUserHive());
  reg.OpenKey(kOptions, true);
  reg.WriteInteger(kExchangeKey, static_cast<int32_t>(key));
  reg.Close();
}

void WriteTreeWidth(int width) {
  Registry reg(OpenUserHive());
  reg.OpenKey(kWin, true);
  reg.WriteInteger(kSplitter, width);
  reg.Close();
}

// A missing value counts as 0, so the result is never below minimumWidth. A stored 120 with a
// minimum of 150 gives 150.
int RestoreTreeWidth(int minimumWidth) {
  Registry reg(OpenUserHive());
  int stored = 0;
  if (reg.OpenKey(kWin, false) && reg.ValueExists(kSplitter)) stored = reg.ReadInteger(kSplitter);
  return std::max(stored, minimumWidth);
}

void WriteMainFont(const QFont& font) {
  const LogFontBytes bytes = EncodeLogFont(LogFontFromQFont(font));
  Registry reg(OpenUserHive());
  reg.OpenKey(kOptions, true);
  reg.WriteBinaryData(kFont, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                        static_cast<qsizetype>(bytes.size())));
  reg.Close();
}

// Leaves font untouched and returns false in any of these cases: the value is missing,
// ReadBinaryData reports a size other than logfont::kSize, or the record or the font built from it
// is rejected.
bool ReadMainFont(QFont& font) {
  Registry reg(OpenUserHive());
  if (!reg.OpenKey(kOptions, false) || !reg.ValueExists(kFont)) return false;
  LogFontBytes bytes{};
  if (reg.ReadBinaryData(kFont, bytes.data(), static_cast<int>(bytes.size())) != logfont::kSize) {
    return false;
  }
  const std::optional<LogFontRecord> record = DecodeLogFont(bytes);
  if (!record) return false;
  const std::optional<QFont> made = QFontFromLogFont(*record);
  if (!made) return false;
  font = *made;
  return true;
}

// The day-count check runs after reading, so both a stored value and BackupOptions' own starting
// value are held to 1..60. A stored 0 or 61 becomes 7.
BackupOptions ReadBackupOptions() {
  BackupOptions options;
  Registry reg(OpenUserHive());
  if (reg.OpenKey(kBackup, false)) {
    if (reg.ValueExists(kBackupPrompt)) options.prompt = reg.ReadBool(kBackupPrompt);
    if (reg.ValueExists(kBackupNew)) options.notBackedUp = reg.ReadBool(kBackupNew);
    if (reg.ValueExists(kBackupDays)) options.days = reg.ReadBool(kBackupDays);
    if (reg.ValueExists(kBackupDayCount)) options.dayCount = reg.ReadInteger(kBackupDayCount);
  }
  if (options.dayCount < kMinBackupDays || options.dayCount > kMaxBackupDays) {
    options.dayCount = kDefaultBackupDays;
  }
  return options;
}

void WriteBackupOptions(const BackupOptions& options) {
  Registry reg(OpenUserHive());
  reg.OpenKey(kBackup, true);
  reg.WriteBool(kBackupPrompt, options.prompt);
  reg.WriteBool(kBackupNew, options.notBackedUp);
  reg.WriteBool(kBackupDays, options.days);
  reg.WriteInteger(kBackupDayCount, options.dayCount);
  reg.Close();
}

QString ReadSchemesPath() { return ReadSchemesPath(QCoreApplication::applicationDirPath()); }

// The default is the program folder's syntaxschemes subfolder: "C:/App" gives "C:/App", a
// separator, "syntaxschemes" and a separator. A stored path replaces it only when it is non-empty
// and, with its separator added, names an existing directory. A removed folder therefore falls
// back to the default.
QString ReadSchemesPath(const QString& programFolder) {
  QString path =
      WithTrailingSeparator(programFolder) + QStringLiteral("syntaxschemes") + QDir::separator();
  Registry reg(OpenUserHive());
  if (reg.OpenKey(kOptions, false) && reg.ValueExists(kPathToSchemes)) {
    const QString stored = reg.ReadString(kPathToSchemes);
    if (!stored.isEmpty()) {
      const QString withSeparator = WithTrailingSeparator(stored);
      if (QFileInfo(withSeparator).isDir()) path = withSeparator;
    }
  }
  return path;
}

void WriteSchemesPath(const QString& path) {
  Registry reg(OpenUserHive());
  reg.OpenKey(kOptions, true);
  reg.WriteString(kPathToSchemes, WithTrailingSeparator(path));
  reg.Close();
}

// Each field keeps its LineBreakOptions default when its value is absent.
LineBreakOptions ReadLineBreakOptions() {
  LineBreakOptions options;
  Registry reg(OpenUserHive());
  if (reg.OpenKey(kOptions, false)) {
    if (reg.ValueExists(kLineBreakEdge)) options.atEdge = reg.ReadBool(kLineBreakEdge);
    if (reg.ValueExists(kLineBreakChar)) options.count = reg.ReadInteger(kLineBreakChar);
  }
  return options;
}

void WriteLineBreakOptions(const LineBreakOptions& options) {
  Registry reg(OpenUserHive());
  reg.OpenKey(kOptions, true);
  reg.WriteBool(kLineBreakEdge, options.atEdge);
  reg.WriteInteger(kLineBreakChar, options.count);
  reg.Close();
}

}  // namespace vorlan
