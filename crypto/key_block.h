#pragma once

// The key block: 32 bytes that record a password key in the combined file's trailer. Four
// fixed positions hold the key's four bytes; the other 28 bytes are filler computed from the
// key, so a block checks itself (see cipher_constants.h for the positions and constants).

#include <array>
#include <cstdint>
#include <span>

#include "crypto/cipher_constants.h"

namespace vorlan {

using KeyBlock = std::array<uint8_t, cipher::kKeyBlockSize>;

/// The key block of `key` (key 0, "no password", has one too).
KeyBlock BuildKeyBlock(uint32_t key);

/// The key stored in a block's four key positions. Does not check the filler.
uint32_t KeyFromBlock(std::span<const uint8_t, cipher::kKeyBlockSize> block);

/// True when `block` is exactly BuildKeyBlock(KeyFromBlock(block)).
bool KeyBlockValid(std::span<const uint8_t, cipher::kKeyBlockSize> block);

}  // namespace vorlan
