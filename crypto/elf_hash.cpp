/*
 * Computes the PJW/ELF hash over raw bytes. The QString overload hashes the text's UTF-8 encoding
 * through the byte version.
 */
#include "crypto/elf_hash.h"

namespace vorlan {

namespace {
constexpr size_t kMaxHashedLength = 64000;
}

uint32_t ElfHash(std::string_view bytes) {
  // Over-long input gives 0, the same result as empty input.
  if (bytes.size() > kMaxHashedLength) return 0;
  uint32_t h = 0;
  for (unsigned char c : bytes) {
    h = (h << 4) + c;
    const uint32_t g = h & 0xF0000000u;
    // The top nibble is folded into bits 4–7 and then cleared.
    if (g != 0) h ^= g >> 24;
    h &= ~g;
  }
  return h;
}

uint32_t ElfHash(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return ElfHash(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

}  // namespace vorlan
