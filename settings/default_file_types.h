#pragma once

#include <QString>
#include <span>

namespace vorlan {

/// One row of the default file types: a syntax scheme and its extensions (";"-separated, upper
/// case, possibly empty).
struct DefaultFileType {
  const char* scheme;
  const char* extensions;
};

/// The 30 rows of the default file types, row 0 first.
std::span<const DefaultFileType> DefaultFileTypes();

/// One entry of the file open dialog's filter: its name and its mask.
struct FileDialogFilterEntry {
  const char* name;
  const char* mask;
};

/// The nine entries of the file open dialog's filter.
std::span<const FileDialogFilterEntry> FileDialogFilterEntries();

}  // namespace vorlan
