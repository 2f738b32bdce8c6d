// The drop target, the file version strings, the about box, the splash and path shortening.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include "components/minimize_name.h"
#include "components/vorlan_about.h"
#include "components/vorlan_splash.h"
#include "components/zv_drop_file.h"
#include "components/zv_file_version.h"

namespace vorlan {
namespace {

// --- Drop target ------------------------------------------------------------------------------

bool SendDrop(QWidget* target, const QStringList& files, QStringList* received) {
  // Puts the file names into the mime data as local-file URLs, then sends a drag-enter and a drop
  // to the target synchronously. The result reports only whether the drag-enter was accepted. The
  // drop is sent either way, so a refused drop is seen through the missing OnDrop signal rather
  // than through this result.
  QMimeData data;
  QList<QUrl> urls;
  // Local-file URLs are the form DroppedFiles turns back into names. The test below shows that a
  // web URL gives an empty list.
  for (const QString& f : files) urls << QUrl::fromLocalFile(f);
  data.setUrls(urls);
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  Q_UNUSED(received);
  return enter.isAccepted();
}

// The events go to the owner widget, not to the TzvDropFile, because AcceptFiles turns on
// acceptDrops of that owner. The three names include a non-.vnb file and a 99-character path (5 +
// 90 + 4). They must all arrive unchanged, in order, in a single OnDrop.
TEST(DropFile, AllDroppedNamesArriveInOneCall) {
  QWidget owner;
  auto* drop = new TzvDropFile(&owner);
  QSignalSpy dropped(drop, &TzvDropFile::OnDrop);
  const QString longName = QStringLiteral("/tmp/") + QString(90, QLatin1Char('n')) + ".vnb";
  const QStringList files{"/tmp/a.vnb", "/tmp/b.txt", longName};

  SendDrop(&owner, files, nullptr);
  EXPECT_EQ(dropped.count(), 0);  // not accepting yet

  drop->AcceptFiles(true);
  EXPECT_TRUE(owner.acceptDrops());
  // Accepting is static, so the setting is shared class-wide. It is switched off again at the end
  // so that it does not carry over into other tests.
  EXPECT_TRUE(TzvDropFile::Accepting());
  EXPECT_TRUE(SendDrop(&owner, files, nullptr));
  ASSERT_EQ(dropped.count(), 1);
  // The first emission's second argument carries the list of names.
  EXPECT_EQ(dropped[0][1].toStringList(), files);

  drop->AcceptFiles(false);
  EXPECT_FALSE(TzvDropFile::Accepting());
}

// DroppedFiles gives an empty list both for plain text and for URLs that are not local files.
TEST(DropFile, DataWithoutFilesIsRefused) {
  QMimeData text;
  text.setText("just text");
  EXPECT_TRUE(TzvDropFile::DroppedFiles(&text).isEmpty());
  QMimeData web;
  web.setUrls({QUrl("https://example.org/x")});
  EXPECT_TRUE(TzvDropFile::DroppedFiles(&web).isEmpty());
}

// --- File version -------------------------------------------------------------------------------

TEST(FileVersion, OwnFileGivesTheBuiltInStringsOthersNone) {
  // The version strings come from whatever file name was last set. The running executable gives
  // the built-in strings, and any other file gives the empty set. The product version must begin
  // with the file version.
  TzvFileVersion version;
  EXPECT_EQ(version.Strings(), TVersionStrings{});  // empty name at creation
  version.SetAppName(QCoreApplication::applicationFilePath());
  EXPECT_EQ(version.Strings(), BuiltInVersionStrings());
  EXPECT_FALSE(version.FileVersion().isEmpty());
  EXPECT_TRUE(version.ProductVersion().startsWith(version.FileVersion()));
  // VORLAN_SOURCE_DIR is joined to the literal by string-literal concatenation, naming a file that
  // exists but carries no built-in strings.
  version.SetAppName(QStringLiteral(VORLAN_SOURCE_DIR "/CMakeLists.txt"));
  EXPECT_EQ(version.Strings(), TVersionStrings{});
}

// --- About box ----------------------------------------------------------------------------------

TEST(AboutBox, DetailsToggleTheHeightAndKeepTheBoxCentred) {
  // The box is created with new and never deleted here. QPointer becomes null only if the box
  // deletes itself once it is closed.
  auto* about = new TVorlan_About;
  QPointer<TVorlan_About> alive(about);
  about->show();
  EXPECT_EQ(about->windowTitle(), QStringLiteral("About"));
  EXPECT_EQ(about->height(), TVorlan_About::kShortHeight);
  EXPECT_EQ(about->DetailsSBtn->text(), QStringLiteral(">>"));
  EXPECT_EQ(about->SpeedButton1->text(), QStringLiteral("Okay"));
  EXPECT_EQ(about->VersionL->text(),
            QStringLiteral("Version ") + BuiltInVersionStrings().FileVersion);
  EXPECT_EQ(about->VerL->text(), QStringLiteral("Version: ") + BuiltInVersionStrings().FileVersion);
  EXPECT_TRUE(about->SizeL->text().startsWith("File Size: "));
  EXPECT_TRUE(about->SizeL->text().endsWith(" bytes"));
  EXPECT_TRUE(about->DateL->text().startsWith("File Date: "));

  // The expected top edge is the centre position for the current height. For example, a 1080-pixel
  // screen and a 400-pixel box give a y of 340.
  const int screenHeight = about->screen()->geometry().height();
  QTest::mouseClick(about->DetailsSBtn, Qt::LeftButton);
  EXPECT_EQ(about->height(), TVorlan_About::kTallHeight);
  EXPECT_EQ(about->DetailsSBtn->text(), QStringLiteral("<<"));
  EXPECT_EQ(about->y(), (screenHeight - TVorlan_About::kTallHeight) / 2);
  QTest::mouseClick(about->DetailsSBtn, Qt::LeftButton);
  EXPECT_EQ(about->height(), TVorlan_About::kShortHeight);
  EXPECT_EQ(about->y(), (screenHeight - TVorlan_About::kShortHeight) / 2);

  QTest::mouseClick(about->SpeedButton1, Qt::LeftButton);
  // Closing queues a deferred delete. Flushing DeferredDelete events now runs it, so the QPointer
  // can be checked at once.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());  // freed when closed
}

TEST(AboutBox, ReleasingEscCloses) {
  auto* about = new TVorlan_About;
  QPointer<TVorlan_About> alive(about);
  about->show();
  // Releasing Esc, not pressing it, is the event sent here, and it alone is enough to close and
  // free the box.
  QTest::keyRelease(about, Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
}

TEST(AboutBox, TheButtonCaptionsStandOutFromTheBlackPanel) {
  auto* about = new TVorlan_About;
  QPointer<TVorlan_About> alive(about);
  about->show();
  // Waits until the window is exposed so that grab() renders the painted box.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(about));
  const QImage shown = about->grab().toImage();
  for (QPushButton* button : {about->SpeedButton1, about->DetailsSBtn}) {
    // The middle of the button, where its caption is drawn (away from any focus frame).
    const QRect caption(button->mapTo(about, QPoint(button->width() / 4, button->height() / 3)),
                        QSize(button->width() / 2, button->height() / 3));
    // Counts pixels brighter than mid-grey inside the middle half of the width and the middle
    // third of the height. For an 80x24 button that is 40x8 = 320 pixels from (20,8). More than 5
    // light pixels means a light caption on the dark panel.
    int light = 0;
    for (int y = caption.top(); y <= caption.bottom(); ++y) {
      for (int x = caption.left(); x <= caption.right(); ++x) {
        if (qGray(shown.pixel(x, y)) > 128) ++light;
      }
    }
    EXPECT_GT(light, 5) << button->text().toStdString();
  }
  about->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
}

// --- Splash -------------------------------------------------------------------------------------

TEST(Splash, TickRules) {
  // A false first argument always gives Nothing. With true, the second argument chooses between
  // showing the main window and closing.
  EXPECT_EQ(SplashTickAction(false, true), TSplashTick::Nothing);
  EXPECT_EQ(SplashTickAction(false, false), TSplashTick::Nothing);
  EXPECT_EQ(SplashTickAction(true, true), TSplashTick::ShowMainWindow);
  EXPECT_EQ(SplashTickAction(true, false), TSplashTick::Close);
}

TEST(Splash, MinimisedStartShowsTheMainWindowThenCloses) {
  QWidget main;
  // The wait cursor is already overridden by construction, before show().
  auto* splash = new TVorlan_Splash;
  QPointer<TVorlan_Splash> alive(splash);
  EXPECT_EQ(splash->size(), QSize(388, 147));
  EXPECT_EQ(splash->Timer1->interval(), 10000);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  splash->show();
  splash->SetPendingMainWindow(&main);
  // The interval is lowered first so that the check below proves the tick puts it back to 10000.
  splash->Timer1->setInterval(1000);
  // Calls the timer slot directly to simulate a tick without waiting ten seconds.
  splash->Timer1Timer();
  EXPECT_TRUE(main.isVisible());
  EXPECT_FALSE(main.windowState() & Qt::WindowMinimized);
  EXPECT_EQ(splash->Timer1->interval(), 10000);
  EXPECT_TRUE(splash->isVisible());
  // ResetCursor clears the override. The final check shows the closing tick does not leave one
  // set.
  splash->ResetCursor();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  splash->Timer1Timer();  // the next tick closes it
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// --- Path shortening ----------------------------------------------------------------------------

TEST(MinimizeName, KeepsRootAndFileNameWhileItCan) {
  // A width far wider than the path returns it unchanged. A width 2 pixels wider than the target
  // text keeps the root marker and the file name, and the result always fits the width. The tiny
  // width only checks that the result fits.
  const QFontMetrics metrics(QApplication::font());
  const QString path = "/home/someone/projects/knowledge/bases/work/Welcome.vnb";
  EXPECT_EQ(MinimizeName(path, metrics, 10000), path);
  const int width = metrics.horizontalAdvance("/.../bases/work/Welcome.vnb") + 2;
  const QString cut = MinimizeName(path, metrics, width);
  EXPECT_TRUE(cut.startsWith("/.../")) << cut.toStdString();
  EXPECT_TRUE(cut.endsWith("/Welcome.vnb")) << cut.toStdString();
  EXPECT_LE(metrics.horizontalAdvance(cut), width);
  const QString tiny = MinimizeName(path, metrics, metrics.horizontalAdvance("/.../Wel...b"));
  EXPECT_LE(metrics.horizontalAdvance(tiny), metrics.horizontalAdvance("/.../Wel...b"));
}

TEST(FormatFileDateTime, HasNoTimeZone) {
  // The formatted text must show the minutes, carry no "UTC" and end without a trailing space.
  const QDateTime t(QDate(2026, 12, 13), QTime(19, 48, 2));
  const QString text = FormatFileDateTime(t);
  EXPECT_TRUE(text.contains("48")) << text.toStdString();
  EXPECT_FALSE(text.contains("UTC")) << text.toStdString();
  EXPECT_FALSE(text.endsWith(' '));
}

}  // namespace
}  // namespace vorlan
