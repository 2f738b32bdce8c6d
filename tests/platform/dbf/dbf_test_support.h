#pragma once

// Helpers shared by the table engine tests: a fresh folder per test, the topic table's field
// list, raw file access and running /usr/bin/python3.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <functional>

#include "platform/dbf/tz_dbf.h"

namespace vorlan::dbf_test {

inline std::vector<DbfField> TopicFields() {
  return ParseFieldList({"topic_id, N, 20, 0", "topic_str, C, 254, 0", "keywords, C, 254, 0",
                         "topic_memo, M, 10, 0", "syntax, C, 30, 0", "deleted, L, 1, 0",
                         "del_date, D, 8, 0"});
}

inline QByteArray ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

inline void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

/// Runs `body` in a child process (a real second process, with its own descriptors, locks and
/// mappings) and returns its result (0..255), or -1 when it crashed.
inline int InChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    int result = 250;
    try {
      result = body();
    } catch (...) {
      result = 251;
    }
    _exit(result);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

inline qint64 FileSize(const QString& path) { return QFile(path).size(); }

class DbfTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir_.filePath(name); }

  /// Opens (creating) a topic table at `name` in this test's folder.
  void OpenTopicTable(TTzDbf& table, const QString& name = QStringLiteral("topics.dbf"),
                      bool exclusive = false, uint8_t languageDriver = kUtf8LanguageDriver) {
    table.SetFileName(Path(name));
    table.SetDbfFields(TopicFields());
    table.SetExclusive(exclusive);
    table.SetAutoFixRecCount(true);
    table.Open(languageDriver);
  }

  static void AppendTopic(TTzDbf& table, int id, const QString& name, const QString& memo) {
    table.ClearRecord();
    table.SetField("TOPIC_ID", QString::number(id));
    table.SetField("TOPIC_STR", name);
    table.SetMField("TOPIC_MEMO", memo);
    table.AppendRec();
    table.CommitDbf();
  }

  QTemporaryDir dir_;
};

struct PythonResult {
  bool ran = false;
  int exitCode = -1;
  QString output;
};

/// True when /usr/bin/python3 can import `module`.
inline bool PythonHasModule(const QString& module) {
  QProcess process;
  process.start(QStringLiteral("/usr/bin/python3"), {"-c", "import " + module});
  return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}

/// Runs a Python script with arguments; output is standard output decoded as UTF-8.
inline PythonResult RunPython(const QString& script, const QStringList& args) {
  QProcess process;
  process.start(QStringLiteral("/usr/bin/python3"), QStringList{"-c", script} + args);
  PythonResult result;
  result.ran = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit;
  result.exitCode = process.exitCode();
  result.output = QString::fromUtf8(process.readAllStandardOutput());
  if (result.exitCode != 0) result.output += QString::fromUtf8(process.readAllStandardError());
  return result;
}

}  // namespace vorlan::dbf_test
