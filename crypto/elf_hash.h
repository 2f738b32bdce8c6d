#pragma once

#include <QString>
#include <cstdint>
#include <string_view>

namespace vorlan {

/// The ELF (PJW) string hash over 8-bit character codes. The top four bits of the result are
/// always zero. A text longer than 64,000 bytes hashes to 0.
uint32_t ElfHash(std::string_view bytes);

/// ElfHash over the UTF-8 bytes of a text (how every new password and folder path is hashed).
uint32_t ElfHash(const QString& text);

}  // namespace vorlan
