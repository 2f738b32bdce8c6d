/*
 * An editor widget built on QScintilla that shows a memo source's document and adds to it:
 * numbered bookmark markers in a gutter, line-number and edge margins, painted backgrounds blended
 * under the text, clickable links, a persistent block kept as an indicator, a caret that can stand
 * inside tabs, and code templates. SetMemoSource attaches the view to a source's document and
 * applies the source's options and syntax scheme again whenever the source signals a change.
 * keyPressEvent applies those options before Scintilla handles a key, or in its place. The margin,
 * color and background setters each store a field and then call UpdateMargins or repaint.
 */
#include "platform/memo/dc_memo.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciprinter.h>

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <mutex>

#include "platform/files/safe_file.h"
#include "platform/memo/memo_dialogs.h"
#include "platform/memo/memo_printer.h"
#include "platform/memo/memo_source.h"
#include "platform/memo/syntax_parser.h"
#include "platform/syntax/scheme_highlighter.h"

namespace vorlan {

namespace {
using Sci = QsciScintillaBase;
// Identifies the template list in userListActivated, so that choices made in other user lists are
// ignored.
constexpr int kTemplateListId = 7;

// Function-local statics give one program-wide link test and one mutex that guards it.
std::mutex& TestMutex() {
  static std::mutex m;
  return m;
}
std::function<bool(const QString&)>& ProgramLinkTest() {
  static std::function<bool(const QString&)> test;
  return test;
}

// Control bytes, space, quotes, angle brackets and brackets end a link word. Bytes of multibyte
// UTF-8 characters are above 127, so they stay inside words.
bool IsLinkSeparator(unsigned char c) {
  return c <= ' ' || c == '"' || c == '\'' || c == '<' || c == '>' || c == '(' || c == ')' ||
         c == '[' || c == ']' || c == '{' || c == '}';
}

// A light picture: pale paper with a faint diagonal weave. Multiply keeps text readable on it.
QImage MakeBuiltInPicture() {
  QImage img(256, 256, QImage::Format_RGB32);
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      // The weave darkens every 16th diagonal in both directions by 6, and the grain adds 0 to 4
      // more.
      const int weave = ((x + y) % 16 == 0 || (x - y + 256) % 16 == 0) ? 6 : 0;
      const int grain = ((x * 7 + y * 13) ^ (x * y)) % 5;
      line[x] = qRgb(252 - weave - grain, 250 - weave - grain, 244 - weave - grain);
    }
  }
  return img;
}

// Pictures are washed toward white so that multiply blending never hides text.
QImage Wash(const QImage& src) {
  QImage img = src.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = line[x];
      // Each channel keeps 30% of its distance from white: 0 becomes 255 - 255*30/100 = 179, and
      // 200 becomes 239.
      auto w = [](int v) { return 255 - (255 - v) * 30 / 100; };
      line[x] = qRgb(w(qRed(c)), w(qGreen(c)), w(qBlue(c)));
    }
  }
  return img;
}

// Draws a 14-pixel blue badge showing the last digit of number, so marker 10 shows 0.
QPixmap DigitPixmap(int number) {
  QPixmap pm(14, 14);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(0x2f, 0x6f, 0xc0));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(0.5, 0.5, 13, 13), 3, 3);
  p.setPen(Qt::white);
  QFont f;
  f.setPixelSize(10);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRect(0, 0, 14, 14), Qt::AlignCenter, QString::number(number % 10));
  return pm;
}
}  // namespace

// The default key bindings are captured after BindCaseKeys, so that SetKeyMapping can start from
// them. SetMemoSource(nullptr) comes last and gives the view an empty document of its own.
TDCMemo::TDCMemo(QWidget* parent) : QsciScintilla(parent) {
  BindCaseKeys(this);
  defaultKeys_ = SnapshotKeys(this);
  memoFont_ = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  setUtf8(true);
  setFont(memoFont_);
  setMarginType(kLineNumberMargin, NumberMargin);
  setMarginType(kBookmarkMargin, SymbolMarginColor);
  setMarginMarkerMask(kLineNumberMargin, 0);
  setMarginMarkerMask(kBookmarkMargin, 0x7fe);  // markers 1..10
  setMarginType(kGutterLineMargin, SymbolMarginColor);
  setMarginMarkerMask(kGutterLineMargin, 0);
  DefineBookmarkMarkers();
  indicatorDefine(PlainIndicator, kLinkIndicator);
  setIndicatorForegroundColor(QColor(0x1a, 0x5f, 0xd0), kLinkIndicator);
  setIndicatorHoverStyle(PlainIndicator, kLinkIndicator);
  setIndicatorHoverForegroundColor(QColor(0xd0, 0x40, 0x10), kLinkIndicator);
  SendScintilla(SCI_INDICSETSTYLE, kBlockIndicator, INDIC_STRAIGHTBOX);
  SendScintilla(SCI_INDICSETFORE, kBlockIndicator, QColor(0x33, 0x66, 0xcc));
  // The block indicator is a filled box drawn under the text with partial alpha, so the text
  // inside the block stays readable.
  SendScintilla(SCI_INDICSETALPHA, kBlockIndicator, 70L);
  SendScintilla(SCI_INDICSETOUTLINEALPHA, kBlockIndicator, 120L);
  SendScintilla(SCI_INDICSETUNDER, kBlockIndicator, 1L);
  setBraceMatching(SloppyBraceMatch);
  setCaretLineVisible(false);
  UpdateMargins();
  ApplyColors();
  SetMemoSource(nullptr);

  connect(this, &QsciScintilla::linesChanged, this, &TDCMemo::UpdateMargins);
  // Links are scanned again on every UI update, because scrolling or editing changes which lines
  // are visible.
  connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
    UpdateLinks();
    // A new selection takes the place of the persistent block.
    if ((updated & SC_UPDATE_SELECTION) && !SelectionEmpty()) ClearPersistentBlock();
  });
  connect(this, &QsciScintillaBase::SCN_INDICATORCLICK, this, [this](int position, int) {
    // Following the link is put off until the click event has been handled; the position is
    // captured by value.
    QTimer::singleShot(0, this, [this, position] { FollowLinkAt(position); });
  });
  connect(this, &QsciScintilla::userListActivated, this, [this](int id, const QString& text) {
    if (id != kTemplateListId) return;
    // templateListItems_ is built in the same order as templates_.Items, so the index of the
    // chosen text is also the template's index.
    const qsizetype index = templateListItems_.indexOf(text);
    if (index >= 0) ExpandTemplate(templates_.Items[index].Name);
  });
}

TDCMemo::~TDCMemo() {
  // DetachView is skipped when SourceDestroyed has already cleared source_.
  if (source_) source_->DetachView(this);
}

// With source_ cleared, neither the destructor nor SetMemoSource calls DetachView on the destroyed
// source.
void TDCMemo::SourceDestroyed() { source_ = nullptr; }

void TDCMemo::SetMemoSource(TMemoSource* source) {
  // Setting the same source again does nothing. A null source is always processed, so the view
  // always ends up with a fresh empty document.
  if (source_ && source_ == source) return;
  if (source_) {
    // Every connection from the old source to this view is removed, so its option and scheme
    // changes no longer reach this view.
    disconnect(source_, nullptr, this, nullptr);
    source_->DetachView(this);
  }
  source_ = source;
  if (!source) {
    setDocument(QsciDocument());
    return;
  }
  setDocument(source->Document());
  source->AttachView(this);
  connect(source, &TMemoSource::OptionsChanged, this, &TDCMemo::ApplySourceOptions);
  connect(source, &TMemoSource::SyntaxSchemeChanged, this, &TDCMemo::ApplySyntaxScheme);
  // The options and scheme are applied at once rather than waiting for the source's next signal.
  ApplySourceOptions();
  ApplySyntaxScheme();
  UpdateMargins();
}

void TDCMemo::ApplySourceOptions() {
  if (!source_) return;
  const TMemoSourceOptions o = source_->Options();
  // With OptimalFill, auto-indent, block indent and Tab write indentation through Scintilla,
  // which uses tabs as far as the tab width allows and spaces for the rest (when tabs are in
  // use). Without it, auto-indent copies the previous line's white space (keyPressEvent).
  setAutoIndent(Has(o, TMemoSourceOption::AutoIndent));
  setIndentationsUseTabs(Has(o, TMemoSourceOption::UseTabCharacter));
  setTabIndents(Has(o, TMemoSourceOption::SmartTab));
  setBackspaceUnindents(Has(o, TMemoSourceOption::BackspaceUnindents));
  // Virtual space in rectangular selections is always on; BeyondFileEnd also lets the caret move
  // past the ends of lines.
  SendScintilla(SCI_SETVIRTUALSPACEOPTIONS, Has(o, TMemoSourceOption::BeyondFileEnd)
                                                ? SCVS_USERACCESSIBLE | SCVS_RECTANGULARSELECTION
                                                : SCVS_RECTANGULARSELECTION);
  setTabWidth(TabWidthFromStops(source_->TabStops()));
  setIndentationWidth(source_->BlockIndent());
  // Turning an option off also removes what it left behind: the block indicator, or a caret that
  // stands inside a tab.
  if (!Has(o, TMemoSourceOption::PersistentBlocks)) ClearPersistentBlock();
  if (!Has(o, TMemoSourceOption::CursorOnTabs)) DropTabColumn();
}

void TDCMemo::ApplySyntaxScheme() {
  // Without a scheme the parser is removed and the plain font and colors are used. With a scheme,
  // one parser is created and then reused.
  const auto scheme = source_ ? source_->SyntaxScheme() : nullptr;
  if (!scheme) {
    if (parser_) {
      setLexer(nullptr);
      // The lexer is detached before the parser is deleted, so the editor never refers to a
      // deleted lexer.
      delete parser_;
      parser_ = nullptr;
    }
    ApplyColors();
    return;
  }
  if (!parser_) parser_ = new TSyntaxParser(this);
  parser_->SetEditorFont(memoFont_);
  parser_->SetEditorColors(textColor_, memoColor_);
  parser_->SetScheme(*scheme);
  if (lexer() != parser_) {
    // Attaching a lexer asks for the whole text to be styled at once, which a large file makes
    // slow; held, the parser styles nothing then, and the lines shown are styled as they are
    // painted.
    parser_->HoldStyling(true);
    setLexer(parser_);
    parser_->HoldStyling(false);
  }
  UpdateMargins();
  // The styling position is reset to the start of the text before the repaint, so that the new
  // scheme takes effect.
  SendScintilla(SCI_STARTSTYLING, 0UL, 0L);
  viewport()->update();
}

void TDCMemo::ApplyColors() {
  // While a parser is attached the lexer's styles set the font and colors, so the values go to the
  // parser; otherwise they go to the editor directly.
  if (parser_) {
    parser_->SetEditorFont(memoFont_);
    parser_->SetEditorColors(textColor_, memoColor_);
    viewport()->update();
  } else {
    setFont(memoFont_);
    setColor(textColor_);
    setPaper(memoColor_);
  }
  UpdateMargins();
}

void TDCMemo::SetMemoColor(const QColor& color) {
  memoColor_ = color;
  ApplyColors();
}

void TDCMemo::SetTextColor(const QColor& color) {
  textColor_ = color;
  ApplyColors();
}

void TDCMemo::SetMemoFont(const QFont& font) {
  memoFont_ = font;
  ApplyColors();
}

void TDCMemo::DefineBookmarkMarkers() {
  // Markers 1 to 10 are the ones the bookmark margin's mask shows.
  for (int n = 1; n <= 10; ++n) markerDefine(DigitPixmap(n), n);
}

void TDCMemo::UpdateMargins() {
  if (drawLineNumbers_) {
    // At least 3 digits plus one spare: 150 lines give a width of "9999", and 12345 lines give
    // "999999".
    const int digits = std::max(3, static_cast<int>(QString::number(lines()).size()));
    setMarginLineNumbers(kLineNumberMargin, true);
    setMarginWidth(kLineNumberMargin, QString(digits + 1, '9'));
  } else {
    setMarginLineNumbers(kLineNumberMargin, false);
    setMarginWidth(kLineNumberMargin, 0);
  }
  setMarginsForegroundColor(lineNumFore_);
  setMarginsBackgroundColor(lineNumBack_);
  // The gutter is the bookmark margin plus a 1-pixel line margin; drawGutter_ shows or hides both
  // together.
  setMarginWidth(kBookmarkMargin, drawGutter_ ? gutterWidth_ : 0);
  setMarginBackgroundColor(kBookmarkMargin, gutterColor_);
  setMarginWidth(kGutterLineMargin, drawGutter_ ? 1 : 0);
  setMarginBackgroundColor(kGutterLineMargin, gutterLineColor_);
  setEdgeMode(drawMargin_ ? EdgeLine : EdgeNone);
  setEdgeColumn(marginPosition_);
  setEdgeColor(marginColor_);
}

void TDCMemo::SetDrawGutter(bool on) {
  drawGutter_ = on;
  UpdateMargins();
}
void TDCMemo::SetGutterWidth(int pixels) {
  gutterWidth_ = std::clamp(pixels, 0, 500);
  UpdateMargins();
}
void TDCMemo::SetGutterColor(const QColor& color) {
  gutterColor_ = color;
  UpdateMargins();
}
void TDCMemo::SetGutterLineColor(const QColor& color) {
  gutterLineColor_ = color;
  UpdateMargins();
}
void TDCMemo::SetDrawLineNumbers(bool on) {
  drawLineNumbers_ = on;
  UpdateMargins();
}
void TDCMemo::SetLineNumberColors(const QColor& fore, const QColor& back) {
  lineNumFore_ = fore;
  lineNumBack_ = back;
  UpdateMargins();
}
void TDCMemo::SetDrawMargin(bool on) {
  drawMargin_ = on;
  UpdateMargins();
}
void TDCMemo::SetMarginPosition(int column) {
  // The edge column is clamped to 1..1000, so 0 becomes 1.
  marginPosition_ = std::clamp(column, 1, 1000);
  UpdateMargins();
}
void TDCMemo::SetMarginColor(const QColor& color) {
  marginColor_ = color;
  UpdateMargins();
}
void TDCMemo::SetLineSeparators(bool draw, bool wrapped, const QColor& color) {
  drawSeparators_ = draw;
  wrappedSeparators_ = wrapped;
  separatorColor_ = color;
  viewport()->update();
}

void TDCMemo::SetKeyMapping(const QString& name) {
  // An unknown name falls back to "Default"; a known name is stored in the caller's case.
  keyMapping_ = KeyMappingNames().contains(name, Qt::CaseInsensitive) ? name : "Default";
  ApplyKeyMapping(this, defaultKeys_, keyMapping_);
}

void TDCMemo::SetWordWrap(bool on) { setWrapMode(on ? WrapWord : WrapNone); }
bool TDCMemo::WordWrap() const { return wrapMode() != WrapNone; }

// Background
void TDCMemo::SetBackgroundOption(TBackgroundOption option) {
  bkOption_ = option;
  viewport()->update();
}
void TDCMemo::SetBackgroundGradient(const QColor& begin, const QColor& end) {
  bkBegin_ = begin;
  bkEnd_ = end;
  viewport()->update();
}
void TDCMemo::SetBackgroundPicture(const QImage& picture) {
  // A picture is washed once here rather than on every paint; a null picture clears the layer.
  bkPicture_ = picture.isNull() ? QImage() : Wash(picture);
  viewport()->update();
}
QImage TDCMemo::BuiltInPicture() {
  static const QImage img = MakeBuiltInPicture();
  return img;
}
// A readable image file comes first, then the built-in name in any case, and otherwise the picture
// is cleared and false is returned. The name is stored even when loading fails.
bool TDCMemo::LoadBackgroundPicture(const QString& fileOrBuiltIn) {
  bkPictureName_ = fileOrBuiltIn;
  if (!fileOrBuiltIn.isEmpty() && QFileInfo::exists(fileOrBuiltIn)) {
    QImage img(fileOrBuiltIn);
    if (!img.isNull()) {
      SetBackgroundPicture(img);
      return true;
    }
  }
  if (fileOrBuiltIn.compare("VORLAN", Qt::CaseInsensitive) == 0) {
    // The built-in picture is not passed through Wash; its pixels are already near white.
    bkPicture_ = BuiltInPicture();
    viewport()->update();
    return true;
  }
  bkPicture_ = QImage();
  viewport()->update();
  return false;
}
bool TDCMemo::LoadGutterPicture(const QString& file) {
  gutterPictureName_ = file;
  QImage img;
  if (!file.isEmpty() && QFileInfo::exists(file)) img.load(file);
  // The return value tells whether the file loaded; a missing or unreadable file clears the gutter
  // picture.
  gutterPicture_ = img.isNull() ? QImage() : Wash(img);
  viewport()->update();
  return !img.isNull();
}

void TDCMemo::SetGutterBackground(TBackgroundOption option, const QColor& begin, const QColor& end,
                                  const QImage& picture) {
  gutterOption_ = option;
  gutterBegin_ = begin;
  gutterEnd_ = end;
  gutterPicture_ = picture.isNull() ? QImage() : Wash(picture);
  viewport()->update();
}

void TDCMemo::PaintLayer(QPainter& p, const QRect& area, TBackgroundOption option,
                         const QColor& begin, const QColor& end, const QImage& picture) {
  if (area.isEmpty()) return;
  switch (option) {
    case TBackgroundOption::None:
      return;
    case TBackgroundOption::HorizontalGradient:
    case TBackgroundOption::VerticalGradient: {
      const bool horizontal = option == TBackgroundOption::HorizontalGradient;
      // The gradient runs across area from left to right, or from top to bottom.
      QLinearGradient g(area.topLeft(), horizontal ? area.topRight() : area.bottomLeft());
      g.setColorAt(0, begin);
      g.setColorAt(1, end);
      p.fillRect(area, g);
      return;
    }
    case TBackgroundOption::Center:
      if (!picture.isNull()) {
        // The picture is centered on area at its own size.
        QRect r(QPoint(0, 0), picture.size());
        r.moveCenter(area.center());
        p.drawImage(r, picture);
      }
      return;
    case TBackgroundOption::Stretch:
      if (!picture.isNull()) p.drawImage(area, picture);
      return;
    case TBackgroundOption::Tile:
      if (!picture.isNull()) p.drawTiledPixmap(area, QPixmap::fromImage(picture));
      return;
  }
}

void TDCMemo::paintEvent(QPaintEvent* e) {
  // Scintilla paints first, and the layers and separators are then drawn over its output.
  QsciScintillaBase::paintEvent(e);
  const bool text = bkOption_ != TBackgroundOption::None;
  const bool gutter = gutterOption_ != TBackgroundOption::None && drawGutter_;
  if (!text && !gutter && !drawSeparators_) return;
  int marginsWidth = 0;
  // The widths of all five margins are added, so that the layers and separators start where the
  // text area begins.
  for (int m = 0; m < 5; ++m) marginsWidth += marginWidth(m);
  QPainter p(viewport());
  p.setClipRect(e->rect());
  const QRect full = viewport()->rect();
  if (drawSeparators_) {
    const int height = static_cast<int>(SendScintilla(SCI_TEXTHEIGHT, 0));
    const int first = static_cast<int>(SendScintilla(SCI_GETFIRSTVISIBLELINE));
    const int count = static_cast<int>(SendScintilla(SCI_LINESONSCREEN)) + 1;
    p.setPen(separatorColor_);
    for (int i = 0; i < count && height > 0; ++i) {
      // When the next visible line belongs to the same document line, it is a wrapped
      // continuation, and no separator is drawn there unless wrappedSeparators_ is set.
      const long docLine = SendScintilla(SCI_DOCLINEFROMVISIBLE, first + i);
      const long nextDoc = SendScintilla(SCI_DOCLINEFROMVISIBLE, first + i + 1);
      if (!wrappedSeparators_ && nextDoc == docLine) continue;
      // This is the bottom pixel of visible line i: with a height of 16, the first separator is at
      // y 15.
      const int y = (i + 1) * height - 1;
      p.drawLine(marginsWidth, y, full.right(), y);
    }
  }
  // Multiply darkens what is already painted by the layer, so the text stays visible over it. The
  // separators above are drawn before this, in normal mode.
  p.setCompositionMode(QPainter::CompositionMode_Multiply);
  if (text) {
    PaintLayer(p, QRect(marginsWidth, 0, full.width() - marginsWidth, full.height()), bkOption_,
               bkBegin_, bkEnd_, bkPicture_);
  }
  if (gutter) {
    // The gutter layer starts after the line-number margin and covers the bookmark margin.
    const int gutterLeft = marginWidth(kLineNumberMargin);
    PaintLayer(p, QRect(gutterLeft, 0, marginWidth(kBookmarkMargin), full.height()), gutterOption_,
               gutterBegin_, gutterEnd_, gutterPicture_);
  }
}

void TDCMemo::focusInEvent(QFocusEvent* e) {
  // Taking focus makes this view the source's active one before Scintilla handles the focus.
  if (source_) source_->SetActiveView(this);
  QsciScintilla::focusInEvent(e);
}

void TDCMemo::mouseDoubleClickEvent(QMouseEvent* e) {
  QsciScintilla::mouseDoubleClickEvent(e);
  // With doubleClickLine_ set, the word that the double-click selected is widened to the whole
  // line, without its end of line.
  if (!doubleClickLine_) return;
  const long pos = SendScintilla(SCI_GETCURRENTPOS);
  const long line = SendScintilla(SCI_LINEFROMPOSITION, pos);
  SendScintilla(SCI_SETSEL, SendScintilla(SCI_POSITIONFROMLINE, line),
                SendScintilla(SCI_GETLINEENDPOSITION, line));
}

namespace {
bool IsNavigationKey(int key) {
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      return true;
    default:
      return false;
  }
}

bool IsEditingKey(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Backspace ||
         key == Qt::Key_Delete || key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

// A key that types its text (no Ctrl, Alt or Meta).
bool IsTypingKey(const QKeyEvent* e) {
  // Keys held with Ctrl, Alt or Meta are commands; Shift alone still types.
  if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const QString text = e->text();
  return !text.isEmpty() && text.at(0).isPrint();
}
}  // namespace

void TDCMemo::keyPressEvent(QKeyEvent* e) {
  // Ctrl+J opens the template list before any other handling, even without a source, unless a list
  // is already open.
  if (e->key() == Qt::Key_J && (e->modifiers() & Qt::ControlModifier) && !isListActive()) {
    ShowTemplateList();
    return;
  }
  // Without a source there are no options to apply, and while a list is shown it gets the keys.
  if (!source_ || isListActive()) {
    QsciScintilla::keyPressEvent(e);
    return;
  }
  const TMemoSourceOptions o = source_->Options();
  const int key = e->key();
  // Only these four modifiers are kept, so that flags such as the keypad one do not make mods
  // differ from NoModifier.
  const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                       Qt::AltModifier | Qt::MetaModifier);
  // With CursorOnTabs, a plain Left or Right may move inside a tab; when MoveThroughTab declines,
  // the key goes on to the handling below.
  if (Has(o, TMemoSourceOption::CursorOnTabs) && mods == Qt::NoModifier &&
      (key == Qt::Key_Left || key == Qt::Key_Right) && MoveThroughTab(key == Qt::Key_Right)) {
    return;
  }
  DropTabColumn();  // anything else starts from the character position before the tab

  // With persistent blocks, plain navigation turns the selection into the block indicator and
  // collapses it at the caret; Shift with navigation starts a new selection and drops the block.
  if (Has(o, TMemoSourceOption::PersistentBlocks) && IsNavigationKey(key)) {
    if (mods & Qt::ShiftModifier) {
      ClearPersistentBlock();  // a new selection takes the block's place
    } else if (!SelectionEmpty()) {
      MarkPersistentBlock(SendScintilla(SCI_GETSELECTIONSTART), SendScintilla(SCI_GETSELECTIONEND));
      // Move from the caret end of the selection, not to the selection's edge.
      SendScintilla(SCI_SETEMPTYSELECTION, SendScintilla(SCI_GETCURRENTPOS));
    }
  }
  const bool typing = IsTypingKey(e);
  // The key mapping decides which key pastes.
  const QsciCommand* command = standardCommands()->boundTo(key | static_cast<int>(mods));
  const bool pasting = command && command->command() == QsciCommand::Paste;
  // Without OverwriteBlocks, typed or pasted text goes in at the caret and the selected text stays
  // in place.
  if (!Has(o, TMemoSourceOption::OverwriteBlocks) && (typing || pasting) && !SelectionEmpty()) {
    SendScintilla(SCI_SETEMPTYSELECTION, SendScintilla(SCI_GETCURRENTPOS));
  }
  // The own new line is used only for Enter without modifiers, with AutoIndent on and OptimalFill
  // off.
  const bool ownNewLine = (key == Qt::Key_Return || key == Qt::Key_Enter) &&
                          mods == Qt::NoModifier && Has(o, TMemoSourceOption::AutoIndent) &&
                          !Has(o, TMemoSourceOption::OptimalFill);
  // Without GroupUndo every keystroke is its own undo step: an undo action around it stops
  // Scintilla from merging it with the previous one. A new line and the indentation added to it
  // are one step in any case.
  const bool ownStep = ((typing || IsEditingKey(key)) && !Has(o, TMemoSourceOption::GroupUndo)) ||
                       key == Qt::Key_Return || key == Qt::Key_Enter;
  if (ownStep) SendScintilla(SCI_BEGINUNDOACTION);
  if (ownNewLine) {
    InsertNewLineCopyingIndent();
  } else {
    QsciScintilla::keyPressEvent(e);
  }
  if (ownStep) SendScintilla(SCI_ENDUNDOACTION);
}

// The same OverwriteBlocks rule as in keyPressEvent, for pastes that call paste() directly, such
// as from a menu.
void TDCMemo::paste() {
  if (source_ && !Has(source_->Options(), TMemoSourceOption::OverwriteBlocks) &&
      !SelectionEmpty()) {
    SendScintilla(SCI_SETEMPTYSELECTION, SendScintilla(SCI_GETCURRENTPOS));
  }
  QsciScintilla::paste();
}

void TDCMemo::InsertNewLineCopyingIndent() {
  // Starting from the selection start means the new line replaces any selection.
  const long caret = SendScintilla(SCI_GETSELECTIONSTART);
  const long line = SendScintilla(SCI_LINEFROMPOSITION, caret);
  const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, line);
  QByteArray insert;
  const long eolMode = SendScintilla(SCI_GETEOLMODE);
  insert = eolMode == SC_EOL_CRLF ? "\r\n" : eolMode == SC_EOL_CR ? "\r" : "\n";
  // Copies the leading spaces and tabs of the line, up to the caret. With a caret at 6 on "
  // \tfoo", the end of line plus "  \t" is inserted; with a caret at 1, only the first space is
  // copied.
  for (long p = lineStart; p < caret; ++p) {
    const char c = static_cast<char>(SendScintilla(SCI_GETCHARAT, p));
    if (c != ' ' && c != '\t') break;
    insert += c;
  }
  SendScintilla(SCI_BEGINUNDOACTION);
  SendScintilla(SCI_REPLACESEL, 0UL, insert.constData());
  SendScintilla(SCI_ENDUNDOACTION);
  // The caret's x position is recomputed, so Up and Down keep the new column.
  SendScintilla(SCI_CHOOSECARETX);
  SendScintilla(SCI_SCROLLCARET);
}

// Cursor through tabs: the caret stands inside a tab as the character position before the tab
// plus virtual space, which Scintilla draws one space width further per column and which never
// changes the text.
void TDCMemo::SetCaret(long position, long virtualSpace) {
  // The selection is collapsed at position, then both the caret and the anchor get the same
  // virtual space, so the selection stays empty.
  SendScintilla(SCI_SETEMPTYSELECTION, position);
  const long main = SendScintilla(SCI_GETMAINSELECTION);
  SendScintilla(SCI_SETSELECTIONNCARETVIRTUALSPACE, main, virtualSpace);
  SendScintilla(SCI_SETSELECTIONNANCHORVIRTUALSPACE, main, virtualSpace);
  SendScintilla(SCI_CHOOSECARETX);
  SendScintilla(SCI_SCROLLCARET);
  viewport()->update();
}

bool TDCMemo::MoveThroughTab(bool right) {
  if (!SelectionEmpty()) return false;
  const long pos = SendScintilla(SCI_GETCURRENTPOS);
  const long main = SendScintilla(SCI_GETMAINSELECTION);
  const long vs = SendScintilla(SCI_GETSELECTIONNCARETVIRTUALSPACE, main);
  const long line = SendScintilla(SCI_LINEFROMPOSITION, pos);
  const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, line);
  const long lineEnd = SendScintilla(SCI_GETLINEENDPOSITION, line);
  if (pos >= lineEnd && vs > 0) return false;  // Scintilla's own space beyond the line end
  // The number of columns the tab at position tab spans: a tab starting at column 2 with a tab
  // width of 4 gives 4 - 2 = 2.
  auto columns = [this](long tab) {
    return SendScintilla(SCI_GETCOLUMN, tab + 1) - SendScintilla(SCI_GETCOLUMN, tab);
  };
  if (right) {
    if (pos >= lineEnd || SendScintilla(SCI_GETCHARAT, pos) != '\t') return false;
    // Right moves one column inside the tab, and moves past the tab from its last column. For a
    // tab of 4 columns, vs goes 0, 1, 2, 3, and the next press moves to pos + 1 with vs 0.
    if (vs + 1 < columns(pos)) {
      SetCaret(pos, vs + 1);
    } else {
      SetCaret(pos + 1, 0);
    }
    return true;
  }
  if (vs > 0) {
    SetCaret(pos, vs - 1);
    return true;
  }
  // Left from just after a tab lands on the tab's last inner column, columns - 1.
  if (pos > lineStart && SendScintilla(SCI_GETCHARAT, pos - 1) == '\t') {
    SetCaret(pos - 1, columns(pos - 1) - 1);
    return true;
  }
  return false;
}

void TDCMemo::DropTabColumn() {
  const long main = SendScintilla(SCI_GETMAINSELECTION);
  // Only an empty selection with virtual space inside a line is reset; past the line end the
  // virtual space is Scintilla's own and is kept.
  if (SendScintilla(SCI_GETSELECTIONNCARETVIRTUALSPACE, main) == 0 || !SelectionEmpty()) return;
  const long pos = SendScintilla(SCI_GETCURRENTPOS);
  const long line = SendScintilla(SCI_LINEFROMPOSITION, pos);
  if (pos < SendScintilla(SCI_GETLINEENDPOSITION, line)) SendScintilla(SCI_SETEMPTYSELECTION, pos);
}

// Persistent block
void TDCMemo::MarkPersistentBlock(long from, long to) {
  // A new block replaces any earlier one, and an empty or reversed range leaves no block.
  ClearPersistentBlock();
  if (to <= from) return;
  SendScintilla(SCI_SETINDICATORCURRENT, kBlockIndicator);
  SendScintilla(SCI_INDICATORFILLRANGE, from, to - from);
}

bool TDCMemo::PersistentBlock(int* from, int* to) const {
  const long len = SendScintilla(SCI_GETLENGTH);
  const long mask = 1L << kBlockIndicator;
  long start = 0;
  // When position 0 is outside the block, the block's start is found by skipping the first
  // unmarked run; a run that reaches the end of the text means there is no block.
  if (!(SendScintilla(SCI_INDICATORALLONFOR, 0UL) & mask)) {
    start = SendScintilla(SCI_INDICATOREND, kBlockIndicator, 0L);  // end of the unmarked run
    if (start <= 0 || start >= len) return false;
  }
  // Only the first marked run counts as the block.
  const long end = SendScintilla(SCI_INDICATOREND, kBlockIndicator, start);
  if (end <= start) return false;
  if (from) *from = static_cast<int>(start);
  if (to) *to = static_cast<int>(end);
  return true;
}

bool TDCMemo::SelectionEmpty() const { return SendScintilla(SCI_GETSELECTIONEMPTY) != 0; }

bool TDCMemo::HasPersistentBlock() const { return PersistentBlock(nullptr, nullptr); }

void TDCMemo::ClearPersistentBlock() {
  const long len = SendScintilla(SCI_GETLENGTH);
  // An empty document has nothing to clear.
  if (len <= 0) return;
  SendScintilla(SCI_SETINDICATORCURRENT, kBlockIndicator);
  SendScintilla(SCI_INDICATORCLEARRANGE, 0UL, len);
}

bool TDCMemo::SelectPersistentBlock() {
  int from = 0, to = 0;
  if (!PersistentBlock(&from, &to)) return false;
  SendScintilla(SCI_SETSEL, from, static_cast<long>(to));
  return true;
}

// Links
void TDCMemo::SetLinkTest(std::function<bool(const QString&)> test) {
  {
    // The test is stored under the mutex. The highlighter then gets a wrapper that converts its
    // UTF-8 word to QString before calling the test.
    std::lock_guard<std::mutex> lock(TestMutex());
    ProgramLinkTest() = test;
  }
  if (test) {
    TSchemeHighlighter::SetLinkTest([test](std::string_view w) {
      return test(QString::fromUtf8(w.data(), static_cast<qsizetype>(w.size())));
    });
  } else {
    // An empty test also removes the highlighter's test.
    TSchemeHighlighter::SetLinkTest({});
  }
}

// The highlighter decides what counts as a link, and UpdateLinks uses the same check.
bool TDCMemo::IsLinkWord(const QString& word) {
  const QByteArray utf8 = word.toUtf8();
  return TSchemeHighlighter::IsLinkWord(std::string_view(utf8.constData(), utf8.size()));
}

void TDCMemo::UpdateLinks() {
  // Only the visible lines, plus about one line below them, are scanned again, so the cost depends
  // on the window's height rather than on the file's length.
  const long firstVisible = SendScintilla(SCI_GETFIRSTVISIBLELINE);
  const long onScreen = SendScintilla(SCI_LINESONSCREEN);
  const long firstLine = SendScintilla(SCI_DOCLINEFROMVISIBLE, firstVisible);
  const long lastLine = SendScintilla(SCI_DOCLINEFROMVISIBLE, firstVisible + onScreen + 1);
  const long from = SendScintilla(SCI_POSITIONFROMLINE, firstLine);
  const long to = SendScintilla(SCI_GETLINEENDPOSITION, lastLine);
  if (to <= from) return;
  SendScintilla(SCI_SETINDICATORCURRENT, kLinkIndicator);
  // The old indicators in the range are cleared first, so text that is no longer a link loses its
  // mark.
  SendScintilla(SCI_INDICATORCLEARRANGE, from, to - from);
  const char* text =
      reinterpret_cast<const char*>(SendScintilla(SCI_GETRANGEPOINTER, from, to - from));
  if (!text) return;
  const long n = to - from;
  long i = 0;
  while (i < n) {
    while (i < n && IsLinkSeparator(static_cast<unsigned char>(text[i]))) ++i;
    long j = i;
    bool colon = false;
    while (j < n && !IsLinkSeparator(static_cast<unsigned char>(text[j]))) {
      colon |= text[j] == ':';
      ++j;
    }
    const bool www = j - i > 4 && (text[i] == 'w' || text[i] == 'W') &&
                     QByteArray(text + i, 4).toLower() == "www.";
    if (j > i && (colon || www)) {
      long e = j;
      while (e > i && (text[e - 1] == '.' || text[e - 1] == ',' || text[e - 1] == ';')) --e;
      if (TSchemeHighlighter::IsLinkWord(std::string_view(text + i, e - i))) {
        SendScintilla(SCI_INDICATORFILLRANGE, from + i, e - i);
      }
    }
    i = j;
  }
}

QString TDCMemo::LinkAt(int bytePosition) const {
  auto* self = const_cast<TDCMemo*>(this);
  const long len = self->SendScintilla(SCI_GETLENGTH);
  // The end position is accepted too, so a click just after the last byte still finds the word.
  if (bytePosition < 0 || bytePosition > len) return {};
  const long line = self->SendScintilla(SCI_LINEFROMPOSITION, bytePosition);
  const long from = self->SendScintilla(SCI_POSITIONFROMLINE, line);
  const long to = self->SendScintilla(SCI_GETLINEENDPOSITION, line);
  const char* text =
      reinterpret_cast<const char*>(self->SendScintilla(SCI_GETRANGEPOINTER, from, to - from));
  if (!text) return {};
  // The word grows from the position to the separators on both sides, and then drops trailing
  // punctuation the same way UpdateLinks does.
  long i = bytePosition - from;
  long j = i;
  while (i > 0 && !IsLinkSeparator(static_cast<unsigned char>(text[i - 1]))) --i;
  while (j < to - from && !IsLinkSeparator(static_cast<unsigned char>(text[j]))) ++j;
  while (j > i && (text[j - 1] == '.' || text[j - 1] == ',' || text[j - 1] == ';')) --j;
  const QString word = QString::fromUtf8(text + i, j - i);
  return IsLinkWord(word) ? word : QString();
}

bool TDCMemo::FollowLinkAt(int bytePosition) {
  // OnJumpToUrl is tried first; when it handles the word, nothing else happens.
  const QString word = LinkAt(bytePosition).trimmed();
  if (word.isEmpty()) return false;
  if (OnJumpToUrl && OnJumpToUrl(word)) return true;
  // Only web and mail addresses go to the desktop; other schemes could start programs.
  const QUrl url = QUrl::fromUserInput(word);
  const QString scheme = url.scheme().toLower();
  if (scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "mailto") {
    QDesktopServices::openUrl(url);
  }
  // True means a link was found, whether or not anything was opened.
  return true;
}

// Templates
void TDCMemo::ShowTemplateList() {
  // Nothing is shown when templates are off or when none are loaded.
  if (templatesType_ == TTemplatesType::None || templates_.Items.empty()) return;
  const long pos = SendScintilla(SCI_GETCURRENTPOS);
  // The word before the caret is the prefix. With "fo" typed, the names that start with "fo", in
  // any case, are listed; when none match, every template is listed.
  const long start = SendScintilla(SCI_WORDSTARTPOSITION, pos, 1L);
  const QString prefix = QString::fromUtf8(
      reinterpret_cast<const char*>(SendScintilla(SCI_GETRANGEPOINTER, start, pos - start)),
      pos - start);
  templateListItems_.clear();
  QStringList shown;
  for (const TCodeTemplate& t : templates_.Items) {
    const QString item = t.Name + "  - " + t.Description;
    templateListItems_ << item;
    if (prefix.isEmpty() || t.Name.startsWith(prefix, Qt::CaseInsensitive)) shown << item;
  }
  if (shown.isEmpty()) shown = templateListItems_;
  // The word's start is remembered, so that ExpandTemplate replaces the text from there.
  templateStart_ = static_cast<int>(start);
  showUserList(kTemplateListId, shown);
}

bool TDCMemo::ExpandTemplate(const QString& name) {
  const TCodeTemplate* t = templates_.Find(name);
  if (!t) return false;
  const long caret = SendScintilla(SCI_GETCURRENTPOS);
  // templateStart_ is used once, and only when it does not lie after the caret; otherwise the
  // start of the word at the caret is used.
  long start = templateStart_ >= 0 && templateStart_ <= caret
                   ? templateStart_
                   : SendScintilla(SCI_WORDSTARTPOSITION, caret, 1L);
  templateStart_ = -1;
  // Replace only the typed word: from where the list opened to the end of the word there.
  long wordEnd = SendScintilla(SCI_WORDENDPOSITION, start, 1L);
  // The replaced range always reaches at least the caret.
  if (wordEnd < caret) wordEnd = caret;
  const long line = SendScintilla(SCI_LINEFROMPOSITION, start);
  const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, line);
  QByteArray indent;
  const char* lt = reinterpret_cast<const char*>(
      SendScintilla(SCI_GETRANGEPOINTER, lineStart, start - lineStart));
  // The indentation before start on the template's line is given to every later line of the
  // template.
  for (long k = 0; lt && k < start - lineStart && (lt[k] == ' ' || lt[k] == '\t'); ++k) {
    indent += lt[k];
  }
  const long eolMode = SendScintilla(SCI_GETEOLMODE);
  const QString eol = eolMode == SC_EOL_CRLF ? "\r\n" : eolMode == SC_EOL_CR ? "\r" : "\n";
  int mark = 0;
  const QByteArray code = ExpandTemplateCode(t->Code, QString::fromUtf8(indent), eol, &mark);
  SendScintilla(SCI_BEGINUNDOACTION);
  SendScintilla(SCI_SETTARGETRANGE, start, wordEnd);
  SendScintilla(SCI_REPLACETARGET, code.size(), code.constData());
  SendScintilla(SCI_ENDUNDOACTION);
  // mark is a UTF-8 byte offset into code, so start + mark is the document position of the
  // template's caret mark.
  SendScintilla(SCI_GOTOPOS, start + mark);
  return true;
}

// Dialogs and printing
void TDCMemo::ExecuteFindDialog() {
  if (!source_) return;
  TMemoFindDialog dlg(source_, this, false, this);
  dlg.exec();
}

void TDCMemo::ExecuteReplaceDialog() {
  if (!source_) return;
  // The replace dialog switches the source's search options to replace mode before it opens; the
  // find dialog leaves them as they are.
  source_->SearchOptions().ReplaceMode = true;
  TMemoFindDialog dlg(source_, this, true, this);
  dlg.exec();
}

bool TDCMemo::PrintTo(QPrinter& printer) {
  // Only a TMemoPrinter can print the memo; any other QPrinter gives false.
  TMemoPrinter* mp = dynamic_cast<TMemoPrinter*>(&printer);
  if (!mp) return false;
  return mp->PrintMemo(this);
}

bool TDCMemo::PrintToPdf(const QString& path) {
  // The printer writes a scratch file of its own; the target is then replaced in one step, so
  // a failed printing never leaves half a file under the chosen name.
  QTemporaryDir scratch;
  if (!scratch.isValid()) return false;
  const QString drawn = scratch.filePath(QStringLiteral("print.pdf"));
  {
    TMemoPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(drawn);
    if (!PrintTo(printer)) return false;
  }  // the printer finishes the file when it goes
  QFile file(drawn);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // The finished scratch file is written to the target with WriteFileSafely; the scratch folder is
  // removed with the QTemporaryDir when the function returns.
  return WriteFileSafely(path, file.readAll());
}

void TDCMemo::ExecutePrintDialog() {
  TMemoPrintDialog dlg(this, this);
  dlg.exec();
}

}  // namespace vorlan
