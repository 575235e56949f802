// The outbound direction of an attribute log.
//
//    out->nextHeaderIs(MsgHeader::fixed(id, 642, 1));
//    out << TransactToken::begin << lane << TransactToken::end;
//
// A record leaves only once its closing token is written. One that an exception has cut short is
// discarded when the next begins.
#pragma once

#include "Vyr/attrlog/Connection.h"
#include "Vyr/attrlog/In.h"

namespace Vyr::NboAttrLog {

class VYR_API Out : public Connection::Out {
 public:
   // The sections of an orphan creation record.
   enum class PayloadSection : std::uint8_t { types = 1, constructorArguments = 3, entityId = 4 };

   // `reverseLog` may be null.
   Out(Ptr<In> reverseLog, String8 peerName, std::size_t bufferBytes)
         : Connection::Out(bufferBytes),
           reverseLog_(std::move(reverseLog)),
           peerName_(std::move(peerName)) {}

   // The inbound direction of the same connection.
   Ptr<In> const& reverseLog() const { return reverseLog_; }
   String8 const& peerName() const { return peerName_; }

   void nextHeaderIs(MsgHeader const& header) {
      discardDraft();
      section_ = noSection;
      storeFront(extend(lengthBytes + headerBytes), 0, header);
   }

   // Ends the present section, if any. What is written next belongs to the new one.
   void currentPayloadSectionIs(PayloadSection section);

   // The closing token throws AttrLogRecordException if no record was begun, or if it is too long.
   void nextTokenIs(TransactToken token) {
      if (token == TransactToken::end && section_ != noSection) endSection();
      write(static_cast<std::uint8_t>(token));
      if (token == TransactToken::end) endRecord();
   }

   template <std::unsigned_integral Number>
   void write(Number number) {
      std::byte* at = extend(sizeof number);
      store(at, number);
   }
   void write(std::string_view bytes) {
      bytes.copy(reinterpret_cast<char*>(extend(bytes.size())), bytes.size());
   }

   // A whole record whose body is these numbers, in one step.
   template <std::integral... Numbers>
   VYR_INLINE void writeWhole(MsgHeader const& header, Numbers... numbers) {
      constexpr std::uint32_t length = (0 + ... + sizeof(Numbers));
      discardDraft();
      std::byte* at = storeFront(extend(framingBytes + length), length, header);
      store(at, static_cast<std::uint8_t>(TransactToken::begin));
      (store(at, asUnsigned(numbers)), ...);
      store(at, static_cast<std::uint8_t>(TransactToken::end));
      commitDraft();
   }

 private:
   static constexpr std::size_t noSection = 0;

   VYR_INLINE static std::byte* storeFront(std::byte* at, std::uint32_t length,
                                           MsgHeader const& header) {
      store(at, length);
      store(at, header.entityId.value());
      store(at, asUnsigned(header.attributeId));
      store(at, header.isEncoded);
      store(at, header.fixedSize);
      store(at, header.marker);
      store(at, header.reserved);
      return at;
   }

   [[noreturn]] void throwBadRecord();
   void endSection();
   void endRecord() {
      std::size_t const length = draft().size() - framingBytes;  // wraps if there is no header
      if (length > UINT32_MAX) [[unlikely]] {
         throwBadRecord();
      }
      std::byte* at = draft().data();
      store(at, static_cast<std::uint32_t>(length));
      commitDraft();
   }

   std::size_t section_ = noSection;  // where in the draft its contents start
   Ptr<In> reverseLog_;
   String8 peerName_;
};

inline Ptr<Out> const& operator<<(Ptr<Out> const& out, Out::TransactToken token) {
   out->nextTokenIs(token);
   return out;
}

// Any bool or integer, in its own width.
template <std::integral Number>
Ptr<Out> const& operator<<(Ptr<Out> const& out, Number number) {
   out->write(asUnsigned(number));
   return out;
}

inline Ptr<Out> const& operator<<(Ptr<Out> const& out, String8 const& text) {
   out->write(static_cast<std::uint32_t>(text.size()));
   out->write(text.view());
   return out;
}

inline Ptr<Out> const& operator<<(Ptr<Out> const& out, EntityId id) { return out << id.value(); }

inline Ptr<Out> const& operator<<(Ptr<Out> const& out, TypeId const& type) {
   return out << type.fullName();
}

// A whole record.
template <class... Fields>
VYR_INLINE void writeRecord(Ptr<Out> const& out, MsgHeader const& header, Fields const&... fields) {
   if constexpr ((std::integral<Fields> && ...)) {
      out->writeWhole(header, fields...);
   } else {
      out->nextHeaderIs(header);
      ((out << Out::TransactToken::begin) << ... << fields) << Out::TransactToken::end;
   }
}

}  // namespace Vyr::NboAttrLog
