// The syntax scheme editor (TSyntaxEdForm): edits a working copy of one scheme, with a sample
// text highlighted by the working copy as it changes, and loads and saves ".sch" files. The
// program's editors see a change only through a saved file (the caller rescans and applies the
// schemes by name when the dialog closes).
#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "editor/dialog_ask.h"
#include "platform/syntax/syntax_scheme.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace vorlan {

class TDCMemo;
class TMemoSource;

/// A list with its "Add", "Remove" and "Edit" buttons (Enter edits, Insert adds, Delete
/// removes, a double click edits, entries are reordered by dragging).
struct TSchemeListBox {
  QWidget* Box = nullptr;
  QListWidget* List = nullptr;
  QPushButton* Add = nullptr;
  QPushButton* Remove = nullptr;
  QPushButton* Edit = nullptr;
};

class TSyntaxEdForm : public QDialog {
  Q_OBJECT

 public:
  explicit TSyntaxEdForm(const TAsk& ask, QWidget* parent = nullptr);
  ~TSyntaxEdForm() override;

  /// The sample text shown in the preview.
  void SetSample(const QString& text);
  /// A fresh working copy of `scheme` (the save target is emptied); `scheme` is the caller's
  /// copy that "Apply" and "OK" write back to.
  void SetEditedScheme(std::shared_ptr<TSyntaxScheme> scheme);
  /// Where the open and save dialogs start.
  void SetSchemesPath(const QString& path);
  /// The caption names the scheme's file and the save dialog proposes it; the save target is
  /// not set (the first "&Save" asks for a name).
  void SetSchemeFileName(const QString& path);

  const TSyntaxScheme& WorkingCopy() const { return working_; }
  QString SaveTarget() const { return saveTarget_; }
  bool Applied() const { return applied_; }
  int CurrentBlockId() const { return currentBlock_; }
  void SelectBlock(int id);
  /// The scheme the preview shows right now.
  std::shared_ptr<const TSyntaxScheme> PreviewScheme() const;

  // Commands of the button row and the block page.
  void OkClick();
  void CloseClick();
  void LoadClick();
  bool SaveClick();
  bool SaveAsClick();
  void NewClick();
  void ApplyClick();
  void AddBlockClick();
  void RemoveBlockClick();
  void EditBlockClick();
  void CopyBlockClick();

  /// Shows a pop-up panel (block, token, style, ...) modally; tests fill its fields (found by
  /// object name) and answer here.
  std::function<bool(QDialog& panel)> RunPanel;
  /// The colour dialog; nothing when cancelled.
  std::function<std::optional<QColor>(const QColor& start)> PickColor;

  QLineEdit* NameE = nullptr;
  QTreeWidget* BlockTree = nullptr;
  QPushButton* AddBlockBtn = nullptr;
  QPushButton* RemoveBlockBtn = nullptr;
  QPushButton* EditBlockBtn = nullptr;
  QPushButton* CopyBlockBtn = nullptr;
  QTabWidget* Pages = nullptr;
  TDCMemo* DCMemo1 = nullptr;
  QPushButton* OkBtn = nullptr;
  QPushButton* CloseBtn = nullptr;
  QPushButton* LoadBtn = nullptr;
  QPushButton* SaveBtn = nullptr;
  QPushButton* SaveAsBtn = nullptr;
  QPushButton* NewBtn = nullptr;
  QPushButton* ApplyBtn = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  using TokenList = std::vector<TSyntaxToken> TSyntaxBlock::*;
  enum class TokenKind { Single, Pair, Word, PairWord };
  struct SpecialKind {
    bool TSyntaxBlock::*use;
    TokenList list;
    const char* switchCaption;
    TokenKind kind;
    bool TSyntaxBlock::*option;  // null: no option for this kind
    const char* optionCaption;
  };

  TSyntaxBlock* Block();
  void Changed();  // a property changed: the preview follows
  void UpdatePreview();
  void Refill();  // name, tree and pages from the working copy
  void FillTree();
  void FillPages();
  void UpdateBlockButtons();
  bool AskToClose();

  QWidget* BuildBlocksPage();
  QWidget* BuildCommonPage();
  QWidget* BuildCommentsPage();
  QWidget* BuildFullLinePage();
  QWidget* BuildStringsPage();
  QWidget* BuildSpecialPage(bool numbers);
  QWidget* BuildKeywordsPage();
  QCheckBox* Check(QWidget* parent, const QString& caption, const QString& name,
                   bool TSyntaxBlock::*member);
  QPushButton* StyleButton(QWidget* parent, const QString& name, int TSyntaxBlock::*member);
  TSchemeListBox MakeList(QWidget* parent, const QString& name, const QStringList& captions);
  void BindTokens(TSchemeListBox box, std::function<TokenList()> list, TokenKind kind,
                  const QString& leftLabel);
  void BindListKeys(const TSchemeListBox& box);

  bool EditStyle(int& fontId);
  bool EditToken(TSyntaxToken& token, TokenKind kind, const QString& leftLabel);
  bool EditKeywordSet(TKeywordSet& set);
  std::optional<QString> AskWord(const QString& label, const QString& word);
  QTreeWidget* ParentTree(QWidget* parent, int selectId, int excludeId);

  TAsk ask_;
  TSyntaxScheme working_;
  std::shared_ptr<TSyntaxScheme> caller_;
  QString saveTarget_;
  QString saveStart_;
  QString schemesPath_;
  int currentBlock_ = 0;
  int currentSet_ = -1;
  bool applied_ = false;
  bool filling_ = false;
  bool closing_ = false;
  std::vector<std::function<void()>> refreshers_;
  TMemoSource* previewSource_ = nullptr;
  QTimer previewTimer_;
  QListWidget* setsList_ = nullptr;
  QListWidget* wordsList_ = nullptr;
};

}  // namespace vorlan
