// A second process for tests of what processes share: it owns a working folder, holds a
// database's writer lock, or is in the middle of a save, and stays so until its standard input
// closes or it is killed.
//
//   vorlan_file_holder folder PARENT [FILE...]   own a subfolder of PARENT, with FILEs in it
//   vorlan_file_holder lock FILE                  hold the writer lock of FILE
//   vorlan_file_holder save TARGET                start replacing TARGET, never finish
//
// Prints one line ("ready" and, for folder, the subfolder's path) once it holds what it holds.

#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <memory>
#include <optional>

#include "platform/files/owned_folder.h"
#include "platform/files/safe_file.h"
#include "platform/files/writer_lock.h"

int main(int argc, char* argv[]) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: vorlan_file_holder folder|lock|save PATH [FILE...]\n");
    return 2;
  }
  const QString mode = QString::fromLocal8Bit(argv[1]);
  const QString path = QString::fromLocal8Bit(argv[2]);
  std::unique_ptr<vorlan::OwnedFolder> folder;
  std::unique_ptr<vorlan::WriterLock> lock;
  std::optional<vorlan::SafeFileWriter> writer;
  QString said = QStringLiteral("ready");
  QString error;
  if (mode == QLatin1String("folder")) {
    folder = vorlan::OwnedFolder::Create(path, &error);
    if (!folder) {
      std::fprintf(stderr, "%s\n", qPrintable(error));
      return 1;
    }
    for (int i = 3; i < argc; ++i) {
      QFile file(folder->Path() + QString::fromLocal8Bit(argv[i]));
      if (!file.open(QIODevice::WriteOnly) || file.write("member") != 6) return 1;
    }
    said += QLatin1Char(' ') + folder->Path();
  } else if (mode == QLatin1String("lock")) {
    if (vorlan::WriterLock::Acquire(path, 0, lock, &error) !=
        vorlan::WriterLock::Outcome::kLocked) {
      std::fprintf(stderr, "%s\n", qPrintable(error));
      return 1;
    }
  } else if (mode == QLatin1String("save")) {
    writer.emplace(path);
    const uint8_t bytes[] = {'h', 'a', 'l', 'f'};
    if (!writer->Open() || !writer->Append(bytes)) {
      std::fprintf(stderr, "%s\n", qPrintable(writer->error()));
      return 1;
    }
  } else {
    return 2;
  }
  std::printf("%s\n", qPrintable(said));
  std::fflush(stdout);
  while (std::fgetc(stdin) != EOF) {
  }
  return 0;
}
