#include "app/start_options.h"

namespace vorlan {

TStartOptions ParseStartOptions(const QStringList& arguments) {
  TStartOptions options;
  for (const QString& argument : arguments) {
    if (argument == QLatin1String("--minimized") || argument == QLatin1String("-iconic")) {
      options.minimised = true;
    } else {
      options.arguments << argument;
    }
  }
  return options;
}

}  // namespace vorlan
