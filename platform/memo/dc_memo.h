// TDCMemo: a view of a TMemoSource. Two views of one source show one text (shared undo,
// bookmarks and modified state); caret, selection, wrap, display options, key mapping and the
// highlighter are per view. Also offers links, code templates, find/replace and printing.
#pragma once

#include <Qsci/qsciscintilla.h>

#include <QColor>
#include <QImage>
#include <QPointer>
#include <functional>
#include <memory>

#include "platform/memo/code_templates.h"
#include "platform/memo/key_mapping.h"
#include "platform/memo/memo_options.h"

class QPrinter;

namespace vorlan {

class TMemoSource;
class TSyntaxParser;

class TDCMemo : public QsciScintilla {
  Q_OBJECT

 public:
  static constexpr int kLinkIndicator = 8;
  static constexpr int kBookmarkMargin = 1;
  static constexpr int kLineNumberMargin = 0;
  static constexpr int kGutterLineMargin = 2;  // the 1-pixel line between gutter and text
  static constexpr int kBlockIndicator = 9;    // the persistent block

  explicit TDCMemo(QWidget* parent = nullptr);
  ~TDCMemo() override;

  // The source shown. The view does not own it; a destroyed source leaves the view empty.
  void SetMemoSource(TMemoSource* source);
  TMemoSource* MemoSource() const { return source_; }
  TSyntaxParser* SyntaxParser() const { return parser_; }  // null when no scheme

  // Colours and font
  void SetMemoColor(const QColor& color);  // text background
  QColor MemoColor() const { return memoColor_; }
  void SetTextColor(const QColor& color);
  QColor TextColor() const { return textColor_; }
  void SetMemoFont(const QFont& font);
  QFont MemoFont() const { return memoFont_; }

  // Gutter and margin
  void SetDrawGutter(bool on);
  bool DrawGutter() const { return drawGutter_; }
  void SetGutterWidth(int pixels);
  int GutterWidth() const { return gutterWidth_; }
  void SetGutterColor(const QColor& color);
  QColor GutterColor() const { return gutterColor_; }
  // The colour of the 1-pixel line between the gutter and the text (drawn with the gutter).
  void SetGutterLineColor(const QColor& color);
  QColor GutterLineColor() const { return gutterLineColor_; }
  void SetDrawLineNumbers(bool on);
  bool DrawLineNumbers() const { return drawLineNumbers_; }
  void SetLineNumberColors(const QColor& fore, const QColor& back);
  QColor LineNumberForeColor() const { return lineNumFore_; }
  QColor LineNumberBackColor() const { return lineNumBack_; }
  void SetDrawMargin(bool on);  // the right margin line
  bool DrawMargin() const { return drawMargin_; }
  void SetMarginPosition(int column);
  int MarginPosition() const { return marginPosition_; }
  void SetMarginColor(const QColor& color);
  QColor MarginColor() const { return marginColor_; }
  void SetLineSeparators(bool draw, bool wrapped, const QColor& color);
  bool DrawLineSeparators() const { return drawSeparators_; }
  bool WrappedLineSeparators() const { return wrappedSeparators_; }
  QColor LineSeparatorColor() const { return separatorColor_; }
  void SetDoubleClickLine(bool on) { doubleClickLine_ = on; }
  bool DoubleClickLine() const { return doubleClickLine_; }

  // Behaviour
  void SetKeyMapping(const QString& name);
  QString KeyMapping() const { return keyMapping_; }
  void SetWordWrap(bool on);
  bool WordWrap() const;
  void SetOverwrite(bool on) { setOverwriteMode(on); }
  bool Overwrite() const { return overwriteMode(); }

  // Background pictures: painted over the text (and the gutter) with multiply blending, so a
  // picture should be light; user pictures are washed toward white. "VORLAN" (any case) names
  // the built-in light picture.
  void SetBackgroundOption(TBackgroundOption option);
  TBackgroundOption BackgroundOption() const { return bkOption_; }
  void SetBackgroundGradient(const QColor& begin, const QColor& end);
  QColor BackgroundGradientBegin() const { return bkBegin_; }
  QColor BackgroundGradientEnd() const { return bkEnd_; }
  void SetBackgroundPicture(const QImage& picture);  // null image = none
  // Loads a picture file or the built-in picture; the name is kept (BackgroundPictureName) even
  // when nothing could be loaded, so that a configuration keeps naming a missing file.
  bool LoadBackgroundPicture(const QString& fileOrBuiltIn);
  QString BackgroundPictureName() const { return bkPictureName_; }
  QImage BackgroundPicture() const { return bkPicture_; }
  void SetGutterBackground(TBackgroundOption option, const QColor& begin, const QColor& end,
                           const QImage& picture);
  // Gutter picture from a file (no built-in choice); the name is kept as above.
  bool LoadGutterPicture(const QString& file);
  QString GutterPictureName() const { return gutterPictureName_; }
  TBackgroundOption GutterBackgroundOption() const { return gutterOption_; }
  QColor GutterGradientBegin() const { return gutterBegin_; }
  QColor GutterGradientEnd() const { return gutterEnd_; }
  QImage GutterPicture() const { return gutterPicture_; }

  // The persistent block (source option PersistentBlocks): a selection left marked when the
  // caret moves away without Shift. It lives in the document, so every view shows it.
  bool HasPersistentBlock() const;
  // Asks Scintilla directly (hasSelectedText() only follows the last selection notification).
  bool SelectionEmpty() const;
  bool PersistentBlock(int* from, int* to) const;  // byte positions; false when none
  void ClearPersistentBlock();
  // Makes the persistent block the selection again (for cut and copy); false when none.
  bool SelectPersistentBlock();

  // Paste honours the source option OverwriteBlocks (without it the selection is kept).
  void paste() override;
  static QImage BuiltInPicture();

  // Links: words for which the link test holds are underlined; a click raises OnJumpToUrl.
  // The program's test is added to the built-in one for web addresses (both views and the
  // highlighter use it). OnJumpToUrl returns true when it handled the word; the web and mail
  // addresses it leaves go to the desktop (other schemes are never opened).
  static void SetLinkTest(std::function<bool(const QString& word)> test);
  static bool IsLinkWord(const QString& word);
  std::function<bool(const QString& word)> OnJumpToUrl;
  QString LinkAt(int bytePosition) const;  // the link word covering a position, or empty
  bool FollowLinkAt(int bytePosition);     // raises the jump for the link there
  void UpdateLinks();                      // marks the links of the visible lines

  // Code templates of this view.
  TCodeTemplates& CodeTemplates() { return templates_; }
  TTemplatesType TemplatesType() const { return templatesType_; }
  void SetTemplatesType(TTemplatesType type) { templatesType_ = type; }
  void ShowTemplateList();  // Ctrl+J; offers the templates starting with the word at the caret
  // Replaces the word before the caret by the template's code as one undo step, caret at "|".
  bool ExpandTemplate(const QString& name);

  // Find / replace / print through the component's dialogs.
  void ExecuteFindDialog();
  void ExecuteReplaceDialog();
  TPrintOptions PrintOptions() const { return printOptions_; }
  void SetPrintOptions(TPrintOptions options) { printOptions_ = options; }
  // Prints the whole text (or the selection with PrintSelection) on `printer` with the
  // current print options; the header shows the source's file name. Returns false on failure.
  bool PrintTo(QPrinter& printer);
  bool PrintToPdf(const QString& path);
  void ExecutePrintDialog();

  void SourceDestroyed();  // called by the source

 protected:
  void paintEvent(QPaintEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  bool MoveThroughTab(bool right);
  void DropTabColumn();
  void SetCaret(long position, long virtualSpace);
  void InsertNewLineCopyingIndent();
  void MarkPersistentBlock(long from, long to);
  void ApplySourceOptions();
  void ApplySyntaxScheme();
  void UpdateMargins();
  void ApplyColors();
  void DefineBookmarkMarkers();
  void PaintLayer(QPainter& p, const QRect& area, TBackgroundOption option, const QColor& begin,
                  const QColor& end, const QImage& picture);

  QPointer<TMemoSource> source_;
  TSyntaxParser* parser_ = nullptr;  // owned (child QObject)
  TKeySnapshot defaultKeys_;
  QString keyMapping_ = "Default";
  QColor memoColor_ = Qt::white;
  QColor textColor_ = Qt::black;
  QFont memoFont_;
  bool drawGutter_ = true;
  int gutterWidth_ = 30;
  QColor gutterColor_ = QColor(0xf0, 0xf0, 0xf0);
  QColor gutterLineColor_ = QColor(0xa0, 0xa0, 0xa0);
  bool drawLineNumbers_ = false;
  QColor lineNumFore_ = QColor(0x80, 0x80, 0x80);
  QColor lineNumBack_ = QColor(0xf0, 0xf0, 0xf0);
  bool drawMargin_ = true;
  int marginPosition_ = 80;
  QColor marginColor_ = QColor(0xc0, 0xc0, 0xc0);
  bool drawSeparators_ = false;
  bool wrappedSeparators_ = false;
  QColor separatorColor_ = QColor(0xe0, 0xe0, 0xe0);
  bool doubleClickLine_ = false;
  TBackgroundOption bkOption_ = TBackgroundOption::None;
  QColor bkBegin_ = Qt::white;
  QColor bkEnd_ = QColor(0xe8, 0xf0, 0xff);
  QImage bkPicture_;
  QString bkPictureName_;
  QString gutterPictureName_;
  TBackgroundOption gutterOption_ = TBackgroundOption::None;
  QColor gutterBegin_ = Qt::white;
  QColor gutterEnd_ = Qt::lightGray;
  QImage gutterPicture_;
  TCodeTemplates templates_;
  TTemplatesType templatesType_ = TTemplatesType::None;
  int templateStart_ = -1;
  TPrintOptions printOptions_ = kDefaultPrintOptions;
  QStringList templateListItems_;
};

}  // namespace vorlan
