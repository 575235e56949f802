// Records put together without the library's help, for tests that play the peer.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace support {

using Bytes = std::string;

// The span only points into `bytes`, so the string must outlive it; a temporary lasts until the
// end of the full expression.
inline std::span<std::byte const> asSpan(Bytes const& bytes) {
   return std::as_bytes(std::span(bytes));
}
inline Bytes asBytes(std::span<std::byte const> span) {
   return {reinterpret_cast<char const*>(span.data()), span.size()};
}

// Writes the low `width` bytes, highest first, and drops higher ones: 258 at width 4 gives 0, 0,
// 1, 2. Width must not exceed 8, or the shift is undefined.
inline Bytes bigEndian(std::uint64_t value, int width) {
   Bytes bytes;
   while (width-- > 0) bytes += static_cast<char>(value >> (8 * width));
   return bytes;
}
inline Bytes u8(unsigned value) { return bigEndian(value, 1); }
inline Bytes u16(unsigned value) { return bigEndian(value, 2); }
inline Bytes u32(std::uint32_t value) { return bigEndian(value, 4); }
inline Bytes id(std::uint64_t value) { return bigEndian(value, 8); }
inline Bytes text(Bytes const& value) { return u32(value.size()) + value; }

// The leading length counts `body` alone: an empty body gives length 0, yet 28 bytes in all.
inline Bytes record(std::uint64_t entity, int attribute, Bytes const& body = {}) {
   return u32(body.size()) + id(entity) + u32(attribute) + u8(1) + u32(0) + u32(0) + u8(0) + u8(1) +
          body + u8(3);
}

// `arguments` must already be encoded. The type gets two lengths: a one-letter name has 5 outside,
// 1 inside.
inline Bytes orphan(Bytes const& type, Bytes const& arguments, std::uint64_t entity) {
   return record(1, 136,
                 u8(1) + text(text(type)) + u8(3) + text(arguments) + u8(4) + text(id(entity)));
}

inline Bytes piece(std::uint32_t total, std::uint32_t offset, Bytes const& bytes) {
   return u32(total) + u32(offset) + bytes;
}

// The collection's number goes in the 9-byte body, since the attribute field holds 137.
inline Bytes marker(std::uint64_t entity, int collection, unsigned type) {
   return record(entity, 137, u32(collection) + u8(type) + u32(0));
}

// The first id of the reader's range.
inline constexpr std::uint64_t readersId = 0x8000000000000003;

}  // namespace support
