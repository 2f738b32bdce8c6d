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

/// One row of the converted languages' file types (settings/converted_file_types.inc, written by
/// vorlan-convert-languages): a scheme, its extensions (".rs;.rs.in", lower case) and whole file
/// names ("Makefile;GNUmakefile"), each claimed by one row only.
struct ConvertedFileType {
  const char* scheme;
  const char* extensions;
  const char* fileNames;
};

std::span<const ConvertedFileType> ConvertedFileTypes();

/// One entry of the file open dialog's filter: its name and its mask.
struct FileDialogFilterEntry {
  const char* name;
  const char* mask;
};

/// The nine entries of the file open dialog's filter.
std::span<const FileDialogFilterEntry> FileDialogFilterEntries();

}  // namespace vorlan
