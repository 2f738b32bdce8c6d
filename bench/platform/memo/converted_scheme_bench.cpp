// Styling 5 MB of Rust and of Scala (a scheme converted from GtkSourceView) in the editor
// beside QScintilla's own C++ lexer on 5 MB of C++, in the same run; and rescanning the shipped
// syntax folder of 400 and more schemes, as Options > Syntax Folder and the start do.
//   QT_QPA_PLATFORM=offscreen ./vorlan_bench_converted_schemes
#include <Qsci/qscilexercpp.h>
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/platform/memo/generated_source.h"
#include "bench/widget_bench_main.h"
#include "platform/memo/dc_memo.h"
#include "platform/memo/memo_source.h"
#include "platform/syntax/scheme_folder.h"
#include "platform/syntax/syntax_scheme.h"

namespace {

// The shipped scheme folder under the source tree. StyleWithScheme loads single schemes from it,
// and BM_RescanShippedFolder scans all of it.
const QString kFolder = QStringLiteral(VORLAN_SOURCE_DIR "/data/syntaxschemes");

// Appends whole copies of `unit` until `size` is reached, so the result is at least `size` bytes
// and falls short of `size + unit.size()`. The reserve keeps the loop from reallocating. For a
// 600-byte unit and the default 5 MiB (5,242,880 bytes), 8,739 copies give 5,243,400 bytes.
QByteArray Repeated(const QByteArray& unit, qsizetype size = 5 * 1024 * 1024) {
  QByteArray out;
  out.reserve(size + unit.size());
  while (out.size() < size) out += unit;
  return out;
}

// Built once at static initialisation. The quoted text holding `//` and escaped quotes checks that
// a string's content is not styled as a comment.
const QByteArray kRust = Repeated(
    "// Generated Rust code for highlighting speed\n"
    "/* A block comment that spans\n   two lines */\n"
    "pub struct Widget { count: u32, name: String }\n"
    "impl Widget {\n"
    "    pub fn compute(&self, value: i64, scale: f64) -> i64 {\n"
    "        let name = \"widget \\\"quoted\\\" // not a comment\";\n"
    "        let mask: u64 = 0xFF00_FF00;\n"
    "        for i in 0..value { if i % 2 == 0 { continue; } }\n"
    "        match self.count { 0 => 1, _ => (value as f64 * 2.5e3 + scale) as i64 }\n"
    "    }\n"
    "}\n\n");

const QByteArray kScala = Repeated(
    "// Generated Scala code for highlighting speed\n"
    "/* A block comment that spans\n   two lines */\n"
    "object Widget extends App {\n"
    "  final case class Item(count: Int, name: String)\n"
    "  def compute(value: Long, scale: Double): Long = {\n"
    "    val name = \"widget \\\"quoted\\\" // not a comment\"\n"
    "    val mask = 0xFF00FF00L\n"
    "    for (i <- 0L until value if i % 2 == 0) yield i\n"
    "    if (value > 0) (value * 2.5e3 + scale).toLong else 0L\n"
    "  }\n"
    "}\n\n");

// The scheme is loaded once outside the loop and shared with each fresh source. Each iteration
// builds a new source and view, so the time covers setting 5 MB of text and styling it whole.
// SCI_COLOURISE from 0 to -1 styles to the end of the document, and reading SCI_GETENDSTYLED keeps
// that work observed.
void StyleWithScheme(benchmark::State& state, const char* file, const QByteArray& text) {
  auto scheme = std::make_shared<vorlan::TSyntaxScheme>();
  scheme->LoadFromFile(kFolder + "/" + file);
  for (auto _ : state) {
    vorlan::TMemoSource source;
    vorlan::TDCMemo view;
    view.SetMemoSource(&source);
    source.SetSyntaxScheme(scheme);
    source.SetText(QString::fromUtf8(text));
    view.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
    benchmark::DoNotOptimize(view.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED));
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_RustScheme(benchmark::State& state) { StyleWithScheme(state, "rust.sch", kRust); }
BENCHMARK(BM_RustScheme)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ConvertedScalaScheme(benchmark::State& state) {
  StyleWithScheme(state, "scala.sch", kScala);
}
BENCHMARK(BM_ConvertedScalaScheme)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reference is QScintilla's C++ lexer on the generated C++ text of the same size, styled the
// same way.
void BM_QsciLexerCppReference(benchmark::State& state) {
  const QByteArray text = vorlan::bench::GeneratedCppSource();
  for (auto _ : state) {
    QsciScintilla editor;
    QsciLexerCPP lexer;
    editor.setLexer(&lexer);
    editor.setText(QString::fromUtf8(text));
    editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
    benchmark::DoNotOptimize(editor.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED));
    // `lexer` is declared after `editor` and so is destroyed first. Detaching it here keeps the
    // editor from holding a destroyed lexer.
    editor.setLexer(nullptr);
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_QsciLexerCppReference)->Unit(benchmark::kMillisecond)->Iterations(3);

// Each iteration scans the whole folder again, as a rescan from the options or the start does.
// Only the last list's size is kept for the counter.
void BM_RescanShippedFolder(benchmark::State& state) {
  size_t count = 0;
  for (auto _ : state) {
    const vorlan::TSchemeList list = vorlan::ScanSchemeFolder(kFolder);
    count = list.size();
    benchmark::DoNotOptimize(count);
  }
  state.counters["schemes"] = static_cast<double>(count - 1);
}
BENCHMARK(BM_RescanShippedFolder)->Unit(benchmark::kMillisecond);

}  // namespace

// Every benchmark here creates widgets, so the run goes through RunWidgetBenchmarks rather than
// the library's plain main.
int main(int argc, char** argv) { return vorlan::bench::RunWidgetBenchmarks(argc, argv); }
