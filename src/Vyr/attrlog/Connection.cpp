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

void Out::moveTo(std::byte* place) {
   std::size_t const committed = pendingBytes();
   std::byte* const drafted = std::copy(unsent_, drafted_, place);
   unsent_ = place;
   committed_ = place + committed;
   drafted_ = drafted;
}

void Out::grow(std::size_t bytes) {
   auto const needed = static_cast<std::size_t>(drafted_ - unsent_) + bytes;
   std::size_t const size = std::max(firstOutBytes, 2 * needed);
   auto larger = allocate(size);
   moveTo(larger.get());
   end_ = larger.get() + size;
   storage_.swap(larger);
   if (std::exchange(isLent_, false)) lentStorage_ = std::move(larger);
}

std::span<std::byte const> Out::outgoing() {
   lentStorage_.reset();
   // Moving costs no more than the sending that made room for it.
   auto const sentBytes = static_cast<std::size_t>(unsent_ - storage_.get());
   if (sentBytes > pendingBytes()) moveTo(storage_.get());
   isLent_ = pendingBytes() != 0;
   return {unsent_, committed_};
}

void Out::sent(std::size_t bytes) {
   if (bytes > pendingBytes()) throwRangeException("more bytes sent than were outgoing");
   unsent_ += bytes;
   if (unsent_ != committed_) return;

   isLent_ = false;
   // One long string must not pin its size for the life of the connection.
   if (capacity() / 8 > std::max(limit_, firstOutBytes)) {
      storage_.reset();
      end_ = nullptr;
   }
   unsent_ = committed_ = drafted_ = storage_.get();
}

In::In() : ring_(allocate(ringBytes_)) {}

void In::throwTruncated() { throw AttrLogRecordException("the record ends too soon"); }

void In::peekAroundEnd(std::size_t offset, std::byte* destination, std::size_t count) const {
   std::size_t const front = ringBytes_ - offset;
   std::copy_n(&ring_[offset], front, destination);
   std::copy_n(&ring_[0], count - front, destination + front);
}

void In::overwrite(Position position, std::span<std::byte const> bytes) {
   std::size_t const offset = position & (ringBytes_ - 1);
   std::size_t const front = std::min(bytes.size(), ringBytes_ - offset);
   std::copy_n(bytes.data(), front, &ring_[offset]);
   std::copy_n(bytes.data() + front, bytes.size() - front, &ring_[0]);
}

void In::resize(std::size_t ringBytes) {
   auto const count = static_cast<std::size_t>(received_ - needed_);
   auto const kept = allocate(count);
   peek(needed_, kept.get(), count);
   ring_ = allocate(ringBytes);
   ringBytes_ = ringBytes;
   overwrite(needed_, {kept.get(), count});
}

std::size_t In::append(std::span<std::byte const> bytes) {
   auto const held = static_cast<std::size_t>(received_ - needed_);
   if (held == ringBytes_) {
      resize(2 * ringBytes_);
   } else if (ringBytes_ > firstRingBytes && held < firstRingBytes / 2) {
      resize(firstRingBytes);
   }
   bytes = bytes.first(std::min(bytes.size(), ringBytes_ - held));
   overwrite(received_, bytes);
   received_ += bytes.size();
   return bytes.size();
}

}  // namespace Connection

bool ByteConnection::In::nextbool() {
   unsigned char const byte = nextU8();
   if (byte > 1) throwRangeException("a bool is 0 or 1");
   return byte == 1;
}

String8 ByteConnection::In::nextString() {
   std::size_t const size = nextU32();
   nextBytes(size);  // before anything is allocated: the size is only a claim
   std::string text(size, '\0');
   peek(position_ - size, text.data(), size);
   return text;
}

}  // namespace Vyr
