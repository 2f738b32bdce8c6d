#pragma once

// Little-endian integers and doubles in byte buffers, as the dBase files and the settings records
// store them. Every accessor takes a pointer to the field; the caller checks that the field lies
// inside the buffer (the record layouts fix the sizes). Each accessor takes char or uint8_t
// buffers alike.

#include <concepts>
#include <cstdint>
#include <cstring>

namespace vorlan::le {

template <typename Byte>
concept ByteType = std::same_as<Byte, char> || std::same_as<Byte, uint8_t>;

template <ByteType Byte>
inline uint16_t GetU16(const Byte* p) {
  const auto* b = reinterpret_cast<const uint8_t*>(p);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

template <ByteType Byte>
inline uint32_t GetU32(const Byte* p) {
  const auto* b = reinterpret_cast<const uint8_t*>(p);
  return uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
}

template <ByteType Byte>
inline int32_t GetI32(const Byte* p) {
  return static_cast<int32_t>(GetU32(p));
}

template <ByteType Byte>
inline double GetF64(const Byte* p) {
  const auto* b = reinterpret_cast<const uint8_t*>(p);
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[i];
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

template <ByteType Byte>
inline void PutU16(Byte* p, uint16_t v) {
  p[0] = static_cast<Byte>(v & 0xFF);
  p[1] = static_cast<Byte>(v >> 8);
}

template <ByteType Byte>
inline void PutU32(Byte* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<Byte>((v >> (8 * i)) & 0xFF);
}

template <ByteType Byte>
inline void PutI32(Byte* p, int32_t v) {
  PutU32(p, static_cast<uint32_t>(v));
}

template <ByteType Byte>
inline void PutF64(Byte* p, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<Byte>((bits >> (8 * i)) & 0xFF);
}

}  // namespace vorlan::le
