// The inbound direction of an attribute log: it cuts the bytes into records.
#pragma once

#include "Vyr/attrlog/Connection.h"
#include "Vyr/core/Entity.h"

namespace Vyr {
namespace NboAttrLog {

class Demuxer;

class VYR_API In : public ByteConnection::In {
 public:
   // Makes the body of the next record readable, or returns false if that has not arrived whole.
   // Throws AttrLogFramingException if it is no record.
   VYR_INLINE bool nextRecord(MsgHeader& header);

   EntityId nextEntityId() { return EntityId(next<std::uint64_t>()); }
   // The entity of the record after the present one, or the null id until its length and entity id
   // have arrived. Nothing in it is checked: it only says what to fetch early.
   EntityId upcomingEntityId() const {
      if (static_cast<std::size_t>(received_ - unread_) < lengthBytes + sizeof(std::uint64_t)) {
         return EntityId();
      }
      Position at = unread_ + lengthBytes;
      return EntityId(load<std::uint64_t>(at));
   }
   EntityId peekEntityId() {
      ScopedValue const restored(position_, position_);
      return nextEntityId();
   }

   // The entity that the next id stands for; null for the null id. Throws AttrLogEntityException
   // if it stands for none, or for one that is no T, which `attribute` names.
   Ptr<Entity> nextEntity();
   template <class T>
   Ptr<T> nextEntity(char const* attribute) {
      Ptr<Entity> const entity = nextEntity();
      Ptr<T> typed = dynamicCast<T>(entity);
      if (entity && !typed) throwWrongType(attribute, *T::_fwkType(), *entity);
      return typed;
   }

   // Whether this input carries message channels. That of a link does not.
   bool carriesMsgChannels() const { return carriesMsgChannels_; }
   void carriesMsgChannelsIs(bool carries) { carriesMsgChannels_ = carries; }

   // Null without one.
   Demuxer* demuxer() const { return demuxer_; }

   // A record whose body is longer is refused, so that a peer cannot make this end hold more. Its
   // bytes are dropped as they come, and the demultiplexer reports it.
   void maxRecordBytesIs(std::size_t bytes) { maxRecordBytes_ = bytes; }

 private:
   friend class Demuxer;

   [[noreturn]] static void throwBrokenFraming();
   [[noreturn]] static void throwWrongType(char const* attribute, VyrType const& expected,
                                           Entity const& found);
   bool refuseRecord(std::size_t length, MsgHeader& header);

   Demuxer* demuxer_ = nullptr;
   std::size_t maxRecordBytes_ = SIZE_MAX;

   bool carriesMsgChannels_ = false;
};

VYR_INLINE bool In::nextRecord(MsgHeader& header) {
   using Token = Connection::Out::TransactToken;
   auto const available = static_cast<std::size_t>(received_ - unread_);
   if (available < framingBytes) [[unlikely]] {
      return false;
   }

   Position at = unread_;
   std::size_t const length = load<std::uint32_t>(at);
   header.entityId = EntityId(load<std::uint64_t>(at));
   header.attributeId = static_cast<AttributeId>(load<std::uint32_t>(at));
   header.isEncoded = load<std::uint8_t>(at);
   header.fixedSize = load<std::uint32_t>(at);
   header.marker = load<std::uint32_t>(at);
   header.reserved = load<std::uint8_t>(at);
   if (header.isEncoded > 1 || header.reserved != 0 || Token(*at++) != Token::begin) {
      throwBrokenFraming();
   }
   if (length > maxRecordBytes_) [[unlikely]] {
      return refuseRecord(length, header);
   }
   if (available - framingBytes < length) [[unlikely]] {
      return false;
   }
   if (Token(at[length]) != Token::end) throwBrokenFraming();

   position_ = at;
   limit_ = at + length;
   unread_ = limit_ + tokenBytes;
   return true;
}

}  // namespace NboAttrLog

// Null for a null input, and for one without a demultiplexer.
VYR_API Ptr<NboAttrLog::Demuxer> demuxFor(Ptr<NboAttrLog::In const> const& in);

}  // namespace Vyr
