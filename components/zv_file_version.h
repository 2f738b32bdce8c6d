#pragma once

// The version strings of a program file. The strings of this program are fixed when it is built
// (project version, and "git describe" of the source tree when it was available at configure
// time); other files carry no version block that this platform can read, so they give ten empty
// strings, as does an empty AppName.

#include <QObject>
#include <QString>

namespace vorlan {

/// The ten strings of a version block, in their usual order.
struct TVersionStrings {
  QString CompanyName, FileDescription, FileVersion, InternalName, LegalCopyright, LegalTradeMark,
      OriginalFileName, ProductName, ProductVersion, Comments;
  friend bool operator==(const TVersionStrings&, const TVersionStrings&) = default;
};

/// The strings built into this program.
const TVersionStrings& BuiltInVersionStrings();

class TzvFileVersion : public QObject {
  Q_OBJECT

 public:
  explicit TzvFileVersion(QObject* parent = nullptr);

  QString CompanyName() const { return strings_.CompanyName; }
  QString FileDescription() const { return strings_.FileDescription; }
  QString FileVersion() const { return strings_.FileVersion; }
  QString InternalName() const { return strings_.InternalName; }
  QString LegalCopyright() const { return strings_.LegalCopyright; }
  QString LegalTradeMark() const { return strings_.LegalTradeMark; }
  QString OriginalFileName() const { return strings_.OriginalFileName; }
  QString ProductName() const { return strings_.ProductName; }
  QString ProductVersion() const { return strings_.ProductVersion; }
  QString Comments() const { return strings_.Comments; }
  const TVersionStrings& Strings() const { return strings_; }

  QString AppName() const { return appName_; }
  /// Assigning a different name re-reads the strings.
  void SetAppName(const QString& fileName);
  /// Reads the ten strings of AppName: the built-in ones when AppName is the running program's
  /// own file, empty otherwise.
  void Refresh();

 private:
  TVersionStrings strings_;
  QString appName_;
};

}  // namespace vorlan
