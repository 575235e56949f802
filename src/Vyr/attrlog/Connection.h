// The two byte buffers of a connection. Neither does any I/O: their owner moves the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "Vyr/attrlog/Record.h"
#include "Vyr/core/Flags.h"
#include "Vyr/core/Ptr.h"

namespace Vyr {
namespace Connection {

// What waits to be sent. Bytes are written as a draft, and only what is committed ever leaves.
class VYR_API Out : public PtrInterface {
 public:
   enum class TransactToken : std::uint8_t { begin = 1, end = 3 };

   // The limit is soft: it says whether to begin a record, never whether to finish one.
   bool hasSufficientBuffer() const { return pendingBytes() < limit_; }
   std::size_t pendingBytes() const { return static_cast<std::size_t>(committed_ - unsent_); }

   // The committed bytes. They stay where they are until the next call of this, whatever is written
   // meanwhile, or until all of them have been sent.
   std::span<std::byte const> outgoing();
   // Throws RangeException for more bytes than the last outgoing() gave and are still unsent.
   void sent(std::size_t bytes);

   // Extends the draft, and returns the new bytes for the caller to fill.
   VYR_INLINE std::byte* extend(std::size_t bytes) {
      if (static_cast<std::size_t>(end_ - drafted_) < bytes) [[unlikely]] {
         grow(bytes);
      }
      return std::exchange(drafted_, drafted_ + bytes);
   }

 protected:
   explicit Out(std::size_t limit) : limit_(limit) {}

   std::span<std::byte> draft() const { return {committed_, drafted_}; }
   void commitDraft() { committed_ = drafted_; }
   void discardDraft() { drafted_ = committed_; }

 private:
   std::size_t capacity() const { return static_cast<std::size_t>(end_ - storage_.get()); }
   void grow(std::size_t bytes);
   void moveTo(std::byte* place);

   // storage_ <= unsent_ <= committed_ <= drafted_ <= end_
   std::byte* unsent_ = nullptr;
   std::byte* committed_ = nullptr;
   std::byte* drafted_ = nullptr;
   std::byte* end_ = nullptr;
   std::size_t limit_;
   std::size_t lent_ = 0;  // of the bytes that outgoing() gave, those not yet sent
   std::unique_ptr<std::byte[]> storage_;
   // Outgrown storage into which the owner may still be looking.
   std::unique_ptr<std::byte[]> lentStorage_;
   bool isLent_ = false;
};

// What has arrived, in a ring. What wraps around is repeated behind the ring's end, so that a
// reader always finds its bytes in one run. A read that would pass the limit throws
// AttrLogRecordException and consumes nothing.
class VYR_API In : public PtrInterface {
 public:
   // Valid until the next append().
   using Position = std::byte const*;

   static constexpr std::size_t firstRingBytes = 4096;

   // Takes as many of the bytes as fit, at least one, and says how many. The ring grows only when
   // it is full of bytes that are still needed.
   std::size_t append(std::span<std::byte const> bytes);
   // Drops the next `count` bytes as they come, unread.
   void skipIs(std::size_t count) { skipping_ = count; }

   std::size_t readable() const { return static_cast<std::size_t>(limit_ - position_); }
   Position readPosition() const { return position_; }
   // Only to where the reader has already been, within the present record.
   void readPositionIs(Position position) { position_ = position; }

   // Moves on by `count` bytes, and returns where they lie.
   VYR_INLINE Position nextBytes(std::size_t count) {
      if (count > readable()) [[unlikely]] {
         throwTruncated();
      }
      return std::exchange(position_, position_ + count);
   }
   // Replaces bytes that have been read.
   void overwrite(Position position, std::span<std::byte const> bytes);

 protected:
   In();

   // position_ <= limit_ <= unread_ <= received_. What lies before unread_ is the present record,
   // which the next append() gives up.
   Position position_;
   Position limit_;
   Position unread_;
   Position received_;
   std::size_t skipping_ = 0;  // bytes still to drop

 private:
   friend class SizeAnchor;

   [[noreturn]] static void throwTruncated();

   std::size_t ringBytes_ = firstRingBytes;
   std::unique_ptr<std::byte[]> storage_;  // the ring, and as much again behind it
};

// While it lives, the input yields at most the next `size` bytes.
class VYR_API SizeAnchor {
 public:
   SizeAnchor(Ptr<In> const& in, std::size_t size)
         : limit_(in->limit_, in->position_ + std::min(size, in->readable())) {}

 private:
   ScopedValue<In::Position> limit_;
};

}  // namespace Connection

using ConnectionInSizeAnchor = Connection::SizeAnchor;

namespace ByteConnection {

// Reads numbers in network byte order, and strings.
class VYR_API In : public Connection::In {
 public:
   unsigned char nextU8() { return next<std::uint8_t>(); }
   unsigned short nextU16() { return next<std::uint16_t>(); }
   unsigned int nextU32() { return next<std::uint32_t>(); }
   int nextint() { return static_cast<int>(nextU32()); }
   // Throws RangeException for a byte other than 0 and 1.
   bool nextbool();
   String8 nextString();

   template <std::unsigned_integral Number>
   VYR_INLINE Number next() {
      Position at = nextBytes(sizeof(Number));
      return NboAttrLog::load<Number>(at);
   }
};

}  // namespace ByteConnection
}  // namespace Vyr
