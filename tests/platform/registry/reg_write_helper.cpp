// Usage: vorlan_reg_write_helper FILE PREFIX COUNT
// Sets COUNT values PREFIX0, PREFIX1, ... (each its own read-modify-write of FILE) in the key
// "Software\Test" and also adds its number to the list value "All", so that a lost update
// shows as a missing value or a short list.
#include <QString>
#include <cstdio>
#include <exception>
#include <memory>

#include "platform/registry/reg_file_hive.h"
#include "platform/registry/registry.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s FILE PREFIX COUNT\n", argv[0]);
    return 2;
  }
  const QString file = QString::fromLocal8Bit(argv[1]);
  const QString prefix = QString::fromLocal8Bit(argv[2]);
  const int count = QString::fromLocal8Bit(argv[3]).toInt();
  try {
    for (int i = 0; i < count; ++i) {
      vorlan::Registry reg(std::make_unique<vorlan::RegFileHive>(file));
      reg.OpenKey(QStringLiteral("Software\\Test"), true);
      reg.WriteInteger(prefix + QString::number(i), i);
      reg.WriteString(QStringLiteral("All"),
                      reg.ReadString(QStringLiteral("All")) + prefix + QString::number(i) + u';');
      reg.Close();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
