// The scheme editor's sample following a property change, on a 2,000-line C++ sample with the
// "C++ (Builder)" scheme: what the dialog does (a new scheme for the preview, styling what is
// shown) beside styling the whole sample again after the same change, in the same run.
//   QT_QPA_PLATFORM=offscreen ./vorlan_bench_scheme_editor
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <memory>

#include "bench/widget_bench_main.h"
#include "editor/syntax_ed_form.h"
#include "platform/memo/dc_memo.h"
#include "platform/memo/memo_source.h"

namespace {

QString Sample() {
  const QString unit = QStringLiteral(
      "// Generated sample\n"
      "/* A block comment that spans\n   two lines */\n"
      "class Widget : public Base {\n"
      "  int Compute(int value, double scale) const {\n"
      "    const char* name = \"widget \\\"quoted\\\"\";\n"
      "    for (int i = 0; i < value; ++i) { total += i * 2.5e3 + scale; }\n"
      "    return static_cast<int>(total) + 'x';\n"
      "  }\n"
      "};\n");
  QString out;
  while (out.count(u'\n') < 2000) out += unit;
  return out;
}

struct Form {
  Form() : form(vorlan::TAsk::Real(nullptr)) {
    auto scheme = std::make_shared<vorlan::TSyntaxScheme>();
    scheme->LoadFromFile(VORLAN_SOURCE_DIR "/data/syntaxschemes/cpp_builder.sch");
    form.SetEditedScheme(scheme);
    form.SetSample(Sample());
    form.resize(900, 680);
    form.show();
    QApplication::processEvents();
    symbols = form.findChild<QCheckBox*>(QStringLiteral("UseSymbolsCB"));
  }
  void Change() {
    symbols->click();
    QApplication::processEvents();  // the preview takes the changed scheme
  }
  vorlan::TSyntaxEdForm form;
  QCheckBox* symbols = nullptr;
};

// What the dialog does after a change: the preview gets the scheme and paints what it shows.
void BM_PreviewAfterChange(benchmark::State& state) {
  Form f;
  for (auto _ : state) {
    f.Change();
    benchmark::DoNotOptimize(f.form.DCMemo1->grab());
  }
}
BENCHMARK(BM_PreviewAfterChange)->Unit(benchmark::kMillisecond);

// The reference: the same change, then the whole sample styled again.
void BM_WholeSampleRestyled(benchmark::State& state) {
  Form f;
  for (auto _ : state) {
    f.Change();
    f.form.DCMemo1->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
    benchmark::DoNotOptimize(f.form.DCMemo1->grab());
  }
}
BENCHMARK(BM_WholeSampleRestyled)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return vorlan::bench::RunWidgetBenchmarks(argc, argv); }
