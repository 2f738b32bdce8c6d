/*
 * Styles editor text on demand with a scheme highlighter and turns the scheme's font table into
 * QScintilla styles. SetScheme and every font or colour setter end in ApplyStyles, which rebuilds
 * all styles from the editor's font and colours plus the scheme. The editor then calls styleText
 * for the ranges it needs; each call widens the range to whole lines and styles them one line at a
 * time from the state saved at the previous line end.
 */
#include "platform/memo/syntax_parser.h"

#include <Qsci/qsciscintilla.h>

#include <QFontDatabase>

#include "platform/syntax/text_highlight.h"

namespace vorlan {

TSyntaxParser::TSyntaxParser(QObject* parent) : QsciLexerCustom(parent) {
  // Set before SetScheme, whose ApplyStyles reads editorFont_; the default scheme also leaves
  // engine_ non-null from here on.
  editorFont_ = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  SetScheme(TSyntaxScheme());
}

void TSyntaxParser::SetScheme(const TSyntaxScheme& scheme) {
  scheme_ = scheme;
  // Built before ApplyStyles, which asks the new engine for each style's font table index.
  engine_ = std::make_unique<TSchemeHighlighter>(scheme_);
  // Holds the bytes that language() returns, so that pointer stays valid until the next scheme is
  // set.
  languageName_ = scheme_.Name.toUtf8();
  ApplyStyles();
  if (editor()) {
    // Restyle lazily: mark everything unstyled; only what is shown gets styled again.
    editor()->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, 0UL, 0L);
    editor()->viewport()->update();
  }
}

void TSyntaxParser::LoadFromFile(const QString& path) {
  TSyntaxScheme loaded;
  loaded.LoadFromFile(path);  // throws before anything changes
  SetScheme(loaded);
}

void TSyntaxParser::SetEditorFont(const QFont& font) {
  editorFont_ = font;
  ApplyStyles();
}

void TSyntaxParser::SetEditorColors(const QColor& text, const QColor& paper) {
  editorText_ = text;
  editorPaper_ = paper;
  ApplyStyles();
}

void TSyntaxParser::SetUseSyntaxColors(bool on) {
  syntaxColors_ = on;
  ApplyStyles();
}

void TSyntaxParser::ApplyStyles() {
  setDefaultFont(editorFont_);
  setDefaultColor(editorText_);
  setDefaultPaper(editorPaper_);
  setFont(editorFont_, 0);
  setColor(editorText_, 0);
  setPaper(editorPaper_, 0);
  // Styles the engine maps to no font table entry are skipped and keep their earlier font and
  // colours.
  for (int style = 1; style < 256; ++style) {
    const int index = engine_->FontTableIndexOf(style);
    if (index < 0) continue;
    const TSchemeStyle& s = scheme_.FontTable[index];
    QFont f = editorFont_;
    // With UseDefFont only the family and size stay the editor's; bold, italic, underline and
    // strike-out still come from the style.
    if (!s.UseDefFont) {
      if (!s.Font.Name.isEmpty()) f.setFamily(s.Font.Name);
      if (s.Font.Size > 0) f.setPointSize(s.Font.Size);
    }
    const TStyleLook look = LookOf(s);
    f.setBold(look.Bold);
    f.setItalic(look.Italic);
    f.setUnderline(look.Underline);
    f.setStrikeOut(look.StrikeOut);
    setFont(f, style);
    setColor(syntaxColors_ ? look.Color : editorText_, style);
    // An invalid BackColor falls back to the editor paper, as does every style when syntax colours
    // are off.
    setPaper(syntaxColors_ && look.BackColor.isValid() ? look.BackColor : editorPaper_, style);
  }
}

const char* TSyntaxParser::language() const { return languageName_.constData(); }

QString TSyntaxParser::description(int style) const {
  if (style == 0) return QStringLiteral("Text");
  if (!engine_) return {};
  const int index = engine_->FontTableIndexOf(style);
  if (index < 0) return {};
  return QStringLiteral("Style %1").arg(scheme_.FontTable[index].FontID);
}

void TSyntaxParser::styleText(int start, int end) {
  QsciScintilla* ed = editor();
  if (!ed || !engine_ || held_ || end <= start) return;
  // Always restart at a line start, in the state stored at the end of the line before.
  const int firstLine =
      static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start));
  const int lastLine =
      static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, end - 1));
  const int from =
      static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, firstLine));
  const int to =
      static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, lastLine));
  const int docEnd = static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
  int stop = to;
  // Include the last line's end-of-line characters so that the styled range ends on a line
  // start and Scintilla need not ask again for them.
  const int nextLineStart =
      static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, lastLine + 1));
  if (nextLineStart > to && nextLineStart <= docEnd) stop = nextLineStart;
  const int length = stop - from;
  if (length <= 0) return;
  const char* text = reinterpret_cast<const char*>(
      ed->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, from, length));
  if (!text) return;
  // Zero-filled, so the line-end bytes the loop skips keep style 0.
  buffer_.assign(length, 0);
  int state =
      firstLine > 0
          ? static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, firstLine - 1))
          : 0;
  int pos = from;
  for (int line = firstLine; line <= lastLine; ++line) {
    const int lineEnd =
        static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line));
    const int len = lineEnd - pos;
    state = engine_->StyleLine(text + (pos - from), len, state, buffer_.data() + (pos - from));
    // Line-end characters take the style of plain text.
    ed->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, line, state);
    const int next =
        static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line + 1));
    // When the next line starts past stop, pos moves to stop instead.
    pos = (next > lineEnd && next <= stop) ? next : stop;
  }
  // A single startStyling and SETSTYLINGEX write all length style bytes starting at from.
  startStyling(from);
  ed->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, length,
                    reinterpret_cast<const char*>(buffer_.data()));
}

}  // namespace vorlan
