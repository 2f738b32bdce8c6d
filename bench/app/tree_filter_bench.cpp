// The filter field above the tree, timed per keystroke the way the user meets it: the index
// look-up, hiding and showing the rows of the real tree control, expanding the folders that
// lead to hits, and the layout and paint of the tree that follow, on the generated database of
// 10,000 topics (VORLAN_BENCH_TOPICS sets another number), offscreen.
//   QT_QPA_PLATFORM=offscreen ./vorlan_bench_tree_filter

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "app/tree_filter.h"
#include "bench/kb/generated_database.h"
#include "kb/database.h"
#include "platform/treeview/dc_tree_view.h"
#include "platform/treeview/tree_item_model.h"

namespace vorlan {
namespace {

/// The generated database opened as the window opens it, in a tree control 300 x 800 pixels
/// with its root open and its folders closed, and the filter field over it.
struct TFilterPlace {
  QTemporaryDir dir;
  std::unique_ptr<Database> db;
  std::unique_ptr<TreeItemModel> model;
  std::unique_ptr<TDCTreeView> view;
  QLineEdit edit;
  std::unique_ptr<TTreeFilter> filter;

  TFilterPlace() {
    const QString exported = dir.filePath("export");
    bench::ExportTable(exported.toStdString());
    QDir(dir.path()).mkpath(QStringLiteral("work"));
    db = std::make_unique<Database>(dir.filePath(QStringLiteral("work")) + QLatin1Char('/'));
    OpenOptions reading;
    reading.forWriting = false;
    if (!db->OpenDatabase(exported + QStringLiteral("/topics.vnb"), reading).ok()) {
      qFatal("cannot open the generated database");
    }
    model = std::make_unique<TreeItemModel>(db->KnowledgeTree());
    view = std::make_unique<TDCTreeView>(model.get());
    view->resize(300, 800);
    // As the window opens a database: the root open, the folders below it as they were saved.
    TreeNode* root = db->KnowledgeTree().FirstNode();
    root->imageIndex = kOpenFolderImage;
    view->RefreshFromModel(root);
    view->show();
    filter = std::make_unique<TTreeFilter>(*db, *view, edit);
    Settle();
  }

  /// What the window does after a keystroke before the user sees it: the tree's pending layout
  /// and its paint.
  void Settle() {
    QApplication::processEvents();
    view->viewport()->repaint();
  }

  /// Types `typed` key by key, each key settled.
  void Type(const QString& typed) {
    for (qsizetype n = 1; n <= typed.size(); ++n) {
      edit.setText(typed.left(n));
      Settle();
    }
  }
  /// Empties the field as Escape does, settled.
  void Clear() {
    edit.clear();
    Settle();
  }
};

/// Made on first use; ended in main while the application object still lives (widgets must
/// go before it).
std::unique_ptr<TFilterPlace>& PlaceHolder() {
  static std::unique_ptr<TFilterPlace> place;
  return place;
}

TFilterPlace& Place() {
  if (!PlaceHolder()) PlaceHolder() = std::make_unique<TFilterPlace>();
  return *PlaceHolder();
}

const char* const kTyped[] = {"Printer dialog", "xylophone"};

/// One query per keystroke while a text is typed into the field, the tree settled after each
/// key; the field is emptied between rounds (not timed). Time per round: divide by the
/// "keystrokes" counter.
void BM_FilterTypingInView(benchmark::State& state) {
  TFilterPlace& place = Place();
  const QString typed = QString::fromLatin1(kTyped[state.range(0)]);
  int rows = 0;
  for (auto _ : state) {
    place.Type(typed);
    state.PauseTiming();
    rows = 0;
    for (QModelIndex i = place.view->model()->index(0, 0); i.isValid();
         i = place.view->indexBelow(i)) {
      ++rows;
    }
    place.Clear();
    state.ResumeTiming();
  }
  state.counters["keystrokes"] = static_cast<double>(typed.size());
  state.counters["rows_shown"] = rows;
}
BENCHMARK(BM_FilterTypingInView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The slowest single keystroke: the first letter, which shows nearly every topic and opens
/// every folder.
void BM_FilterFirstKeyInView(benchmark::State& state) {
  TFilterPlace& place = Place();
  for (auto _ : state) {
    place.Type(QStringLiteral("e"));
    state.PauseTiming();
    place.Clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FilterFirstKeyInView)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Escape after a filter: the whole tree again, the folders as they were.
void BM_FilterClearInView(benchmark::State& state) {
  TFilterPlace& place = Place();
  for (auto _ : state) {
    state.PauseTiming();
    place.Type(QStringLiteral("e"));
    state.ResumeTiming();
    place.Clear();
  }
}
BENCHMARK(BM_FilterClearInView)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vorlan

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const vorlan::bench::GeneratedDatabase& db = vorlan::bench::Database();
  std::fprintf(stderr, "generated %d topics in %.1f s\n", db.topicCount, db.generateSeconds);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  vorlan::PlaceHolder().reset();
  return 0;
}
