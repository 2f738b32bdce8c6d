/*
 * Implements the default host's error report: caption and text are written to standard error in
 * the local 8-bit encoding.
 */
#include "kb/topic_table_host.h"

#include <cstdio>

namespace vorlan {

void TopicTableHost::ShowError(const QString& caption, const QString& text) {
  std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(),
               text.toLocal8Bit().constData());
}

}  // namespace vorlan
