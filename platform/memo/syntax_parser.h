// TSyntaxParser: the highlighter of a view, a QScintilla custom lexer driven by a syntax scheme.
// Styles only the ranges the editor asks for and keeps the state at each line end, so that
// large files open at once. Every view needs its own parser (TDCMemo makes them).
#pragma once

#include <Qsci/qscilexercustom.h>

#include <QColor>
#include <QFont>
#include <memory>

#include "platform/syntax/scheme_highlighter.h"
#include "platform/syntax/syntax_scheme.h"

namespace vorlan {

class TSyntaxParser : public QsciLexerCustom {
  Q_OBJECT

 public:
  explicit TSyntaxParser(QObject* parent = nullptr);

  const TSyntaxScheme& Scheme() const { return scheme_; }
  void SetScheme(const TSyntaxScheme& scheme);
  // Loads a ".sch" file; throws ESchemeError and keeps the current scheme when it cannot.
  void LoadFromFile(const QString& path);

  // The editor's font and colours, used by styles with UseDefFont/UseDefBack and plain text.
  void SetEditorFont(const QFont& font);
  void SetEditorColors(const QColor& text, const QColor& paper);
  // Without syntax colours (printing in black and white) every style uses the editor's.
  void SetUseSyntaxColors(bool on);
  // While held, requests to style are ignored and the text stays unstyled; the editor asks
  // again for the lines it shows when it paints them.
  void HoldStyling(bool held) { held_ = held; }

  // QsciLexer
  const char* language() const override;
  QString description(int style) const override;
  void styleText(int start, int end) override;

 private:
  void ApplyStyles();

  TSyntaxScheme scheme_;
  std::unique_ptr<TSchemeHighlighter> engine_;
  QByteArray languageName_;
  QFont editorFont_;
  QColor editorText_ = Qt::black;
  QColor editorPaper_ = Qt::white;
  bool syntaxColors_ = true;
  bool held_ = false;
  std::vector<uint8_t> buffer_;
};

}  // namespace vorlan
