#pragma once

// The database the storage benchmarks run on: about 10,000 topics (VORLAN_BENCH_TOPICS sets
// another number) of about 5 KB of source-like
// text each, written once per process through the real table code (TTzDbf, TopicTable) into a
// private temporary folder that is removed when the process ends. The content is the same on
// every run: it comes from a fixed-seed generator.

#include <QString>
#include <cstdint>
#include <filesystem>

#include "kb/member_files.h"

namespace vorlan::bench {

struct GeneratedDatabase {
  std::filesystem::path folder;  // the private temporary folder
  QString workingBase;           // folder/<8 hex digits>.vnk: names the member files
  MemberPaths members;
  int recordCount = 0;  // table records: the blank record, the reserved record, the topics
  int topicCount = 0;
  int deletedCount = 0;
  int missingId = 0;         // a free identifier: FindTopicRecord scans the whole table for it
  int firstId = 0;           // the identifier of the first topic record
  int lastId = 0;            // the identifier of the last record
  uint64_t memberBytes = 0;  // all member files together
  double generateSeconds = 0;
};

/// The database, generated on first use. Throws when it cannot be written.
const GeneratedDatabase& Database();

/// A subfolder of the database's temporary folder, created when missing.
std::filesystem::path ScratchFolder(const char* name);

/// Copies the topic table (.dbf and .dbt) to `folder` as topics.dbf and topics.dbt, for other
/// dBase readers to be timed on the same table, and writes the whole database there as the
/// combined file topics.vnb (for timing the program's start). Throws when that fails.
void ExportTable(const std::filesystem::path& folder);

/// Size of a file in bytes.
uint64_t FileSize(const QString& path);

}  // namespace vorlan::bench
