// Opening and fully styling a generated 5 MB C++ file: our scheme-driven highlighter with the
// "C++ (Builder)" scheme beside QScintilla's own C++ lexer, in the same run.
//   QT_QPA_PLATFORM=offscreen ./vorlan_bench_highlight
#include <Qsci/qscilexercpp.h>
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "bench/platform/memo/generated_source.h"
#include "bench/widget_bench_main.h"
#include "platform/memo/dc_memo.h"
#include "platform/memo/memo_source.h"
#include "platform/syntax/syntax_scheme.h"

namespace {

// Generated on first use and kept for the process. All three benchmarks therefore style exactly
// the same bytes.
const QByteArray& SourceText() {
  static const QByteArray text = vorlan::bench::GeneratedCppSource();
  return text;
}

// A range ending at -1 styles to the end of the document, forcing full styling instead of the lazy
// styling of visible lines.
void StyleAll(QsciScintilla& editor) {
  editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
}

// The scheme is loaded once and shared. Each iteration times a new source and view taking the
// whole text and styling all of it.
void BM_SchemeHighlighterCppBuilder(benchmark::State& state) {
  auto scheme = std::make_shared<vorlan::TSyntaxScheme>();
  scheme->LoadFromFile(VORLAN_SOURCE_DIR "/data/syntaxschemes/cpp_builder.sch");
  for (auto _ : state) {
    vorlan::TMemoSource source;
    vorlan::TDCMemo view;
    view.SetMemoSource(&source);
    source.SetSyntaxScheme(scheme);
    source.SetText(QString::fromUtf8(SourceText()));
    StyleAll(view);
    benchmark::DoNotOptimize(view.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED));
  }
  state.SetBytesProcessed(state.iterations() * SourceText().size());
}
BENCHMARK(BM_SchemeHighlighterCppBuilder)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the user waits for: loading the text and painting the first screen (styled lazily).
void BM_OpenAndFirstPaint(benchmark::State& state) {
  auto scheme = std::make_shared<vorlan::TSyntaxScheme>();
  scheme->LoadFromFile(VORLAN_SOURCE_DIR "/data/syntaxschemes/cpp_builder.sch");
  for (auto _ : state) {
    vorlan::TMemoSource source;
    vorlan::TDCMemo view;
    // A fixed viewport size keeps the number of lines painted on each screen the same in every
    // iteration.
    view.resize(800, 600);
    view.SetMemoSource(&source);
    source.SetSyntaxScheme(scheme);
    source.SetText(QString::fromUtf8(SourceText()));
    view.show();
    view.viewport()->repaint();
    view.setCursorPosition(view.lines() / 2, 0);  // jump to the middle and paint again
    view.ensureLineVisible(view.lines() / 2);
    view.viewport()->repaint();
    // Here the end of styling shows how far lazy styling reached for the two painted screens, not
    // the document's end.
    benchmark::DoNotOptimize(view.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED));
  }
}
BENCHMARK(BM_OpenAndFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QsciLexerCpp(benchmark::State& state) {
  for (auto _ : state) {
    QsciScintilla editor;
    QsciLexerCPP lexer;
    editor.setLexer(&lexer);
    editor.setText(QString::fromUtf8(SourceText()));
    StyleAll(editor);
    benchmark::DoNotOptimize(editor.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED));
    // `lexer` is destroyed before `editor`, so it is detached first.
    editor.setLexer(nullptr);
  }
  state.SetBytesProcessed(state.iterations() * SourceText().size());
}
BENCHMARK(BM_QsciLexerCpp)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// The views are widgets, so the run goes through RunWidgetBenchmarks.
int main(int argc, char** argv) { return vorlan::bench::RunWidgetBenchmarks(argc, argv); }
