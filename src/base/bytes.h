#pragma once
// Little-endian field access for the fixed-layout record files, and String[N]: a length byte
// followed by N bytes of which the first (length) count. A PString keeps all N+1 bytes as read,
// so the bytes beyond the length survive a read and write unchanged.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/text.h"

namespace cdy {

using ByteSpan = std::span<const uint8_t>;
using MutableByteSpan = std::span<uint8_t>;

inline uint8_t getU8(ByteSpan b, std::size_t at) { return b[at]; }
inline int16_t getI16(ByteSpan b, std::size_t at) {
  return static_cast<int16_t>(static_cast<uint16_t>(b[at] | (b[at + 1] << 8)));
}
inline uint16_t getU16(ByteSpan b, std::size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
inline int32_t getI32(ByteSpan b, std::size_t at) {
  return static_cast<int32_t>(
      static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
      (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24));
}
inline void putU8(MutableByteSpan b, std::size_t at, uint8_t v) { b[at] = v; }
inline void putU16(MutableByteSpan b, std::size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void putI16(MutableByteSpan b, std::size_t at, int16_t v) {
  putU16(b, at, static_cast<uint16_t>(v));
}
inline void putI32(MutableByteSpan b, std::size_t at, int32_t v) {
  auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(u >> (8 * i));
}

template <std::size_t N>
struct PString {
  static_assert(N >= 1 && N <= 255);
  static constexpr std::size_t CAPACITY = N;
  static constexpr std::size_t ENCODED_SIZE = N + 1;

  std::array<uint8_t, N + 1> raw{};

  // The text as stored; a length byte above N (a damaged file) counts as N.
  Text text() const {
    std::size_t len = std::min<std::size_t>(raw[0], N);
    return Text(std::string_view(reinterpret_cast<const char*>(raw.data() + 1), len));
  }
  std::size_t length() const { return std::min<std::size_t>(raw[0], N); }
  // Stores the first N bytes of the text; bytes past its length are left as they were.
  void set(std::string_view s) {
    std::size_t len = std::min(s.size(), N);
    raw[0] = static_cast<uint8_t>(len);
    std::copy_n(reinterpret_cast<const uint8_t*>(s.data()), len, raw.begin() + 1);
  }
  PString& operator=(std::string_view s) {
    set(s);
    return *this;
  }
  void decode(ByteSpan b, std::size_t at) { std::copy_n(b.begin() + at, N + 1, raw.begin()); }
  void encode(MutableByteSpan b, std::size_t at) const {
    std::copy_n(raw.begin(), N + 1, b.begin() + at);
  }
  friend bool operator==(const PString& a, const PString& b) { return a.raw == b.raw; }
};

template <std::size_t N>
void getBytes(ByteSpan b, std::size_t at, std::array<uint8_t, N>& out) {
  std::copy_n(b.begin() + at, N, out.begin());
}
template <std::size_t N>
void putBytes(MutableByteSpan b, std::size_t at, const std::array<uint8_t, N>& in) {
  std::copy_n(in.begin(), N, b.begin() + at);
}

}  // namespace cdy
