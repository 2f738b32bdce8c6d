// The highlighter styles what the view shows, not the whole text: a large file opens without
// being styled to its end, whether its scheme comes before the text or after it (as for a file
// page, whose scheme is chosen by the loaded file's name), and jumping to its middle styles from
// the stored line states.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/memo/dc_memo.h"
#include "platform/memo/memo_source.h"
#include "platform/syntax/syntax_scheme.h"

namespace vorlan {
namespace {

class LazyStyling : public ::testing::TestWithParam<bool> {};

TEST_P(LazyStyling, OnlyTheShownLinesAreStyled) {
  const bool schemeFirst = GetParam();
  auto scheme = std::make_shared<TSyntaxScheme>();
  scheme->LoadFromFile(VORLAN_SOURCE_DIR "/data/syntaxschemes/cpp_builder.sch");
  QString text;
  for (int i = 0; i < 20000; ++i) text += QString("int v%1 = %1; /* c */ // line\n").arg(i);
  TMemoSource source;
  TDCMemo view;
  TDCMemo second;  // a second view of the text, as in a file page
  view.resize(600, 300);
  view.SetMemoSource(&source);
  second.SetMemoSource(&source);
  if (schemeFirst) source.SetSyntaxScheme(scheme);
  source.SetText(text);
  if (!schemeFirst) source.SetSyntaxScheme(scheme);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  view.viewport()->repaint();
  const long length = view.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  const long styled = view.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
  EXPECT_GT(styled, 0);
  EXPECT_LT(styled, length / 10);
  // Nothing styled the end of the text either (the styled mark alone could have been moved
  // back after the whole text was styled).
  const long lastLine = view.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT) - 2;
  const long lastStart = view.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, lastLine);
  EXPECT_EQ(view.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, lastStart), 0);  // "int"
  // Jump to the middle: the shown lines get their styles.
  const int middle = 10000;
  view.setCursorPosition(middle, 0);
  view.ensureLineVisible(middle);
  view.viewport()->repaint();
  const long pos = view.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, middle);
  EXPECT_NE(view.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, pos), 0);  // "int"
}

INSTANTIATE_TEST_SUITE_P(Order, LazyStyling, ::testing::Values(true, false), [](const auto& info) {
  return std::string(info.param ? "SchemeFirst" : "TextFirst");
});

}  // namespace
}  // namespace vorlan
