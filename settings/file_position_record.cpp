/*
 * Packs a file's bookmarks, line count, caret and save time into a little-endian byte record. Also
 * converts local date-times to and from fractional day numbers counted from DayZero.
 */
#include "settings/file_position_record.h"

#include <algorithm>
#include <cmath>

#include "platform/files/little_endian.h"

namespace vorlan {

namespace {

using namespace fileposition;

constexpr double kMsPerDay = 86400000.0;

QDate DayZero() { return QDate(1899, 12, 30); }

}  // namespace

FilePositionBytes EncodeFilePosition(const FilePositionRecord& record) {
  FilePositionBytes bytes{};
  uint8_t* p = bytes.data();
  for (int i = 0; i < kBookmarkCount; ++i) le::PutI32(p + kBookmarks + 4 * i, record.bookmarks[i]);
  le::PutI32(p + kLineCount, record.lineCount);
  le::PutI32(p + kCaretLine, record.caretLine);
  le::PutI32(p + kCaretColumn, record.caretColumn);
  le::PutF64(p + kSavedAt, record.savedAt);
  return bytes;
}

FilePositionRecord DecodeFilePosition(const FilePositionBytes& bytes) {
  FilePositionRecord record;
  const uint8_t* p = bytes.data();
  for (int i = 0; i < kBookmarkCount; ++i) record.bookmarks[i] = le::GetI32(p + kBookmarks + 4 * i);
  record.lineCount = le::GetI32(p + kLineCount);
  record.caretLine = le::GetI32(p + kCaretLine);
  record.caretColumn = le::GetI32(p + kCaretColumn);
  record.savedAt = le::GetF64(p + kSavedAt);
  return record;
}

// Whole days since DayZero plus the local time of day as a fraction: two days after DayZero at
// 18:00 gives 2 + 64,800,000 / 86,400,000 = 2.75.
double ToDayNumber(const QDateTime& localTime) {
  const QDateTime local = localTime.toLocalTime();
  return static_cast<double>(DayZero().daysTo(local.date())) +
         local.time().msecsSinceStartOfDay() / kMsPerDay;
}

// Returns a null QDateTime for non-finite values or values beyond ±3,000,000 days. The fraction is
// rounded to milliseconds and capped at 86,399,999, so rounding can't spill into the next day. For
// example, -0.25 floors to -1 and gives 18:00 on the day before DayZero.
QDateTime FromDayNumber(double days) {
  if (!std::isfinite(days) || std::fabs(days) > 3.0e6) return QDateTime();
  const double whole = std::floor(days);
  const int ms = static_cast<int>(std::lround((days - whole) * kMsPerDay));
  return QDateTime(DayZero().addDays(static_cast<qint64>(whole)), QTime(0, 0))
      .addMSecs(std::min(ms, static_cast<int>(kMsPerDay) - 1));
}

}  // namespace vorlan
