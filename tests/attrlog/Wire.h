// One end of an attribute log, set up by hand, and records in a form that a test can write down.
//
//    Wire wire;
//    auto adapter = wire.attach(phy);                    // ids are issued as 3, 5, 7, ...
//    wire.apply({3, 642, "02"});
//    EXPECT_EQ(wire.sent(), (Records{{3, 643, "01"}}));
#pragma once

#include <attrlog/Ostrel10GBaseT.h>
#include <attrlog/Ostrel84328.h>
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "support/Observers.h"

namespace attrlog {

using namespace Inventory::PhyBcm;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::ThrowsMessage;
using Vyr::AttributeId;
using Vyr::EntityId;
using Vyr::Flag;
using Vyr::Ptr;
using Vyr::NboAttrLog::Demuxer;
using Vyr::NboAttrLog::FlowOut;
using Vyr::NboAttrLog::In;
using Vyr::NboAttrLog::Out;
using Channel = Vyr::MsgChannel::Constrainer::VyrEntry;
using Marker = Vyr::StreamAdapter::AttrTransactionType;
using SyncMode = Vyr::StreamAdapter::SyncMode;

// Bytes are written in hexadecimal, with spaces anywhere.

inline std::string withoutSpaces(std::string hex) {
   // Erases from its own copy, so the caller's string keeps its spaces.
   std::erase(hex, ' ');
   return hex;
}

// Formats all 16 hex digits and keeps the last two for each byte wanted, so higher bytes drop out
// silently: number(0x1234, 1) is "34". `bytes` must not exceed 8.
inline std::string number(std::uint64_t value, int bytes) {
   return std::string(Vyr::format("%016llx", static_cast<unsigned long long>(value)).view())
         .substr(static_cast<std::size_t>(16 - 2 * bytes));
}
// Takes a signed value so that a negative one comes out in two's complement: u32(-1) is
// "ffffffff".
inline std::string u32(std::int64_t value) { return number(static_cast<std::uint64_t>(value), 4); }
inline std::string id(std::uint64_t value) { return number(value, 8); }

inline std::string toHex(std::span<std::byte const> bytes) {
   std::string hex;
   for (std::byte const each : bytes) hex += number(static_cast<std::uint64_t>(each), 1);
   return hex;
}

// Undoes toHex. Digits are taken in pairs, so an odd last digit becomes a byte of its own: "abc"
// gives ab 0c. std::stoi throws if a pair does not start with a hex digit.
inline std::vector<std::byte> toBytes(std::string const& spaced) {
   std::string const hex = withoutSpaces(spaced);
   std::vector<std::byte> bytes;
   for (std::size_t at = 0; at < hex.size(); at += 2) {
      bytes.push_back(static_cast<std::byte>(std::stoi(hex.substr(at, 2), nullptr, 16)));
   }
   return bytes;
}

inline std::string characters(std::string_view text) {
   return toHex(std::as_bytes(std::span(text)));
}
// The length goes first, in four bytes, and counts characters rather than hex digits: text("ab")
// is "00000002" and then "6162".
inline std::string text(std::string_view text) { return number(text.size(), 4) + characters(text); }

// The nth id that the other end issues.
constexpr std::uint64_t peerId(std::uint64_t n) { return (std::uint64_t{1} << 63) + 2 * n + 1; }

// Records compare by the digits of their bodies. Spaces are gone by then, but case counts, and
// sent() yields lower case, so expected bodies must use it too.
struct Record {
   Record(std::uint64_t entity, AttributeId attribute, std::string body = "")
         : entity(entity), attribute(attribute), body(withoutSpaces(std::move(body))) {}

   bool operator==(Record const&) const = default;
   friend void PrintTo(Record const& record, std::ostream* stream) {
      *stream << record.entity << ":" << record.attribute << " " << record.body;
   }

   // The header is 27 bytes: 4 of body length, 8 of entity id, 4 of attribute and 11 fixed ones.
   // One closing byte follows the body. sent() relies on the same offsets, so the two must change
   // together. The body needs an even number of digits, or the length comes out short.
   std::string framed() const {
      return number(body.size() / 2, 4) + id(entity) + u32(attribute) +
             "01 00000000 00000000 00 01" + body + "03";
   }

   std::uint64_t entity;
   AttributeId attribute;
   std::string body;
};
using Records = std::vector<Record>;

// The attribute that is marked travels in the body, since the record's own attribute is 137. The
// body is 9 bytes: 4 for the attribute, 1 for the type and 4 zeros.
inline Record marker(std::uint64_t entity, AttributeId attribute, Marker type) {
   return {entity, 137, u32(attribute) + number(static_cast<std::uint64_t>(type), 1) + u32(0)};
}

// A PHY of a directory, at port address 1.
inline Record entry(std::uint64_t dir, std::string_view name, std::uint64_t phy) {
   return {dir, 258, text(name) + "01" + id(phy)};
}

// Runs `beforeIssuing`, which may throw, each time it is asked for an id.
struct ScriptedDemuxer : Demuxer {
   using Demuxer::Demuxer;

   EntityId nextEntityId() override {
      // If this throws, the base class is not reached and issues no id for the request.
      if (beforeIssuing) beforeIssuing();
      return Demuxer::nextEntityId();
   }

   std::function<void()> beforeIssuing;
};

struct Wire {
   explicit Wire(std::size_t bufferBytes = 1 << 16, Demuxer::IdRange range = Demuxer::IdRange::low)
         : out(new Out(in, "far end", bufferBytes)), range(range) {
      connect();
   }
   // The error callback in connect() holds `this`, so a copy would share a demultiplexer that
   // reports to the first object.
   Wire(Wire const&) = delete;

   // A test may call this again to put a new demultiplexer on the same output. Errors already
   // noted and bytes not yet taken stay where they are.
   void connect() {
      demuxer = new ScriptedDemuxer(out, range, {},
                                    [this](auto const& error) { errors.push_back(error.what()); });
      demuxer->stateIs(Demuxer::State::open);
   }

   // An adapter with the next id. It owes nothing.
   template <class T>
   Ptr<typename T::VyrNboAttrLogSa> attach(Ptr<T> const& entity, Vyr::Vyr_BitSet flags = {},
                                           Vyr::PtrInterface* owner = nullptr) {
      auto const adapter = entity->vyrNboAttrLogSaIs(flags, 1, out, owner);
      // A test that has set `demuxer` to null gets an adapter on which vyrOnInit has not been
      // called.
      if (demuxer) adapter->vyrOnInit();
      return Vyr::dynamicCast<typename T::VyrNboAttrLogSa>(adapter);
   }

   Ptr<Vyr::EntityAdapter> adapterOf(Ptr<Vyr::Entity> const& entity) const {
      return entity->vyrNboAttrLogSa(out);
   }
   std::uint64_t idOf(Ptr<Vyr::Entity> const& entity) const {
      // An entity without an adapter on this output gives 0.
      auto const adapter = adapterOf(entity);
      return adapter ? adapter->entityId().value() : 0;
   }

   // Both empty the output.
   std::string sentBytes() {
      // The bytes are copied out as hex before sent() tells the output that they are gone. Two
      // digits make a byte, hence the division.
      std::string const hex = toHex(out->outgoing());
      out->sent(hex.size() / 2);
      return hex;
   }
   // Cuts the output into records by the layout that framed() writes. The fixed header bytes and
   // the closing byte are skipped unchecked, so a test that cares about them must use sentBytes().
   Records sent() {
      Records records;
      for (std::string hex = sentBytes(); !hex.empty();) {
         // Offsets and sizes are in bytes, and each byte is two digits.
         auto const field = [&](std::size_t at, std::size_t bytes) {
            return std::stoull(hex.substr(2 * at, 2 * bytes), nullptr, 16);
         };
         std::size_t const length = field(0, 4);
         records.emplace_back(field(4, 8), static_cast<AttributeId>(field(12, 4)),
                              hex.substr(2 * 27, 2 * length));
         // With a body of one byte, such as "02", the body starts at digit 54 and the whole record
         // takes 58 digits.
         hex.erase(0, 2 * (28 + length));
      }
      return records;
   }

   // All that the demultiplexer can get out of its adapters.
   Records flushed() {
      // Starts with what was already waiting, then flushes until a round adds nothing. One flush
      // need not be enough, and an adapter that always has more to say would keep this from
      // returning.
      Records all = sent();
      for (;;) {
         demuxer->flush();
         Records const more = sent();
         if (more.empty()) return all;
         all.insert(all.end(), more.begin(), more.end());
      }
   }

   // Leaves the input at the start of the record's body.
   void arrive(Record const& record) {
      auto const bytes = toBytes(record.framed());
      // append() returns how many bytes it took, which may be fewer than offered, so the remainder
      // is offered again.
      for (std::span<std::byte const> rest = bytes; !rest.empty();) {
         rest = rest.subspan(in->append(rest));
      }
      Vyr::NboAttrLog::MsgHeader header;
      // ASSERT_TRUE returns from the function on failure, which is why arrive() must return void.
      ASSERT_TRUE(in->nextRecord(header));
   }
   void deliver(Ptr<Vyr::StreamAdapter> const& adapter, Record const& record,
                Ptr<In> const& echoFrom = nullptr) {
      arrive(record);
      // The length passed is what the input has readable once nextRecord() has entered the record,
      // so arrive() has to run first.
      adapter->handleAttrDeserialization(record.attribute, {},
                                         static_cast<unsigned>(in->readable()), echoFrom);
   }
   // These let through what the adapter throws.
   void apply(Record const& record) { deliver(demuxer->reactor(EntityId(record.entity)), record); }
   // Differs from apply() only in handing the input over as `echoFrom`, where apply() leaves it
   // null.
   void echo(Record const& record) {
      deliver(demuxer->reactor(EntityId(record.entity)), record, in);
   }

   Ptr<In> in = new In;
   Ptr<Out> out;
   Demuxer::IdRange range;
   // Declared before `demuxer`, so it is destroyed after that pointer lets go, and an error
   // reported during the release still has somewhere to go. In the same way `in` must precede
   // `out`, which is built from it.
   std::vector<std::string> errors;
   Ptr<ScriptedDemuxer> demuxer;
};

inline Ptr<PhyBcm10GBaseT> newPhy() { return new PhyBcm10GBaseT("p", 1); }

inline bool has(Ptr<Vyr::StreamAdapter> const& adapter, Flag flag) {
   return adapter->vyr_bitSet().has(flag);
}

struct EntryWatcher : PhyBcmDir::Notifiee {
   using PhyBcmDir::Notifiee::onPhy;
   void onPhy(Vyr::Name name) override {
      // The name is noted before `react` runs, so entries that `react` itself causes are listed
      // after the one that led to them.
      heard.emplace_back(name.view());
      if (react) react(name);
   }

   std::vector<std::string> heard;
   std::function<void(Vyr::Name const&)> react;
};

}  // namespace attrlog
