#pragma once

#include <QString>
#include <vector>

namespace vorlan {

/// Marks attached to the lines of a tool list.
inline constexpr int kToolNotSaved = 0;  // never saved
inline constexpr int kToolLoaded = 1;    // read from the registry
inline constexpr int kToolChanged = 2;   // entered or changed in the tool dialog

inline constexpr int kMaxToolNameLength = 41;
inline constexpr int kMaxToolFieldLength = 258;

/// One external tool.
struct ToolRecord {
  QString name;
  QString fileName;
  QString workDir;
  QString params;
  int mark = kToolNotSaved;
  /// Opt-in: "$(FilePath)" and the other placeholders of tools/tool_runner.h are replaced in
  /// the parameters when the tool runs. Stored only when set, so older tools never see it.
  bool placeholders = false;

  friend bool operator==(const ToolRecord&, const ToolRecord&) = default;
};

/// One line of the in-memory tool list with its attached mark. The line is
/// name "=" name TAB file TAB folder TAB parameters TAB mark; the part before "=" is its key.
struct ToolLine {
  QString text;
  int mark = kToolNotSaved;
  bool placeholders = false;  // attached like the mark; see ToolRecord
};

using ToolList = std::vector<ToolLine>;

/// Builds the line of a tool (its name cut to 41 characters).
QString ToolLineText(const ToolRecord& tool);

/// Reads line index into tool: the text after the "=" is split at TABs into name, file name,
/// working folder and parameters (a field counts only when a TAB ends it; a field of 258 or more
/// characters stops the split, leaving it and the following fields empty); the mark comes from
/// the line. False when index is outside the list or nothing follows the "=".
bool ParseToolLine(const ToolList& list, int index, ToolRecord& tool);

/// Replaces line index with the tool's line and mark, or appends it when index is outside.
void SetToolLine(ToolList& list, int index, const ToolRecord& tool);

}  // namespace vorlan
