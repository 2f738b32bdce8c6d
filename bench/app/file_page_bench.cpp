// A 5 MB C++ source file in a file page: opening it (checked, read, decoded, scheme chosen by
// extension, first screen painted with highlighting) beside QScintilla's own C++ lexer opening
// the same file, and saving it beside copying it with a flush, all in the same run.
//   QT_QPA_PLATFORM=offscreen ./vorlan_bench_file_page
#include <Qsci/qscilexercpp.h>
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>

#include "app/file_pages.h"
#include "app/silent_abort.h"
#include "bench/platform/memo/generated_source.h"
#include "bench/widget_bench_main.h"
#include "editor/scheme_catalogue.h"
#include "settings/breggy.h"

namespace vorlan {
namespace {

/// Answers nothing: the benchmark's commands ask no questions.
class TSilentPrompter : public TPrompter {
 public:
  QMessageBox::StandardButton Message(const QString&, const QString& text, QMessageBox::Icon,
                                      QMessageBox::StandardButtons) override {
    qFatal("unexpected message: %s", qPrintable(text));
  }
  int Choose(const QString&, const QString& text, QMessageBox::Icon, const QStringList&) override {
    qFatal("unexpected question: %s", qPrintable(text));
  }
  std::optional<QString> InputText(const QString&, const QString&, const QString&) override {
    return {};
  }
  TDeleteAnswer ConfirmDelete(const QString&) override { return TDeleteAnswer::kCancel; }
  std::optional<QString> AskPassword(const QString&) override { return {}; }
  std::optional<DatabaseKey> AskNewPasswordKey(const QString&) override { return {}; }
  bool ProveRemovePassword(const QString&, const DatabaseKey&) override { return false; }
  std::optional<QString> OpenFileName(const QString&) override { return {}; }
  std::optional<QString> SaveFileName(const QString&, const QString&) override { return {}; }
  std::optional<QString> OpenSourceFileName(const QString&, int) override { return {}; }
  std::optional<QString> SaveSourceFileName(const QString&) override { return {}; }
  std::optional<QString> ExportFileName() override { return {}; }
  std::optional<QString> FolderName(const QString&) override { return {}; }
  std::optional<TImportChoice> AskImportTopics() override { return {}; }
  QMessageBox::StandardButton ConfirmOverwrite(const QString&) override {
    return QMessageBox::Cancel;
  }
  std::optional<int> AskPackDays() override { return {}; }
  TreeNode* UndeleteTopics(Database&) override { return nullptr; }
  std::optional<BackupRules> EditBackupRules(const BackupRules&) override { return {}; }
};

/// A private settings hive with the default file types and the program's schemes, and the
/// 5 MB source file.
struct TBenchPlace {
  QTemporaryDir dir;
  QString source;
  TBenchPlace() {
    qputenv("VORLAN_REGISTRY_FILE", dir.filePath("user.reg").toUtf8());
    PrepareFileDialogFilter();
    WriteSchemesPath(QStringLiteral(VORLAN_SOURCE_DIR "/data/syntaxschemes"));
    source = dir.filePath("generated.cpp");
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(source));
    file.write(bench::GeneratedCppSource());
  }
};

TBenchPlace& Place() {
  static TBenchPlace place;
  return place;
}

void Paint(QWidget& window, QsciScintilla& view) {
  window.show();
  view.viewport()->repaint();
  QApplication::processEvents();
}

// What the user waits for after choosing the file: the page with its first screen painted.
void BM_OpenInFilePage(benchmark::State& state) {
  TBenchPlace& place = Place();
  TSilentPrompter prompter;
  TSchemeCatalogue catalogue([] { return ReadSchemesPath(); });
  catalogue.RescanSchemes();
  QTabWidget pages;
  pages.resize(900, 700);
  pages.addTab(new QWidget, QStringLiteral("Topic"));
  TFilePages files(pages, prompter, catalogue);
  QStringList names;
  for (const TSchemeEntry& e : catalogue.SchemeList()) names << e.Name;
  files.SyntaxItems = [names] { return names; };
  for (auto _ : state) {
    files.OpenFileInPage(place.source);
    TFile_Editor* page = files.Pages().front();
    Paint(pages, *page->FileMemo);
    benchmark::DoNotOptimize(page->FileMemo->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED));
    state.PauseTiming();
    if (page->FileMemoSource->SyntaxScheme() == nullptr) state.SkipWithError("no scheme applied");
    files.ClosePage(page);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenInFilePage)->Unit(benchmark::kMillisecond)->Iterations(5);

// The reference: QScintilla opening the same file with its own C++ lexer.
void BM_OpenWithQsciLexerCpp(benchmark::State& state) {
  TBenchPlace& place = Place();
  for (auto _ : state) {
    QsciScintilla editor;
    editor.resize(900, 700);
    QsciLexerCPP lexer;
    editor.setLexer(&lexer);
    QFile file(place.source);
    if (!file.open(QIODevice::ReadOnly)) state.SkipWithError("cannot read");
    editor.setText(QString::fromUtf8(file.readAll()));
    Paint(editor, editor);
    benchmark::DoNotOptimize(editor.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED));
    editor.setLexer(nullptr);
  }
}
BENCHMARK(BM_OpenWithQsciLexerCpp)->Unit(benchmark::kMillisecond)->Iterations(5);

// Save File on the open page: the safe save path (temporary file, flush, rename, folder flush).
void BM_SaveFilePage(benchmark::State& state) {
  TBenchPlace& place = Place();
  TMemoSource source;
  TDCMemo keeper;  // a live editor, as in the window
  keeper.SetMemoSource(&source);
  QString error;
  if (!LoadSourceFile(source, place.source, error)) state.SkipWithError("cannot load");
  const QString target = place.dir.filePath("saved.cpp");
  for (auto _ : state) {
    source.SetModified(true);
    if (!SaveSourceFile(source, target, error)) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(state.iterations() * source.Length());
}
BENCHMARK(BM_SaveFilePage)->Unit(benchmark::kMillisecond)->Iterations(10);

// The reference: cp of the same file followed by fsync of the copy.
void BM_CopyWithFsync(benchmark::State& state) {
  TBenchPlace& place = Place();
  const QByteArray from = place.source.toLocal8Bit();
  const QByteArray to = place.dir.filePath("copied.cpp").toLocal8Bit();
  std::vector<char> buffer(1 << 17);
  qint64 bytes = 0;
  for (auto _ : state) {
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ssize_t n = 0;
    while ((n = ::read(in, buffer.data(), buffer.size())) > 0) {
      if (::write(out, buffer.data(), static_cast<size_t>(n)) != n) state.SkipWithError("write");
      bytes += n;
    }
    ::fsync(out);
    ::close(out);
    ::close(in);
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_CopyWithFsync)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace vorlan

int main(int argc, char** argv) { return vorlan::bench::RunWidgetBenchmarks(argc, argv); }
