/*
 * Picks the folder for the instance socket. A subfolder of $XDG_RUNTIME_DIR is used when that
 * folder passes IsPrivateRuntimeFolder; otherwise a folder named after the effective uid is used
 * in the temporary folder.
 */
#include "platform/instance/socket_folder.h"

#include <unistd.h>

#include <QDir>

#include "platform/files/private_folder.h"

namespace vorlan {

QString InstanceSocketFolder(QString* error) {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (IsPrivateRuntimeFolder(runtime)) {
    const QString folder = QDir(runtime).filePath(QStringLiteral("Greyhollow"));
    if (EnsurePrivateFolder(folder)) return folder;
  }
  const QString folder =
      QDir(QDir::tempPath()).filePath(QStringLiteral("Greyhollow-%1").arg(::geteuid()));
  if (!EnsurePrivateFolder(folder, error)) return QString();
  return folder;
}

}  // namespace vorlan
