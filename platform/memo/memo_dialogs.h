// The component's own find, replace and print dialogs. Each is passed to the source's
// dialog-creation hook before it is shown; the find and replace boxes keep their histories
// through TMemoHistory under the base key the program sets.
#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QRadioButton;
class QPushButton;

namespace vorlan {

class TMemoSource;
class TDCMemo;

// Histories of the dialogs' history boxes. The program sets the base key and, to keep them
// between runs, a store (e.g. its registry); without a store they last while the program runs.
class TMemoHistory {
 public:
  static constexpr int kMaxEntries = 20;
  struct Store {
    std::function<QStringList(const QString& key)> load;
    std::function<void(const QString& key, const QStringList& entries)> save;
  };
  static void SetBaseKey(const QString& key);
  static QString BaseKey();
  static void SetStore(Store store);
  // The key of a box: base key + "\EditHistory\" + box name.
  static QString KeyFor(const QString& boxName);
  static QStringList Load(const QString& boxName);
  static void Save(const QString& boxName, const QStringList& entries);
  // Moves text to the front of a history list, without duplicates, at most kMaxEntries.
  static QStringList Added(QStringList list, const QString& text);
};

class TMemoFindDialog : public QDialog {
  Q_OBJECT

 public:
  // Object names: "MemoFindForm" / "MemoReplaceForm".
  TMemoFindDialog(TMemoSource* source, TDCMemo* memo, bool replace, QWidget* parent = nullptr);

  QComboBox* TextBox() const { return text_; }
  QComboBox* ReplaceBox() const { return replaceText_; }
  // Copies the controls into the source's search options and runs the search (or replace
  // all); returns false when nothing was found.
  bool Run(bool replaceAll);

 private:
  void ToOptions();
  TMemoSource* source_;
  bool replace_;
  QComboBox* text_;
  QComboBox* replaceText_ = nullptr;
  QCheckBox* case_;
  QCheckBox* whole_;
  QCheckBox* regex_;
  QCheckBox* prompt_ = nullptr;
  QRadioButton* forward_;
  QRadioButton* backward_;
  QRadioButton* global_;
  QRadioButton* selected_;
  QRadioButton* fromCursor_;
  QRadioButton* entire_;
};

/// The file a print to PDF writes for the name chosen in the dialog: ".pdf" is added unless the
/// name ends with it (in any letter case).
QString PdfFileName(const QString& chosen);

class TMemoPrintDialog : public QDialog {
  Q_OBJECT

 public:
  // Object name "MemoPrintForm"; the destination group box is "gbxPrintDestination".
  TMemoPrintDialog(TDCMemo* memo, QWidget* parent = nullptr);

 private:
  void StoreOptions();
  TDCMemo* memo_;
  QCheckBox* wrap_;
  QCheckBox* color_;
  QCheckBox* header_;
  QCheckBox* syntax_;
  QCheckBox* progress_;
  QCheckBox* selection_;
};

}  // namespace vorlan
