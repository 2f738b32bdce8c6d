// Printing to PDF: the page header shows the source's file name (read back with pdftotext).
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/memo/dc_memo.h"
#include "platform/memo/memo_dialogs.h"
#include "platform/memo/memo_source.h"

namespace vorlan {
namespace {

// Runs pdftotext with layout mode and writes the text to stdout ("-"). It returns an empty string
// if the tool takes longer than 30 seconds or exits with an error, so the caller needs only one
// isEmpty check.
QString PdfText(const QString& tool, const QString& pdf) {
  QProcess p;
  p.start(tool, {"-layout", pdf, "-"});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(Printing, APdfNameAlwaysEndsInPdf) {
  const std::pair<const char*, const char*> cases[] = {
      {"/a/report", "/a/report.pdf"},     {"/a/report.pdf", "/a/report.pdf"},
      {"/a/REPORT.PDF", "/a/REPORT.PDF"}, {"/a/notes.txt", "/a/notes.txt.pdf"},
      {"/a.b/report", "/a.b/report.pdf"},
  };
  // ".pdf" is added unless the name already ends in it, in any case. A dot in a directory name or
  // another extension such as ".txt" does not count as ".pdf".
  for (const auto& [chosen, written] : cases) EXPECT_EQ(PdfFileName(chosen), written) << chosen;
}

TEST(Printing, HeaderShowsTheFileNameOnEveryPage) {
  const QString tool = QStandardPaths::findExecutable("pdftotext");
  // The test is skipped rather than failed when pdftotext is not installed.
  if (tool.isEmpty()) GTEST_SKIP() << "pdftotext not found";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TMemoSource source;
  TDCMemo view;
  view.SetMemoSource(&source);
  QString text;
  for (int i = 0; i < 150; ++i) text += QStringLiteral("printed line %1\n").arg(i);
  source.SetText(text);
  const QString fileName = dir.filePath("report_notes.txt");
  source.SetFileName(fileName);
  const QString pdf = dir.filePath("out.pdf");
  ASSERT_TRUE(view.PrintToPdf(pdf));
  const QString printed = PdfText(tool, pdf);
  ASSERT_FALSE(printed.isEmpty());
  // pdftotext separates pages with form feeds.
  const QStringList pages = printed.split('\f', Qt::SkipEmptyParts);
  int counted = 0;
  for (const QString& page : pages) {
    // Blank pieces are skipped so that `counted` matches the page number printed in each header.
    if (page.trimmed().isEmpty()) continue;
    ++counted;
    EXPECT_TRUE(page.contains("report_notes.txt")) << page.left(200).toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Page %1").arg(counted)));
  }
  EXPECT_GE(counted, 2);
  EXPECT_TRUE(printed.contains("printed line 149"));

  // Without the header option the name is not printed.
  view.SetPrintOptions(view.PrintOptions() & ~static_cast<unsigned>(TPrintOption::PrintHeader));
  ASSERT_TRUE(view.PrintToPdf(pdf));
  // The same output path is reused, so this reads the second PDF.
  EXPECT_FALSE(PdfText(tool, pdf).contains("report_notes.txt"));
}

}  // namespace
}  // namespace vorlan
