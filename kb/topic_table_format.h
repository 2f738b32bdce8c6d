#pragma once

// The topic table's schema: field names and widths, identifier ranges and the reserved record.
// Every reader and writer of topic tables uses these values; docs/file-format.md
// describes them in prose.

#include <QString>
#include <QStringList>

namespace vorlan::topic_table {

// Field names as the program addresses them (the engine compares names ignoring case).
inline const QString kTopicId = QStringLiteral("TOPIC_ID");
inline const QString kTopicStr = QStringLiteral("TOPIC_STR");
inline const QString kKeywords = QStringLiteral("KEYWORDS");
inline const QString kTopicMemo = QStringLiteral("TOPIC_MEMO");
inline const QString kSyntax = QStringLiteral("SYNTAX");
inline const QString kDeleted = QStringLiteral("DELETED");
inline const QString kDelDate = QStringLiteral("DEL_DATE");

// Widths of the character fields, in stored (UTF-8) bytes.
constexpr int kTopicStrWidth = 254;
constexpr int kKeywordsWidth = 254;
constexpr int kSyntaxWidth = 30;

/// The field list a missing table is created from, in field order, declared in lower case as
/// "name, type, width, decimals".
inline QStringList FieldListLines() {
  return {
      QStringLiteral("topic_id, N, 20, 0"),  QStringLiteral("topic_str, C, 254, 0"),
      QStringLiteral("keywords, C, 254, 0"), QStringLiteral("topic_memo, M, 10, 0"),
      QStringLiteral("syntax, C, 30, 0"),    QStringLiteral("deleted, L, 1, 0"),
      QStringLiteral("del_date, D, 8, 0"),
  };
}

// Identifiers. Read and write operations accept kMinId..kMaxId; NewTopicId hands out
// kFirstTopicId..kMaxId; kReservedId marks the reserved record.
constexpr int kMinId = 0;
constexpr int kMaxId = 10000;
constexpr int kFirstTopicId = 5;
constexpr int kReservedId = 1;

/// Number of free identifiers one scan of the table puts into the cache.
constexpr int kIdCacheSize = 24;

/// Read-ahead buffer used during whole-table scans, in bytes.
constexpr int kScanReadAhead = 45000;

/// Attempts to take the table file lock beyond the first.
constexpr int kLockRetries = 20;

// The reserved record: TOPIC_STR and KEYWORDS hold kReservedText; the memo holds four lines,
// a single blank, kReservedNotice, kReservedRights, a single blank. The two middle lines mark a
// table as a Vorlan knowledge base.
inline const QString kReservedText = QStringLiteral("Record reserved for future use - Vorlan");
inline const QString kReservedNotice = QStringLiteral("This file is a Vorlan knowledge base.");
inline const QString kReservedRights =
    QStringLiteral("Copyright (c) Greyhollow. All rights reserved.");

inline QStringList ReservedMemoLines() {
  return {QStringLiteral(" "), kReservedNotice, kReservedRights, QStringLiteral(" ")};
}

/// Memo lines are stored joined by this separator.
inline const QString kMemoLineBreak = QStringLiteral("\r\n");

/// Deletion dates cross the engine interface in this form.
inline const QString kDeletionDateFormat = QStringLiteral("MM/dd/yyyy");

}  // namespace vorlan::topic_table
