/*
 * Reads and writes 16- and 32-bit little-endian values one byte at a time, so the result depends
 * neither on the host's byte order nor on alignment.
 */
#pragma once

// Little-endian integers of the dBase files. Callers check bounds before calling.

#include <cstdint>

namespace vorlan::dbf {

inline uint16_t GetU16(const char* p) {
  // Bytes are read as unsigned, so a byte of 0x80 or above is not sign-extended into the higher
  // bits.
  const auto* b = reinterpret_cast<const uint8_t*>(p);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

inline uint32_t GetU32(const char* p) {
  const auto* b = reinterpret_cast<const uint8_t*>(p);
  return uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
}

inline void PutU16(char* p, uint16_t v) {
  p[0] = static_cast<char>(v & 0xFF);
  p[1] = static_cast<char>(v >> 8);
}

inline void PutU32(char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace vorlan::dbf
