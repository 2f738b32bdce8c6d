// Renders two views of one source (C++ (Builder)) beside a view of an HTML page with script and
// style, and saves the picture to <build>/screenshots/memo_views.png for a look by eye.
#include <gtest/gtest.h>

#include <QDir>
#include <QHBoxLayout>
#include <QSplitter>
#include <QTest>

#include "platform/memo/dc_memo.h"
#include "platform/memo/memo_source.h"
#include "platform/syntax/syntax_scheme.h"

namespace vorlan {
namespace {

// Loads a scheme by base name from the source tree's syntaxschemes directory and returns it as a
// shared pointer, ready for SetSyntaxScheme.
std::shared_ptr<TSyntaxScheme> Scheme(const char* base) {
  auto s = std::make_shared<TSyntaxScheme>();
  s->LoadFromFile(QStringLiteral(VORLAN_SOURCE_DIR "/data/syntaxschemes/") + base + ".sch");
  return s;
}

// top and bottom are two views on one C++ source, split vertically. page views a separate HTML
// source beside them.
TEST(Screenshot, TwoViewsAndAnHtmlPage) {
  QWidget window;
  window.resize(1400, 640);
  auto* layout = new QHBoxLayout(&window);
  auto* split = new QSplitter(Qt::Vertical, &window);
  TMemoSource cpp;
  TMemoSource html;
  // The views have Qt parents, so they are deleted along with the window.
  auto* top = new TDCMemo(split);
  auto* bottom = new TDCMemo(split);
  auto* page = new TDCMemo(&window);
  layout->addWidget(split, 1);
  layout->addWidget(page, 1);
  top->SetMemoSource(&cpp);
  // Both C++ views show the same text, scheme and bookmark, because these are set on the source.
  bottom->SetMemoSource(&cpp);
  page->SetMemoSource(&html);
  cpp.SetSyntaxScheme(Scheme("cpp_builder"));
  html.SetSyntaxScheme(Scheme("html"));
  cpp.SetText(
      "// Unit1.cpp: main form\n#include <vcl.h>\n#pragma hdrstop\n\n"
      "/* Form class with a published\n   event handler */\n"
      "__fastcall TForm1::TForm1(TComponent* Owner) : TForm(Owner)\n{\n"
      "  const char* msg = \"Hello \\\"world\\\" // not a comment\";\n"
      "  for (int i = 0; i < 0x10; ++i)\n    Total += i * 2.5e3;  // see vnk://000A\n"
      "  ShowMessage(String(msg) + 'x');\n}\n");
  // The HTML mixes a style block, a comment, an entity and a script with a template string.
  html.SetText(
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n  <title>Sample</title>\n"
      "  <style>\n    body { color: #333; margin: 0 auto; }\n  </style>\n</head>\n<body>\n"
      "  <!-- greeting -->\n  <p class=\"intro\">Hello &amp; welcome</p>\n"
      "  <script>\n    const n = 42; // answer\n    function greet(name) {\n"
      "      return `Hi ${name}`;\n    }\n  </script>\n</body>\n</html>\n");
  for (TDCMemo* m : {top, bottom, page}) {
    m->SetDrawLineNumbers(true);
    m->SetGutterWidth(16);
    m->SetMarginPosition(80);
  }
  cpp.SetBookmark(1, 6);
  // The top view stretches a named picture. The HTML view gets a vertical gradient from white to a
  // light blue.
  top->LoadBackgroundPicture("VORLAN");
  top->SetBackgroundOption(TBackgroundOption::Stretch);
  page->SetBackgroundGradient(Qt::white, QColor(0xee, 0xf4, 0xff));
  page->SetBackgroundOption(TBackgroundOption::VerticalGradient);
  window.show();
  // The grab waits until the window is exposed and then 50 ms more, so the views have painted
  // first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::qWait(50);
  const QImage shot = window.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  // The screenshots directory is created first, because QImage::save does not create directories.
  QDir().mkpath(VORLAN_BINARY_DIR "/screenshots");
  EXPECT_TRUE(shot.save(VORLAN_BINARY_DIR "/screenshots/memo_views.png"));
}

}  // namespace
}  // namespace vorlan
