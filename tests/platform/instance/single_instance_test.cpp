/*
 * Tests the single-instance rule in two ways: by running the probe program as separate processes,
 * and by using instances inside the test process. Every test points XDG_RUNTIME_DIR at its own
 * temporary folder, so the socket for a name lives under a fixed subfolder there. The tests cover
 * hand-over to a running copy, names that differ only in case, replacement of a dead copy's
 * socket, file permissions, the message that triggers a restore, and the dropping of stalled
 * clients.
 */
#include "platform/instance/single_instance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>

namespace vorlan {
namespace {

// QSignalSpy waits and local sockets need a QCoreApplication, so one is made when none exists yet.
// QCoreApplication keeps references to argc and argv, so they are members that live as long as the
// application object.
class CoreApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!QCoreApplication::instance()) app_ = std::make_unique<QCoreApplication>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[16] = "instance_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QCoreApplication> app_;
};

// The environment is registered during static initialization, and gtest takes ownership of the
// pointer.
[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new CoreApplicationEnvironment);

// Every test gets its own private runtime folder, so the sockets of tests never meet.
class SingleInstanceTest : public ::testing::Test {
 protected:
  SingleInstanceTest() : saved_(qgetenv("XDG_RUNTIME_DIR")) {
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
  }
  // Probes still running are killed before the variable is restored, so none outlives the test's
  // runtime folder.
  ~SingleInstanceTest() override {
    for (auto& p : processes_) {
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(5000);
      }
    }
    if (saved_.isNull()) {
      qunsetenv("XDG_RUNTIME_DIR");
    } else {
      qputenv("XDG_RUNTIME_DIR", saved_);
    }
  }

  // Starts the probe and waits for its first line.
  QProcess* Start(const QString& name, QString* firstLine) {
    processes_.push_back(std::make_unique<QProcess>());
    QProcess* p = processes_.back().get();
    p->start(QStringLiteral(VORLAN_INSTANCE_PROBE), {name});
    EXPECT_TRUE(p->waitForStarted(10000));
    // Waits until a whole line can be read, or until a wait of 10 seconds passes with no new
    // output. On a timeout readLine gives whatever is there, so the caller's check fails instead
    // of hanging.
    while (!p->canReadLine() && p->waitForReadyRead(10000)) {
    }
    *firstLine = QString::fromLocal8Bit(p->readLine()).trimmed();
    return p;
  }

  QString SocketPath(const QString& name) const {
    // Mirrors where the instance puts its socket, so tests can inspect the socket file directly.
    return runtime_.path() + QStringLiteral("/Greyhollow/") + TSingleInstance::SocketFileName(name);
  }

  QTemporaryDir runtime_;
  QByteArray saved_;
  std::vector<std::unique_ptr<QProcess>> processes_;
};

// The first probe is still waiting when the second hands over. After its "listening" line, its
// remaining output must be exactly "restore", followed by exit code 0.
TEST_F(SingleInstanceTest, SecondCopyHandsOverAndFirstRestores) {
  QString line;
  QProcess* first = Start(QStringLiteral("vorlan"), &line);
  ASSERT_EQ(line, QStringLiteral("listening"));

  QProcess* second = Start(QStringLiteral("vorlan"), &line);
  EXPECT_EQ(line, QStringLiteral("handed-over"));
  ASSERT_TRUE(second->waitForFinished(10000));
  EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second->exitCode(), 0);

  ASSERT_TRUE(first->waitForFinished(10000));
  EXPECT_EQ(QString::fromLocal8Bit(first->readAll()).trimmed(), QStringLiteral("restore"));
  EXPECT_EQ(first->exitCode(), 0);
}

TEST_F(SingleInstanceTest, CopyUnderAnotherNameRunsAlongside) {
  QString line;
  Start(QStringLiteral("vorlan"), &line);
  ASSERT_EQ(line, QStringLiteral("listening"));
  Start(QStringLiteral("VORLAN"), &line);  // names keep their case
  EXPECT_EQ(line, QStringLiteral("listening"));
}

// A killed process cannot remove its socket, so the file is left behind. The next copy must
// replace it and listen, and the third copy reaching it proves the new socket works.
TEST_F(SingleInstanceTest, SocketOfACopyThatDiedIsReplaced) {
  QString line;
  QProcess* dead = Start(QStringLiteral("vorlan"), &line);
  ASSERT_EQ(line, QStringLiteral("listening"));
  dead->kill();  // no chance to remove its socket
  ASSERT_TRUE(dead->waitForFinished(10000));
  ASSERT_TRUE(QFileInfo::exists(SocketPath(QStringLiteral("vorlan"))));

  Start(QStringLiteral("vorlan"), &line);
  EXPECT_EQ(line, QStringLiteral("listening"));
  Start(QStringLiteral("vorlan"), &line);
  EXPECT_EQ(line, QStringLiteral("handed-over"));
}

// The folder must be mode 0700, and the socket file must be a socket with no group or other
// permission bits.
TEST_F(SingleInstanceTest, SocketAndFolderAreTheUsersAlone) {
  QString line;
  Start(QStringLiteral("vorlan"), &line);
  ASSERT_EQ(line, QStringLiteral("listening"));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(runtime_.path() + "/Greyhollow").constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(QFile::encodeName(SocketPath(QStringLiteral("vorlan"))).constData(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 077, 0u);
}

// Each of the three messages is sent on its own connection, and exactly one of them restores.
// Events are pumped up to 20 times, then the spy waits 200 ms, so the server gets time to read
// each message.
TEST_F(SingleInstanceTest, OnlyTheRestoreMessageRestores) {
  TSingleInstance instance(QStringLiteral("inproc"));
  ASSERT_FALSE(instance.TryHandOver());
  ASSERT_TRUE(instance.IsListening()) << instance.ErrorString().toStdString();
  QSignalSpy restored(&instance, &TSingleInstance::RestoreRequested);

  for (const char* message : {"HELLO", "VORLAN_APP_QXMX", "VORLAN_APP_QXM"}) {
    QLocalSocket socket;
    socket.connectToServer(instance.ServerName());
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write(message);
    socket.waitForBytesWritten(5000);
    socket.disconnectFromServer();
    for (int i = 0; i < 20 && restored.isEmpty(); ++i) QCoreApplication::processEvents();
    restored.wait(200);
  }
  EXPECT_EQ(restored.count(), 1);
}

// A client that connects and then sends nothing, or only the start of the message, is dropped
// once the client timeout has passed; it restores nothing and a real copy still gets through.
class StalledClient : public SingleInstanceTest,
                      public ::testing::WithParamInterface<const char*> {};

// With a 50 ms client timeout, a client that sends nothing or only a prefix must be disconnected
// by the server without a restore. A later instance must still hand over, which shows the stalled
// client did not block the listener.
TEST_P(StalledClient, IsDroppedWhenTheTimeIsUp) {
  TSingleInstance instance(QStringLiteral("stalled"));
  instance.SetClientTimeout(std::chrono::milliseconds(50));
  ASSERT_FALSE(instance.TryHandOver());
  ASSERT_TRUE(instance.IsListening()) << instance.ErrorString().toStdString();
  QSignalSpy restored(&instance, &TSingleInstance::RestoreRequested);

  QLocalSocket client;
  QSignalSpy dropped(&client, &QLocalSocket::disconnected);
  client.connectToServer(instance.ServerName());
  ASSERT_TRUE(client.waitForConnected(5000));
  const QByteArray sent(GetParam());
  if (!sent.isEmpty()) {
    client.write(sent);
    ASSERT_TRUE(client.waitForBytesWritten(5000));
  }
  EXPECT_TRUE(dropped.wait(10000)) << "the running copy still holds the client";
  EXPECT_EQ(restored.count(), 0);

  TSingleInstance later(QStringLiteral("stalled"));
  EXPECT_TRUE(later.TryHandOver());
  EXPECT_TRUE(restored.wait(5000));
}

INSTANTIATE_TEST_SUITE_P(Messages, StalledClient,
                         ::testing::Values("", "VORLAN_", "VORLAN_APP_QX"));

// Both objects share one name within one process. The second hands over, and the first object's
// restore signal only arrives while the spy runs the event loop.
TEST_F(SingleInstanceTest, SecondObjectInTheSameProcessHandsOver) {
  TSingleInstance first(QStringLiteral("twice"));
  ASSERT_FALSE(first.TryHandOver());
  QSignalSpy restored(&first, &TSingleInstance::RestoreRequested);
  // The hand-over blocks until the message is written; the first object reads it later.
  TSingleInstance second(QStringLiteral("twice"));
  EXPECT_TRUE(second.TryHandOver());
  EXPECT_TRUE(restored.wait(5000));
}

}  // namespace
}  // namespace vorlan
