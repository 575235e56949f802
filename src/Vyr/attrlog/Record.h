// The vocabulary of the attribute log: entity ids, record headers, byte order, and what can go
// wrong. docs/wire-format.md has the bytes.
#pragma once

#include <bit>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Vyr/core/AttributeId.h"
#include "Vyr/core/Exception.h"

namespace Vyr {

// What one connection calls an entity.
class VYR_API EntityId {
 public:
   constexpr EntityId() = default;
   constexpr explicit EntityId(std::uint64_t value) : value_(value) {}

   // What the header of an orphan creation record carries.
   static constexpr EntityId orphanHeader() { return EntityId(1); }

   constexpr std::uint64_t value() const { return value_; }
   constexpr std::uint32_t lowWord() const { return static_cast<std::uint32_t>(value_); }
   constexpr std::uint32_t highWord() const { return static_cast<std::uint32_t>(value_ >> 32); }
   constexpr bool isNull() const { return value_ == 0; }
   constexpr bool isReserved() const { return isNull() || *this == orphanHeader(); }
   // An odd id stands by itself; an even one means something only below its parent's.
   constexpr bool isOdd() const { return value_ % 2 != 0; }

   constexpr auto operator<=>(EntityId const&) const = default;

 private:
   std::uint64_t value_ = 0;
};

// A type, by its full name.
class VYR_API TypeId {
 public:
   explicit TypeId(String8 fullName) : fullName_(std::move(fullName)) {}

   String8 const& fullName() const { return fullName_; }

 private:
   String8 fullName_;
};

class VYR_API AttrLogException : public Exception {
   using Exception::Exception;
};

// A record that cannot be written or read as it stands. Nothing of it has been sent or applied.
class VYR_API AttrLogRecordException : public AttrLogException {
   using AttrLogException::AttrLogException;
};

// Bytes that are not a record. Nothing behind them can be trusted.
class VYR_API AttrLogFramingException : public AttrLogException {
   using AttrLogException::AttrLogException;
};

// An entity that is missing, of the wrong type, or not where it is said to be.
class VYR_API AttrLogEntityException : public AttrLogException {
   using AttrLogException::AttrLogException;
};

// A reference to an entity that this end announced and has freed since.
class VYR_API FreedEntityException : public AttrLogEntityException {
   using AttrLogEntityException::AttrLogEntityException;
};

// An entity that has no id on this output yet. It may get one later.
class VYR_API EntityIdUnavailableException : public AttrLogException {
   using AttrLogException::AttrLogException;
};

// An entity without an id that only the peer may announce. A reference to it is put off.
class VYR_API AwaitedEntityException : public EntityIdUnavailableException {
   using EntityIdUnavailableException::EntityIdUnavailableException;
};

// A change at an end that sends no writes.
class VYR_API ReadOnlyException : public AttrLogException {
   using AttrLogException::AttrLogException;
};

namespace NboAttrLog {

struct MsgHeader {
   // `marker` of a record whose body ends with the id of a child or an entry.
   static constexpr std::uint32_t childReference = 151;

   // For a body whose size follows from its type alone, and for any other.
   static constexpr MsgHeader fixed(EntityId entity, AttributeId attribute, std::uint32_t size) {
      return {entity, attribute, 0, size, 0, 0};
   }
   static constexpr MsgHeader encoded(EntityId entity, AttributeId attribute,
                                      std::uint32_t marker = 0) {
      return {entity, attribute, 1, 0, marker, 0};
   }

   EntityId entityId;
   AttributeId attributeId = ReservedAttr::none;
   std::uint8_t isEncoded = 0;
   std::uint32_t fixedSize = 0;
   std::uint32_t marker = 0;
   std::uint8_t reserved = 0;
};

// On the wire a record is the length of its body, the header, a token, the body and a token.
inline constexpr std::size_t lengthBytes = 4;
inline constexpr std::size_t headerBytes = 22;
inline constexpr std::size_t tokenBytes = 1;
inline constexpr std::size_t framingBytes = lengthBytes + headerBytes + 2 * tokenBytes;

// Between the machine's byte order and the network's, either way.
template <std::unsigned_integral Number>
constexpr Number swapNetworkOrder(Number number) {
   if constexpr (sizeof(Number) == 1 || std::endian::native == std::endian::big) {
      return number;
   } else if constexpr (sizeof(Number) == 2) {
      return __builtin_bswap16(number);
   } else if constexpr (sizeof(Number) == 4) {
      return __builtin_bswap32(number);
   } else {
      return __builtin_bswap64(number);
   }
}

// The same bits, as they go on the wire.
template <std::integral Number>
constexpr auto asUnsigned(Number number) {
   using Signless = std::conditional_t<std::same_as<Number, bool>, std::uint8_t, Number>;
   return static_cast<std::make_unsigned_t<Signless>>(number);
}

// Both move `at` behind the number.
template <std::unsigned_integral Number>
VYR_INLINE void store(std::byte*& at, Number number) {
   number = swapNetworkOrder(number);
   std::memcpy(at, &number, sizeof number);
   at += sizeof number;
}

template <std::unsigned_integral Number>
VYR_INLINE Number load(std::byte const*& at) {
   Number number;
   std::memcpy(&number, at, sizeof number);
   at += sizeof number;
   return swapNetworkOrder(number);
}

}  // namespace NboAttrLog
}  // namespace Vyr
