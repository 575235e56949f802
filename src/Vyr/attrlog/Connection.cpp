// The storage behind a connection's two buffers.
#include "Vyr/attrlog/Connection.h"

#include <algorithm>

namespace Vyr {
namespace Connection {
namespace {

constexpr std::size_t firstOutBytes = 1024;

std::unique_ptr<std::byte[]> allocate(std::size_t bytes) {
   return std::make_unique_for_overwrite<std::byte[]>(bytes);
}

}  // namespace

// Moves the draft along with the committed bytes. `place` may be the start of the same storage, as
// copying forwards allows an overlap to the left. The caller sets end_ if the storage changes.
void Out::moveTo(std::byte* place) {
   std::size_t const committed = pendingBytes();
   std::byte* const drafted = std::copy(unsent_, drafted_, place);
   unsent_ = place;
   committed_ = place + committed;
   drafted_ = drafted;
}

// Doubles what is needed, draft included: 1000 bytes held and 100 more give 2200.
void Out::grow(std::size_t bytes) {
   auto const needed = static_cast<std::size_t>(drafted_ - unsent_) + bytes;
   std::size_t const size = std::max(firstOutBytes, 2 * needed);
   auto larger = allocate(size);
   moveTo(larger.get());
   end_ = larger.get() + size;
   storage_.swap(larger);
   // After the swap `larger` is the old storage, which a lent span may still show. Clearing the
   // flag keeps a second growth from replacing, and so freeing, that storage.
   if (std::exchange(isLent_, false)) lentStorage_ = std::move(larger);
}

std::span<std::byte const> Out::outgoing() {
   lentStorage_.reset();
   // Moving costs no more than the sending that made room for it.
   auto const sentBytes = static_cast<std::size_t>(unsent_ - storage_.get());
   // With 600 bytes sent and 500 pending this moves; with 500 and 600 it waits.
   if (sentBytes > pendingBytes()) moveTo(storage_.get());
   lent_ = pendingBytes();
   isLent_ = lent_ != 0;
   return {unsent_, committed_};
}

void Out::sent(std::size_t bytes) {
   // Bytes committed since the last outgoing() do not count, as the owner has not seen them.
   if (bytes > lent_) throwRangeException("more bytes sent than were outgoing");
   lent_ -= bytes;
   unsent_ += bytes;
   if (unsent_ != committed_) return;

   // Everything committed has left, so the buffer rewinds. That drops an open draft too, so call
   // this between records.
   isLent_ = false;
   // One long string must not pin its size for the life of the connection.
   if (capacity() / 8 > std::max(limit_, firstOutBytes)) {
      storage_.reset();
      // With no storage, end_ must be null as well, so that the next extend() finds no room and
      // grows.
      end_ = nullptr;
   }
   unsent_ = committed_ = drafted_ = storage_.get();
}

In::In() : storage_(allocate(2 * firstRingBytes)) {
   position_ = limit_ = unread_ = received_ = storage_.get();
}

void In::throwTruncated() { throw AttrLogRecordException("the record ends too soon"); }

// Writes the run in one piece, then repeats at the front what passed the ring's end. In a ring of
// 4096, 10 bytes at offset 4090 also put their last 4 at offset 0.
void In::overwrite(Position position, std::span<std::byte const> bytes) {
   auto const offset = static_cast<std::size_t>(position - storage_.get());
   std::copy(bytes.begin(), bytes.end(), storage_.get() + offset);
   if (offset + bytes.size() <= ringBytes_) return;
   std::size_t const end = std::max(offset, ringBytes_);
   std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(end - offset), bytes.end(),
             storage_.get() + end - ringBytes_);
}

std::size_t In::append(std::span<std::byte const> bytes) {
   if (skipping_ != 0) {
      std::size_t const skipped = std::min(skipping_, bytes.size());
      skipping_ -= skipped;
      return skipped;
   }
   auto const held = static_cast<std::size_t>(received_ - unread_);
   // A grown ring returns to its first size once fewer than 2048 bytes are held.
   bool const isOversized = ringBytes_ > firstRingBytes && held < firstRingBytes / 2;
   if (held == ringBytes_ || isOversized) {
      std::size_t const ringBytes = isOversized ? firstRingBytes : 2 * ringBytes_;
      auto storage = allocate(2 * ringBytes);
      std::copy(unread_, received_, storage.get());
      storage_ = std::move(storage);
      ringBytes_ = ringBytes;
      unread_ = storage_.get();
   } else if (unread_ >= storage_.get() + ringBytes_) {
      // The unread bytes lie wholly behind the ring's end, and overwrite() has put the same bytes
      // one ring earlier.
      unread_ -= ringBytes_;
   }

   bytes = bytes.first(std::min(bytes.size(), ringBytes_ - held));
   overwrite(unread_ + held, bytes);
   // Nothing is readable until limit_ is raised over a record.
   position_ = limit_ = unread_;
   received_ = unread_ + held + bytes.size();
   return bytes.size();
}

}  // namespace Connection

bool ByteConnection::In::nextbool() {
   unsigned char const byte = nextU8();
   if (byte > 1) throwRangeException("a bool is 0 or 1");
   return byte == 1;
}

String8 ByteConnection::In::nextString() {
   // The length is checked against the limit before a string is built, so a huge one throws
   // without allocating.
   std::size_t const size = nextU32();
   return std::string_view(reinterpret_cast<char const*>(nextBytes(size)), size);
}

}  // namespace Vyr
