#pragma once
// Fixed-layout records described once, as a table of their fields: each field's name, its byte
// offset in the record and the member it fills. Decoding, encoding and the layout checks are
// derived from the table, and so is whatever lists a record field by field.
//
//   inline constexpr auto THING_FIELDS = std::tuple{
//       field("count", 0, &Thing::count),          // a number, little-endian
//       field("name", 2, &Thing::name),            // a String[N]
//       reserved(23, &Thing::reserved23)};         // bytes kept as read, never listed
//   static_assert(fieldsTile(THING_FIELDS, Thing::SIZE));

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <utility>

#include "base/bytes.h"
#include "base/ending.h"

namespace cdy {

// How a member type is stored: its size in the record and its little-endian get and put.
template <typename T>
struct FieldCodec;

template <>
struct FieldCodec<uint8_t> {
  static constexpr std::size_t SIZE = 1;
  static void get(ByteSpan b, std::size_t at, uint8_t& v) { v = getU8(b, at); }
  static void put(MutableByteSpan b, std::size_t at, uint8_t v) { putU8(b, at, v); }
};

template <>
struct FieldCodec<int16_t> {
  static constexpr std::size_t SIZE = 2;
  static void get(ByteSpan b, std::size_t at, int16_t& v) { v = getI16(b, at); }
  static void put(MutableByteSpan b, std::size_t at, int16_t v) { putI16(b, at, v); }
};

template <>
struct FieldCodec<int32_t> {
  static constexpr std::size_t SIZE = 4;
  static void get(ByteSpan b, std::size_t at, int32_t& v) { v = getI32(b, at); }
  static void put(MutableByteSpan b, std::size_t at, int32_t v) { putI32(b, at, v); }
};

template <std::size_t N>
struct FieldCodec<PString<N>> {
  static constexpr std::size_t SIZE = PString<N>::ENCODED_SIZE;
  static void get(ByteSpan b, std::size_t at, PString<N>& v) { v.decode(b, at); }
  static void put(MutableByteSpan b, std::size_t at, const PString<N>& v) { v.encode(b, at); }
};

// An array: its elements one after another.
template <typename T, std::size_t N>
struct FieldCodec<std::array<T, N>> {
  static constexpr std::size_t SIZE = N * FieldCodec<T>::SIZE;
  static void get(ByteSpan b, std::size_t at, std::array<T, N>& v) {
    for (std::size_t i = 0; i < N; ++i) FieldCodec<T>::get(b, at + i * FieldCodec<T>::SIZE, v[i]);
  }
  static void put(MutableByteSpan b, std::size_t at, const std::array<T, N>& v) {
    for (std::size_t i = 0; i < N; ++i) FieldCodec<T>::put(b, at + i * FieldCodec<T>::SIZE, v[i]);
  }
};

template <typename Record, typename T>
struct Field {
  using Type = T;
  static constexpr std::size_t SIZE = FieldCodec<T>::SIZE;
  const char* name;  // null for reserved bytes
  std::size_t offset;
  T Record::*member;
};

template <typename Record, typename T>
constexpr Field<Record, T> field(const char* name, std::size_t offset, T Record::*member) {
  return {name, offset, member};
}

// Bytes the module keeps as they were read and never lists.
template <typename Record, typename T>
constexpr Field<Record, T> reserved(std::size_t offset, T Record::*member) {
  return {nullptr, offset, member};
}

template <typename Fields, typename Visitor>
constexpr void forEachField(const Fields& fields, Visitor&& visit) {
  std::apply([&](const auto&... f) { (visit(f), ...); }, fields);
}

// The fields in order, none overlapping the next, the last ending by `size`; with `whole`, each
// also ends exactly where the next begins, the first at 0 and the last at `size`.
template <typename Fields>
constexpr bool fieldsInOrder(const Fields& fields, std::size_t size, bool whole) {
  bool ok = true;
  std::size_t end = 0;
  forEachField(fields, [&](const auto& f) {
    if (f.offset < end || (whole && f.offset != end)) ok = false;
    end = f.offset + f.SIZE;
  });
  return ok && (whole ? end == size : end <= size);
}
template <typename Fields>
constexpr bool fieldsTile(const Fields& fields, std::size_t size) {
  return fieldsInOrder(fields, size, true);
}
template <typename Fields>
constexpr bool fieldsFit(const Fields& fields, std::size_t size) {
  return fieldsInOrder(fields, size, false);
}

// A record from its bytes; fewer than Record::SIZE bytes is the run-time error 100 (read past
// the end). Members the table does not name keep their defaults.
template <typename Record, typename Fields>
Record decodeFields(const Fields& fields, ByteSpan bytes) {
  if (bytes.size() < Record::SIZE) raiseRuntimeError(ERROR_READ_PAST_END);
  Record record;
  forEachField(fields, [&](const auto& f) {
    using Codec = FieldCodec<typename std::decay_t<decltype(f)>::Type>;
    Codec::get(bytes, f.offset, record.*f.member);
  });
  return record;
}

template <typename Record, typename Fields>
void encodeFields(const Fields& fields, const Record& record, MutableByteSpan bytes) {
  forEachField(fields, [&](const auto& f) {
    using Codec = FieldCodec<typename std::decay_t<decltype(f)>::Type>;
    Codec::put(bytes, f.offset, record.*f.member);
  });
}

}  // namespace cdy
