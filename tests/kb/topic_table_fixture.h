#pragma once

// A fresh topic table in a temporary folder for each test, with a host that records errors.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <stdexcept>
#include <vector>

#include "kb/topic_table.h"
#include "kb/topic_table_open.h"

namespace vorlan {

class RecordingHost : public TopicTableHost {
 public:
  void ShowError(const QString& caption, const QString& text) override {
    errors.push_back(caption + ": " + text);
  }
  std::vector<QString> errors;
};

class TopicTableFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath("ABCD1234.dbf");
    ConfigureTopicTable(dbf, path);
    dbf.Open();
    topics.SetLockRetryPause(std::chrono::milliseconds(0));
  }

  /// Appends a topic with the given identifier and returns its record number.
  int AddTopic(int id, const QString& name, const QString& keywords = QString(),
               const QStringList& lines = {}) {
    EXPECT_TRUE(topics.WriteTopic(-1, id, name, keywords, QStringLiteral("C++"), lines));
    return dbf.RecordCount();
  }

  QTemporaryDir dir;
  QString path;
  TTzDbf dbf;
  RecordingHost host;
  TopicTable topics{dbf, &host};
};

/// Runs `body` on the topic table at `path` in a child process (a real second process with its
/// own descriptors and mappings) and returns true when it returned true.
template <typename Body>
bool InOtherProcess(const QString& path, Body body) {
  const pid_t pid = fork();
  if (pid == 0) {
    bool ok = false;
    try {
      TTzDbf other;
      ConfigureTopicTable(other, path);
      other.Open();
      TopicTable otherTopics(other);
      ok = body(otherTopics);
    } catch (...) {
    }
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

/// Runs `hold` in a child process that keeps the table open until the returned guard ends.
class OtherProcess {
 public:
  template <typename Hold>
  OtherProcess(const QString& path, Hold hold) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(release_) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release_[1]);
      TTzDbf other;
      ConfigureTopicTable(other, path);
      char ok = 0;
      try {
        other.Open();
        ok = hold(other) ? 1 : 0;
      } catch (...) {
      }
      if (write(ready[1], &ok, 1) != 1) _exit(2);
      char byte;
      while (read(release_[0], &byte, 1) > 0) {
      }
      _exit(0);
    }
    close(ready[1]);
    close(release_[0]);
    char ok = 0;
    held_ = read(ready[0], &ok, 1) == 1 && ok == 1;
    close(ready[0]);
  }
  ~OtherProcess() { Release(); }
  bool held() const { return held_; }
  void Release() {
    if (pid_ <= 0) return;
    close(release_[1]);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
  int release_[2] = {-1, -1};
  bool held_ = false;
};

}  // namespace vorlan
