#pragma once

#include <QDateTime>
#include <QString>

class QFontMetrics;

namespace vorlan {

/// A path shortened to fit maxWidth pixels: folders after the first are replaced by "..." from
/// the left until it fits ("/home/.../docs/kb.vnb"); if even "<first>/.../<file>" is too wide
/// the file name itself is cut in the middle with an ellipsis.
QString MinimizeName(const QString& path, const QFontMetrics& metrics, int maxWidth);

/// A file time as the user's short date and long time without time zone ("12/13/26 7:48:02 PM").
QString FormatFileDateTime(const QDateTime& time);

}  // namespace vorlan
