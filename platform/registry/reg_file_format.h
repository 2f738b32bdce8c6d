#pragma once

// The .reg text format as the Windows registry editor exports it. docs/file-format.md
// describes it in full; this header holds its fixed texts and numbers for reader and writer.

#include <QStringView>

namespace vorlan::regfile {

// First line of a file written by us (version 5.00, UTF-16LE with a byte-order mark).
inline constexpr QStringView kHeader5 = u"Windows Registry Editor Version 5.00";
// First line of the older form (8-bit text), read only.
inline constexpr QStringView kHeader4 = u"REGEDIT4";
// Name of the hive's root in key headers: "[HKEY_CURRENT_USER\Software\...]".
inline constexpr QStringView kRootName = u"HKEY_CURRENT_USER";

inline constexpr QStringView kLineEnd = u"\r\n";
inline constexpr unsigned char kUtf16LeBom[] = {0xFF, 0xFE};
inline constexpr unsigned char kUtf8Bom[] = {0xEF, 0xBB, 0xBF};

// Binary data is written as "xx," groups; once a line reaches this many characters (before the
// trailing "\"), it ends with "\" and the data goes on in a line indented by kHexIndent.
inline constexpr int kHexWrapColumn = 77;
inline constexpr QStringView kHexIndent = u"  ";

// Value data prefixes.
inline constexpr QStringView kDwordPrefix = u"dword:";
inline constexpr QStringView kHexPrefix = u"hex:";  // REG_BINARY
// Other types: "hex(" + type in lower-case hexadecimal + "):".

}  // namespace vorlan::regfile
