// The receiving side: writes and echoes, strings in pieces, binding children, envelopes, mark and
// sweep, and the sync mode.
#include <Vyr/core/Dir.h>

#include "Wire.h"

namespace attrlog {
namespace {

using Mode = Vyr::MsgChannel::Mode;

// Reads what the peer sends to one entity, whose adapter has the id 3. The peer's own ids come
// from peerId(), and the channel shows what the adapter reports upwards.
struct PhyReader : testing::Test {
   Wire wire;
   Ptr<Channel> channel = new Channel;
   Ptr<PhyBcm10GBaseT> phy = newPhy();
   Ptr<PhyBcm10GBaseT::VyrNboAttrLogSa> adapter = wire.attach(phy, {}, channel.get());
};

// Applies one bad record after another to the same adapter. The version proves that a refusal
// comes before the first change to the entity, and the good record at the end that no refusal
// leaves the connection or the adapter stuck.
TEST_F(PhyReader, RefusesABadRecordWithoutAChangeAndTakesTheNext) {
   wire.apply({3, 647, id(peerId(1))});
   wire.apply({3, 653, u32(1) + id(peerId(2))});
   // An entity outside every root gives up its id to a record that claims it. As the rows on ids
   // in use expect a refusal instead, the entity is made a root first.
   wire.demuxer->rootIs(*adapter);
   auto const version = phy->version();

   std::pair<Record, char const*> const cases[] = {
         {{peerId(1), 258, "07"}, "SerdesConfig::serdesId < 0 or > 3 not allowed"},
         {{peerId(1), 144, "0008 0000 00000102"}, "unknown attribute 144"},
         {{3, 770, id(peerId(1))},
          "the target of interruptSticky is of type Inventory::PhyBcm::SerdesConfig, not "
          "Inventory::RegisterGpo"},
         {{3, 770, id(peerId(9))}, "is unknown"},
         {{3, -770}, "unknown attribute -770"},
         {{3, 268, "01"}, "ends too soon"},
         {{3, 135, u32(3)}, "unknown SyncMode 3"},
         // An id that cannot be bound, for a child to create, a child to replace, and an entry.
         {{3, 648, "8000"}, "ends too soon"},
         {{3, 648, id(0)}, "is reserved"},
         {{3, 653, u32(2) + id(99)}, "is not the peer's to issue"},
         {{3, 653, u32(2) + id(peerId(1))}, "belongs to another entity"},
         {{3, 771, "01" + id(3)}, "belongs to another entity"},
         // An envelope's lengths beyond the record, and one without a known id.
         {{3, 144, "ffff 0000 00000288 00000000" + id(peerId(3))}, "ends too soon"},
         {{3, 144, "0008 ffff 00000288 00000000" + id(peerId(3))}, "ends too soon"},
         {{3, 144, "0008 0000 00000282 00000000 05"}, "unknown attribute 144"},
         {{3, -144, "0008 0000 000002bc"}, "unknown attribute -144"},
   };
   // In the envelopes 0x288 is attribute 648, and 0x282 is 642, lane: known, but no child, so an
   // envelope may not carry it.
   for (auto const& each : cases) {
      EXPECT_THAT([&] { wire.apply(each.first); },
                  ThrowsMessage<Vyr::Exception>(testing::HasSubstr(each.second)));
      EXPECT_EQ(phy->version(), version) << each.second;
   }
   wire.apply({peerId(1), 258, "02"});
   EXPECT_EQ(phy->lineSideSerdesConfig()->serdesId(), 2);
   EXPECT_THAT(wire.flushed(), IsEmpty());
}

// Both refusals come before the value is read: its one byte is still in the input, and lane is
// still 0. The nested write must also leave the flag standing, as it belongs to the write that is
// under way.
TEST_F(PhyReader, RefusesANestedWriteAndThatOfAReadOnlyPeer) {
   auto const write = [&] { wire.apply({3, 642, "05"}); };
   adapter->vyr_bitSet().set(Flag::applyingWrite);
   EXPECT_THAT(write, ThrowsMessage<Vyr::InternalException>("entity reactor is already active"));
   EXPECT_TRUE(has(adapter, Flag::applyingWrite));

   // Replaces the notification flags as a whole, so the flag set above is gone and the next
   // refusal has the read-only peer as its reason.
   adapter->vyr_bitSet().notificationFlagsIs(Flag::peerReadOnly);
   EXPECT_THAT(write, ThrowsMessage<Vyr::InternalException>(
                            "write-update from readonly proxy: p peerName: far end"));
   EXPECT_EQ(wire.in->readable(), 1u);
   EXPECT_EQ(phy->lane(), 0);

   // Lifts the restriction on the same adapter; the write refused before then succeeds.
   adapter->convertedToWritable(true);
   write();
   EXPECT_EQ(phy->lane(), 5);
}

// The name has 1 << 20 characters, about a million. The message must keep its start and the peer's
// name at the end, and stay below 300 characters in total.
TEST(Refusal, QuotesOnlyTheStartOfAVeryLongName) {
   Wire wire;
   std::string const name(1 << 20, 'x');
   auto const adapter = wire.attach(Ptr(new PhyBcm10GBaseT(name, 1)), Flag::peerReadOnly);
   auto const quoted = testing::AllOf(testing::StartsWith("write-update from readonly proxy: xxx"),
                                      testing::EndsWith("... peerName: far end"),
                                      testing::SizeIs(testing::Lt(300)));
   EXPECT_THAT([&] { wire.apply({3, 642, "05"}); }, ThrowsMessage<Vyr::InternalException>(quoted));
}

// A peer's write is not sent back to it, but what an observer changes in answer is this end's own
// write. So the sender hears of 646 alone, and the second output of both changes in the order in
// which they happened.
TEST_F(PhyReader, SendsWhatAnObserverDoesInAnswerAndTellsOtherOutputs) {
   struct Follower : PhyBcm::Notifiee {
      explicit Follower(PhyBcm& phy) : phy(phy) {}
      void onLane() override { phy.fapIdIs(phy.lane()); }
      PhyBcm& phy;
   };
   auto const follower = support::observe<Follower>(phy, *phy);
   Wire other;
   other.attach(phy);
   wire.apply({3, 642, "00"});  // notifies nobody
   wire.apply({3, 642, "05"});
   EXPECT_EQ(wire.sent(), (Records{{3, 646, "05"}}));
   EXPECT_EQ(other.sent(), (Records{{3, 642, "05"}, {3, 646, "05"}}));
}

// On the echo path a record is answered with what this end holds instead of being applied. Lane
// stays 2, and the controller "x" goes out under its id 5 whatever key the peer named.
TEST_F(PhyReader, EchoesThePresentStateAndChangesNothing) {
   phy->laneIs(2);
   phy->xcvrControllerIs("x");
   wire.sent();
   adapter->vyr_bitSet().set(Flag::peerReadOnly);
   auto const version = phy->version();

   // A key that is not in the collection is answered with its deletion: sensor 4 does not exist,
   // so -771 goes back. In the last row fffffcfd is -771 as well, and the envelope is answered
   // with the plain record.
   std::tuple<Record, Record, std::size_t> const cases[] = {
         // The record, the answer, and the bytes left unread.
         {{3, 642, "05"}, {3, 642, "02"}, 0},
         {{3, 649, u32(9)}, {3, 649, u32(0)}, 0},
         {{3, 518, id(5)}, {3, 518, id(0)}, 0},
         {{3, 263, "00000001 00000000 61"}, {3, 263}, 9},
         {{3, 652, text("y") + id(peerId(1))}, {3, 652, text("x") + id(5)}, 8},
         {{3, -652}, {3, 652, text("x") + id(5)}, 0},
         {{3, 771, "04" + id(peerId(1))}, {3, -771, "04"}, 8},
         {{3, -144, "0008 0000 fffffcfd 04"}, {3, -771, "04"}, 0},
   };
   // What the answer does not depend on stays unread, such as the 8 bytes of a child's id, and has
   // to be accounted for by the reader of the record.
   for (auto const& [record, answer, unread] : cases) {
      wire.echo(record);
      EXPECT_EQ(wire.flushed(), Records{answer});
      EXPECT_EQ(wire.in->readable(), unread) << record.attribute;
   }
   EXPECT_EQ(phy->version(), version);
}

// The value is stored though no enumerator may stand for it, which is why it is compared as an
// int. Two of the three records count as unknown.
TEST_F(PhyReader, CountsAnUnknownEnumerationValueAndAppliesItAsItIs) {
   wire.apply({3, 650, u32(3)});
   wire.apply({3, 651, u32(7)});
   wire.apply({3, 267, u32(9)});
   EXPECT_EQ(wire.demuxer->unknownEnums(), 2u);
   EXPECT_EQ(static_cast<int>(phy->xcvrIrqPin()), 7);
   EXPECT_EQ(static_cast<int>(phy->requirement()), 9);
}

// Plain values and deletions leave the channel idle, while strings, references and children set it
// to updated. The rows build on each other: the last one addresses peerId(1), which the row for
// 647 has bound, and shows that a child reports to its parent's channel.
TEST_F(PhyReader, TellsItsMessageChannelWhatHasArrived) {
   std::pair<Record, Mode> const cases[] = {
         {{3, 642, "01"}, Mode::idle},
         {{3, 649, u32(1)}, Mode::idle},
         {{3, -647}, Mode::idle},
         {{3, -771, "01"}, Mode::idle},
         {{3, 258}, Mode::updated},
         {{3, 770, id(0)}, Mode::updated},
         {{3, 647, id(peerId(1))}, Mode::updated},
         {{3, 771, "01" + id(peerId(2))}, Mode::updated},
         {{peerId(1), 135, u32(2)}, Mode::syncChanged},
   };
   for (auto const& [record, mode] : cases) {
      // Put back before each record, or a mode left by the row before would pass for this one's.
      channel->modeIs(Mode::idle);
      wire.apply(record);
      EXPECT_EQ(channel->mode(), mode) << record.attribute;
   }
}

// A piece carries the total length and its offset: "a" at 0, "bc" at 1 and "d" at 3 make up the 4
// bytes. Until the last one arrives the entity is untouched and the text waits in the
// demultiplexer, which lets go of it afterwards.
TEST_F(PhyReader, AppliesAStringWithItsLastPiece) {
   auto const version = phy->version();
   wire.apply({3, 258, "00000004 00000000 61"});
   wire.apply({3, 258, "00000004 00000001 6263"});
   EXPECT_EQ(phy->version(), version);
   wire.apply({3, 258, "00000004 00000003 64"});
   EXPECT_EQ(phy->description(), "abcd");
   EXPECT_FALSE(wire.demuxer->flowIn(EntityId(3)));
}

// A record without a body is the whole empty string, not a piece. It also discards the string that
// was pending, so the piece at offset 1, which would have completed that one, has nothing to
// continue.
TEST_F(PhyReader, AppliesTheEmptyStringThoughAnotherIsPending) {
   phy->descriptionIs("before");
   wire.apply({3, 258, "00000002 00000000 61"});
   wire.apply({3, 258});
   EXPECT_EQ(phy->description(), "");
   EXPECT_FALSE(wire.demuxer->flowIn(EntityId(3)));
   EXPECT_THROW(wire.apply({3, 258, "00000002 00000001 62"}), Vyr::AttrLogRecordException);
   EXPECT_EQ(phy->description(), "");
}

// The strays differ from the expected last piece in one point each: another attribute, another
// total length, an offset of 2 where 1 is next, and two bytes where one is left.
TEST_F(PhyReader, RefusesAPieceThatDoesNotContinueThePendingStringAndDropsThat) {
   Record const first(3, 258, "00000002 00000000 61"), last(3, 258, "00000002 00000001 62");
   for (Record const& stray : Records{{3, 259, last.body},
                                      {3, 258, "00000003 00000001 62"},
                                      {3, 258, "00000002 00000002"},
                                      {3, 258, "00000002 00000001 6263"}}) {
      wire.apply(first);
      EXPECT_THROW(wire.apply(stray), Vyr::AttrLogRecordException);
      // The right piece fails too, which shows that the stray has cost the pending string. No part
      // of it may reach the entity.
      EXPECT_THROW(wire.apply(last), Vyr::AttrLogRecordException);
      EXPECT_EQ(phy->description() + phy->modelName(), "");
   }
}

// The rows run against the same entity, each against the child that the one before left: created,
// kept by the identical record, replaced for a new id, and replaced for a new key.
TEST_F(PhyReader, KeepsAChildOnlyUnderTheSameKeyAndId) {
   struct Row {
      unsigned key;
      std::uint64_t id;
      bool kept;
   };
   for (Row const row : {Row{7, peerId(1), false}, Row{7, peerId(1), true},
                         Row{7, peerId(2), false}, Row{8, peerId(3), false}}) {
      auto const before = phy->txConnection();
      wire.apply({3, 653, u32(row.key) + id(row.id)});
      EXPECT_EQ(phy->txConnection() == before, row.kept);
      EXPECT_EQ(phy->txConnection()->id(), row.key);
      EXPECT_EQ(wire.idOf(phy->txConnection()), row.id);
   }
   EXPECT_THAT(wire.flushed(), IsEmpty());
}

// The exception leaves the notification because its handler throws it again, in the middle of the
// replacement. The old child is gone by then, so stopping there would leave the entity without
// one; the new child must still be made, and the error is reported.
TEST_F(PhyReader, ReplacesAChildThoughAnObserverRethrowsAtItsDeletion) {
   struct Rethrowing : PhyBcm::Notifiee {
      void onTxConnection() override {
         // Throws at the deletion alone: when a child is created, it is already in place as the
         // observer is told.
         if (!notifier()->txConnection()) throw std::runtime_error("no");
      }
      void onNotificationException(Vyr::AttributeId) override { throw; }
   };
   wire.apply({3, 653, u32(7) + id(peerId(1))});
   auto const rethrowing = support::observe<Rethrowing>(phy);
   wire.apply({3, 653, u32(7) + id(peerId(2))});
   EXPECT_EQ(wire.idOf(phy->txConnection()), peerId(2));
   EXPECT_THAT(wire.errors, ElementsAre("no"));
}

// A child announced again under another id replaces this end's. An observer that makes one again
// at the deletion has written last: it keeps its child, and the peer hears of it.
TEST_F(PhyReader, GivesWayToAnObserverThatMakesAReplacedChildAgain) {
   // The records ask for key 7 both times. The observer makes a child with key 3, which differs
   // from the record, or with key 7, which is alike; in both cases its child stays and the
   // record's is dropped.
   for (unsigned const key : {3, 7}) {
      wire.apply({3, 653, u32(7) + id(peerId(key))});
      auto const remaking = support::observe<support::PhyHook>(phy);
      remaking->txConnection = [&] {
         if (!phy->txConnection()) phy->txConnectionIs(key);
      };
      wire.apply({3, 653, u32(7) + id(peerId(key + 1))});
      ASSERT_EQ(phy->txConnection()->id(), key);
      auto const own = wire.idOf(phy->txConnection());
      // An id below peerId(0) is from this end's range, so the child is not bound to what the
      // record named.
      EXPECT_LT(own, peerId(0));
      EXPECT_EQ(wire.flushed(), (Records{{3, 653, u32(key) + id(own)}}));
      // Detached first, or the deletion on the next line would make the child once more.
      remaking->notifierIs(nullptr);
      phy->txConnectionDel();
      wire.flushed();
   }
   EXPECT_THAT(wire.errors, IsEmpty());
}

// The child that is replaced dies before the flag is set again: what a weak observer does as it
// dies is this end's own write, and the record binds its own child. The record names an id of this
// end's, that of an entity outside every root, which gives it up.
TEST(Binding, ReplacesAChildThatDiesBeforeTheRecordCreatesItsOwn) {
   // Writes to the entity at the moment when the last reference to the watched child goes, which
   // is in the middle of the record that replaces it.
   struct Dying : Fru::ConnectionEndpoint::Notifiee {
      explicit Dying(PhyBcm& phy) : phy(phy) {}
      void onZeroReferences() override { phy.laneIs(5); }
      PhyBcm& phy;
   };
   Wire wire;
   auto const phy = newPhy();
   wire.attach(phy, Flag::weak);
   phy->txConnectionIs(7);
   auto const dying = support::observeWeakly<Dying>(phy->txConnection(), *phy);
   Ptr<PhyBcm> const outside(new PhyBcm("outside", 2));
   wire.attach(outside, Flag::weak);
   // The record below names this id, so the test rests on it: the entity took 3, its child 5 and
   // the outside one 7.
   ASSERT_EQ(wire.idOf(outside), 7U);
   wire.sent();
   wire.apply({3, 653, u32(7) + id(7)});
   EXPECT_EQ(wire.idOf(phy->txConnection()), 7U);
   // The dying observer's write is sent, as it is this end's own. The new child is not, since the
   // peer has just announced it.
   EXPECT_EQ(wire.flushed(), (Records{{3, 642, "05"}}));
}

// The peer deletes a child, and an observer here makes it again alike. The peer has made one alike
// meanwhile, under an id of its own: that is one write made at both ends. The lower id stands: the
// end that issued it keeps its child and says nothing, and the other binds its own to that id.
TEST(Binding, KeepsTheChildOfTheLowerIdWhereBothEndsMadeItAgainAlike) {
   using Range = Vyr::NboAttrLog::Demuxer::IdRange;
   // Runs the same story from both sides. At the low end the peer's ids are peerId(n) and lie
   // above this end's; at the high end they are the small odd numbers 3 and 5, and the peer's
   // wins.
   for (Range const range : {Range::low, Range::high}) {
      SCOPED_TRACE(range == Range::low);
      auto const peers = [&](std::uint64_t n) {
         return range == Range::low ? peerId(n) : 2 * n + 1;
      };
      Wire wire(1 << 16, range);
      auto const phy = newPhy();
      // The first id depends on the range, so it is read from the adapter and not written as 3.
      std::uint64_t const phyId = wire.attach(phy, Flag::weak)->entityId().value();
      wire.apply({phyId, 653, u32(7) + id(peers(1))});
      auto const remaking = support::observe<support::PhyHook>(phy);
      remaking->txConnection = [&] {
         if (!phy->txConnection()) phy->txConnectionIs(7);
      };
      wire.apply({phyId, -653});
      // Keeps a reference to the child made at the deletion, so that it can be told apart from a
      // new one at the same address.
      Ptr const own = phy->txConnection();
      std::uint64_t const ownId = wire.idOf(own);
      EXPECT_EQ(wire.sent(), (Records{{phyId, 653, u32(7) + id(ownId)}}));

      wire.apply({phyId, 653, u32(7) + id(peers(2))});
      // The object is the same in both ranges; at the high end merely its id changes, to peers(2).
      EXPECT_EQ(phy->txConnection(), own);
      EXPECT_EQ(wire.idOf(own), range == Range::low ? ownId : peers(2));
      EXPECT_THAT(wire.flushed(), IsEmpty());
      EXPECT_THAT(wire.errors, IsEmpty());
      remaking->notifierIs(nullptr);
   }
}

// The list length counts its own four-byte header: 0x10 is 16, the header and the three candidates
// 900, 653 and 647. The first is unknown, so 653 is taken and 647 ignored. The offset 0x1a is 26:
// 16 for the list, 4 for the dropped word, 4 for the key and 2 of padding, after which the id
// begins.
TEST_F(PhyReader, TakesTheFirstKnownIdOfAnEnvelope) {
   // List length, offset of the child's id, candidates, a dropped word, key, padding, id.
   wire.apply(
         {3, 144, "0010 001a 00000384 0000028d 00000287 deadbeef 00000007 ffff" + id(peerId(1))});
   EXPECT_EQ(phy->txConnection()->id(), 7u);
   EXPECT_EQ(wire.idOf(phy->txConnection()), peerId(1));
   EXPECT_FALSE(phy->lineSideSerdesConfig());

   // 0x2bc is 700, which is unknown, and fffffd73 is -653. The choice works the same for a
   // deletion.
   wire.apply({3, -144, "000c 0000 000002bc fffffd73"});
   EXPECT_FALSE(phy->txConnection());

   // Both lengths lie behind what has been read by the time they count.
   Record const backwards(3, 144, "0005 0001 00000303 deadbeef 04" + id(peerId(2)));
   // The list ends at 5, but reading its one candidate, 0x303 or 771, has already led to 8; the
   // offset of 1 is passed as well. Such lengths skip nothing, and the sensor with key 4 is bound.
   wire.apply(backwards);
   EXPECT_EQ(wire.idOf(phy->tempSensor(4)), peerId(2));

   // This entity's type has no sensors, so 771 is unknown to it and the second candidate, 0x287 or
   // 647, is taken. What counts as known is thus decided by the receiving entity.
   Ptr const sensorless(new PhyBcm84328("q", 1));
   wire.deliver(wire.attach(sensorless),
                {5, 144, "000c 0000 00000303 00000287 deadbeef" + id(peerId(3))});
   EXPECT_TRUE(sensorless->lineSideSerdesConfig());
}

// Sync mode 2 marks what the entity holds and mode 1 ends the pass. Sensor 2 is named in between
// and stays, while sensor 1 goes. The single child is left in place with its mark, which the next
// announcement clears.
TEST_F(PhyReader, MarksChildrenAtABeginMarkerButSweepsOnlyEntries) {
   wire.apply({3, 647, id(peerId(1))});
   wire.apply({3, 771, "01" + id(peerId(2))});
   wire.apply({3, 771, "02" + id(peerId(3))});
   wire.apply({3, 135, u32(2)});
   wire.apply({3, 771, "02" + id(peerId(3))});
   wire.apply({3, 135, u32(1)});
   EXPECT_FALSE(phy->tempSensor(1));
   EXPECT_TRUE(phy->tempSensor(2));

   auto const child = wire.adapterOf(phy->lineSideSerdesConfig());
   EXPECT_TRUE(has(child, Flag::stale));
   wire.apply({3, 647, id(peerId(1))});
   EXPECT_FALSE(has(child, Flag::stale));
}

// The child's id is overwritten in the ring by the parent's if that is even, as two words with the
// low half first. Below an odd parent the bytes stay as they arrived.
TEST(Binding, BelowAnEvenIdLeavesThatIdInTheRing) {
   constexpr std::uint64_t even = 0x1112131415161718;
   constexpr std::size_t beforeBody = 27, framing = 28;
   std::uint32_t const words[] = {0x15161718, 0x11121314};
   std::string const inMemory = toHex(std::as_bytes(std::span(words)));

   for (std::uint64_t const parent : {even, peerId(1)}) {
      // Distance from the start of the child's id to the end of the ring: far from it, ending
      // exactly there, split into 3 and 5 bytes, and starting again at the front.
      for (std::size_t const beforeRingEnd : {100, 8, 3, 0}) {
         Wire wire;
         auto const phy = newPhy();
         phy->vyrNboAttrLogSaIs({}, 1, wire.out, nullptr)
               ->doEntityIdIs(EntityId(parent), wire.demuxer, false);
         // Chosen so that framing, filler and the 27 bytes ahead of the next body add up to the
         // ring size less beforeRingEnd, where the id is to start.
         std::size_t const filler = In::firstRingBytes - beforeRingEnd - beforeBody - framing;
         wire.arrive({0, 0, std::string(2 * filler, '0')});
         // The filler is the first record, so the start of the ring lies those 27 bytes before its
         // body.
         In::Position const ring = wire.in->readPosition() - beforeBody;

         wire.apply({parent, 647, id(42)});
         EXPECT_EQ(wire.idOf(phy->lineSideSerdesConfig()), 42u);
         std::string left;
         // Taken one by one with the index wrapped, since the eight bytes may go round the end of
         // the ring.
         for (std::size_t i = 0; i < 8; ++i) {
            left +=
                  toHex({ring + (In::firstRingBytes - beforeRingEnd + i) % In::firstRingBytes, 1});
         }
         EXPECT_EQ(left, parent == even ? inMemory : id(42)) << beforeRingEnd;
         // The same bytes can also be read in one run just behind the read position, even where
         // they wrap.
         EXPECT_EQ(toHex({wire.in->readPosition() - 8, 8}), left);
      }
   }
}

// The peer holds what it has of this end's until the gone record of its id arrives, and may
// announce it again meanwhile.
TEST(Binding, SkipsAnAnnouncementUnderAnIdThatItHasFreed) {
   // The ids 3 and 5 have been issued here, and 5 is free again. An announcement under 5 is out of
   // date and is passed over without an error; 7 has never been issued, so the peer cannot have it
   // from this end, and that is refused.
   Wire wire;
   auto const phy = newPhy();
   wire.attach(phy, Flag::weak);
   phy->lineSideSerdesConfigIs();
   ASSERT_EQ(wire.idOf(phy->lineSideSerdesConfig()), 5u);
   phy->lineSideSerdesConfigDel();
   wire.sent();
   auto const version = phy->version();

   wire.apply({3, 647, id(5)});
   EXPECT_FALSE(phy->lineSideSerdesConfig());
   EXPECT_EQ(phy->version(), version);
   EXPECT_THAT(wire.flushed(), IsEmpty());
   EXPECT_THAT(
         [&] {
            wire.apply({3, 647, id(7)});
         },
         ThrowsMessage<Vyr::AttrLogEntityException>(testing::HasSubstr("not the peer's")));
}

// The peer chooses the keys and may never read the answers: what they cost must not grow with the
// collection, whose own marks would otherwise make room for as many of the peer's.
TEST(Answers, ToAStalledPeerKeepFewMarksHoweverLargeTheCollection) {
   // The same upper bound must hold for 10 entries and for 5000. The output takes next to nothing,
   // so after the first entry the answers pile up as marks instead of leaving.
   for (int const entries : {10, 5000}) {
      Wire wire(1);
      auto const dir = phyBcmDirFactory("d");
      for (int i = 0; i < entries; ++i) dir->phyIs("p" + std::to_string(i), 1);
      auto const adapter = wire.attach(dir);
      dir->phyIs("fills the buffer", 1);

      std::uint32_t most = 0;
      for (int i = 0; i < 3000; ++i) {
         // None of these names is in the directory, and each is new, so without a limit each would
         // add a mark of its own.
         wire.echo(entry(3, "made up" + std::to_string(i), peerId(i)));
         most = std::max(most, adapter->flowOut()->vyrIsPhyDirty.size());
      }
      // Shows that the marks do pile up; without it the upper bound could hold for an output that
      // keeps none.
      EXPECT_GT(most, 100u);
      EXPECT_LE(most, 1100u) << entries;
   }
}

// What the peer has read costs nothing more: a link that answers for months owes no full pass.
TEST(Answers, ThatThePeerHasReadCountNoMore) {
   // The echoes far outnumber the bound on unread answers, but here each round is read before the
   // next. If past answers still counted, a later round would bring p0 to p2 as well.
   Wire wire(1);
   auto const dir = phyBcmDirFactory("d");
   for (int i = 0; i < 3; ++i) dir->phyIs("p" + std::to_string(i), 1);
   wire.attach(dir);
   wire.flushed();
   for (int i = 0; i < 3000; ++i) {
      dir->phyIs("busy" + std::to_string(i), 1);  // the answer waits behind it
      wire.echo(entry(3, "made up" + std::to_string(i), peerId(i)));
      // The busy entry and the answer, and nothing else.
      ASSERT_THAT(wire.flushed(), testing::SizeIs(2)) << "round " << i;
      dir->phyDel("busy" + std::to_string(i));
      wire.flushed();
   }
}

// A directory that holds the peer's "a" and "b".
struct DirReader : testing::Test {
   // The members are complete when this runs, so the adapter under id 3 is there to take the
   // records. The watcher comes last and hears nothing of "a" and "b".
   DirReader() {
      wire.apply(entry(3, "a", peerId(1)));
      wire.apply(entry(3, "b", peerId(2)));
      watcher = support::observe<EntryWatcher>(dir);
   }
   // Hands a marker for the entries, attribute 258, straight to the adapter, without a record on
   // the wire.
   void receive(Marker type) { adapter->handleAttrTransaction(258, type, 0); }

   Wire wire;
   Ptr<PhyBcmDir> dir = phyBcmDirFactory("d");
   Ptr<PhyBcmDir::VyrNboAttrLogSa> adapter = wire.attach(dir);
   Ptr<EntryWatcher> watcher;
};

// The identical record keeps the object and even takes back its mark for deletion. A new address
// or a new id replaces the entry, and the watcher hears that twice: once for the deletion and once
// for the creation.
TEST_F(DirReader, KeepsAnEntryOnlyUnderTheSameAddressAndId) {
   auto const a = dir->phy("a");
   a->vyrMarkedForDeletionIs(true);
   wire.apply(entry(3, "a", peerId(1)));
   EXPECT_EQ(dir->phy("a"), a);
   EXPECT_FALSE(a->vyrMarkedForDeletion());

   wire.apply({3, 258, text("a") + "04" + id(peerId(1))});
   wire.apply(entry(3, "b", peerId(3)));
   EXPECT_THAT(watcher->heard, ElementsAre("a", "a", "b", "b"));
   EXPECT_EQ(dir->phy("a")->portAddr().value(), 4);
   EXPECT_EQ(wire.idOf(dir->phy("a")), peerId(1));
   EXPECT_EQ(wire.idOf(dir->phy("b")), peerId(3));
   EXPECT_THAT(wire.flushed(), IsEmpty());
}

// An entry announced with other arguments, or under another id, replaces this end's. An observer
// that makes it again at the deletion has written last: it keeps its entry, and the peer hears of
// it.
TEST_F(DirReader, GivesWayToAnObserverThatMakesAReplacedEntryAgain) {
   watcher->react = [&](Vyr::Name const& name) {
      // Acts at the deletion alone, since at a creation the name is found.
      if (!dir->phy(name)) dir->phyIs(name, 2);
   };
   std::pair<std::string, Record> const cases[] = {
         {"a", {3, 258, text("a") + "04" + id(peerId(1))}},
         {"b", {3, 258, text("b") + "01" + id(peerId(3))}},
   };
   // "a" is replaced for its address, 4 instead of 1, and "b" for its id alone. The observer's
   // entries carry the address 2, which tells them apart from both.
   for (auto const& [name, record] : cases) {
      wire.apply(record);
      auto const own = wire.idOf(dir->phy(name));
      EXPECT_EQ(dir->phy(name)->portAddr().value(), 2);
      EXPECT_LT(own, peerId(0));
      EXPECT_EQ(wire.flushed(), (Records{{3, 258, text(name) + "02" + id(own)}}));
   }
   EXPECT_THAT(wire.errors, IsEmpty());
}

// The anchor stands while a record is applied, so a hook called from within can see the id that
// the record gives to the child. Afterwards there is none.
TEST_F(DirReader, LetsAHookAskWhoseRecordCreatesAnEntry) {
   using Anchor = Vyr::MsgChannel::DeserializingEidAnchor;
   EntityId announced;
   watcher->react = [&](auto const&) { announced = Anchor::current()->childId(); };
   wire.apply(entry(3, "c", peerId(3)));
   EXPECT_EQ(announced, EntityId(peerId(3)));
   EXPECT_FALSE(Anchor::current());
}

// The entry is held but has no id yet, and answering needs one. The hook makes issuing it fail
// with the exception for a taken name, which must reach the caller and not be read as a reason to
// delete the entry.
TEST_F(DirReader, ReplacesNothingOnTheEchoPath) {
   auto const unannounced = dir->newPhy("c", 1);
   wire.demuxer->beforeIssuing = [] { Vyr::throwNameInUseException("taken"); };
   EXPECT_THROW(wire.echo({3, 258, text("c") + "04" + id(peerId(3))}), Vyr::NameInUseException);
   EXPECT_EQ(dir->phy("c"), unannounced);
   EXPECT_THAT(watcher->heard, IsEmpty());
}

// The begin marker leaves a note in the demultiplexer for attribute 258. An end for 259 does not
// match it, so nothing is swept and the note stays until the right end arrives.
TEST_F(DirReader, SweepsWhatWasNotNamedBetweenTheMarkers) {
   dir->newPhy("unbound", 1);
   Wire other;
   other.attach(dir);
   receive(Marker::begin);
   EXPECT_EQ(wire.demuxer->flowIn(EntityId(3))->aid(), 258);
   wire.apply(entry(3, "a", peerId(1)));
   adapter->handleAttrTransaction(259, Marker::end, 0);
   EXPECT_TRUE(wire.demuxer->flowIn(EntityId(3)));
   EXPECT_THAT(watcher->heard, IsEmpty());

   receive(Marker::end);
   // An entry that was never bound on this output is swept like one that the peer failed to name.
   EXPECT_THAT(watcher->heard, testing::UnorderedElementsAre("b", "unbound"));
   EXPECT_FALSE(wire.demuxer->flowIn(EntityId(3)));
   // The peer that asked for the sweep is told nothing about it; the other output gets two
   // records.
   EXPECT_THAT(wire.flushed(), IsEmpty());
   EXPECT_EQ(other.sent().size(), 2u);
}

// An abort drops the pending pass along with its note, and unnamed entries stay.
TEST_F(DirReader, SweepsNothingAtAnAbort) {
   receive(Marker::begin);
   receive(Marker::pendingAbort);
   EXPECT_EQ(dir->phy().size(), 2u);
   EXPECT_FALSE(wire.demuxer->flowIn(EntityId(3)));
}

// The hook puts each entry back without a notification while the sweep is running. Each name is
// heard once, so what has been put back is not judged a second time.
TEST_F(DirReader, DoesNotSweepWhatAHookPutsBack) {
   watcher->react = [&](Vyr::Name const& name) {
      // The limit keeps the test finite should the sweep go on deleting what is put back.
      if (watcher->heard.size() < 10) dir->newPhy(name, 2);
   };
   receive(Marker::begin);
   receive(Marker::end);
   EXPECT_THAT(watcher->heard, testing::UnorderedElementsAre("a", "b"));
   EXPECT_EQ(dir->phy().size(), 2u);
}

// At the first deletion the hook deletes the other entry and makes a new one under its name. The
// sweep still has that name ahead of it, but not that entry, and must let the new one be: two
// deletions, one entry left.
TEST_F(DirReader, DoesNotSweepAnEntryThatAHookHasReplaced) {
   watcher->react = [&](Vyr::Name const& name) {
      // The hook's own deletion calls it again from within; this ends the inner call.
      if (watcher->heard.size() > 1) return;
      char const* const other = name.view() == "a" ? "b" : "a";
      dir->phyDel(other);
      dir->newPhy(other, 2);
   };
   receive(Marker::begin);
   receive(Marker::end);
   EXPECT_EQ(watcher->heard.size(), 2u);
   EXPECT_EQ(dir->phy().size(), 1u);
}

// An entry that this end made and has not announced yet is swept; a hook that replaces it meanwhile
// has made another, which stays.
TEST(DirSweep, DeletesOnlyTheEntryThatItJudged) {
   // A buffer this small is full after one entry, so "y" and "z" get no further than a mark and
   // have no id by which the sweep could tell old from new.
   Wire wire(1);
   auto const dir = phyBcmDirFactory("d");
   auto const adapter = wire.attach(dir);
   dir->phyIs("fills the buffer", 1);
   dir->phyIs("y", 1);  // these two wait as marks, unknown to the peer
   dir->phyIs("z", 1);
   auto const watcher = support::observe<EntryWatcher>(dir);
   // Whichever entry goes first, the hook replaces one of "y" and "z" that is still there, then
   // leaves the rest to the sweep. The survivor is thus the one with address 2.
   watcher->react = [&](Vyr::Name const& name) {
      if (watcher->heard.size() > 1) return;
      for (char const* other : {"y", "z"}) {
         if (name == other || !dir->phy(other)) continue;
         dir->phyDel(other);
         dir->newPhy(other, 2);
         return;
      }
   };
   adapter->handleAttrTransaction(258, Marker::begin, 0);
   adapter->handleAttrTransaction(258, Marker::end, 0);
   ASSERT_EQ(dir->phy().size(), 1u);
   for (auto const& each : dir->phy()) EXPECT_EQ(each->portAddr().value(), 2);
}

// While the first entry is being deleted, the hook notifies the other. That is a write of this
// end's, made before the sweep gets there, so the entry is kept and announced to the peer again.
TEST_F(DirReader, JudgesEachEntryWhenItReachesIt) {
   std::string announced;
   watcher->react = [&](Vyr::Name const& name) {
      if (!announced.empty()) return;
      announced = name == "a" ? "b" : "a";
      dir->phyNotify(announced);
   };
   receive(Marker::begin);
   receive(Marker::end);
   ASSERT_EQ(dir->phy().size(), 1u);
   EXPECT_TRUE(dir->phy(announced));
   EXPECT_EQ(wire.flushed(), Records{entry(3, announced, wire.idOf(dir->phy(announced)))});
}

// The sweep takes the entry out of its directory, but the reference held here keeps it alive, and
// its adapter goes on reporting under the peer's id.
TEST_F(DirReader, StillSendsTheChangesOfASweptEntryThatIsReferenced) {
   auto const swept = dir->phy("a");
   receive(Marker::begin);
   receive(Marker::end);
   ASSERT_FALSE(swept->parent());
   swept->laneIs(1);
   EXPECT_EQ(wire.sent(), (Records{{peerId(1), 642, "01"}}));
}

// The mode also reaches the adapter of the same entity on another output, provided it has the same
// id. Both directories' adapters would be 3, so one id is used up beforehand to give the stranger
// another.
TEST_F(DirReader, ResynchronisesBetweenTwoSyncModesOfThePeer) {
   Wire sameId, otherId;
   auto const namesake = sameId.attach(dir);
   otherId.demuxer->nextEntityId();
   auto const stranger = otherId.attach(dir);

   wire.apply({3, 135, u32(2)});
   EXPECT_EQ(namesake->syncMode(), SyncMode::syncing);
   EXPECT_EQ(stranger->syncMode(), SyncMode::none);
   // A pass between two sync modes leaves no note for the entity, unlike one between two markers.
   EXPECT_FALSE(wire.demuxer->flowIn(EntityId(3)));
   wire.apply(entry(3, "a", peerId(1)));
   wire.apply({3, 135, u32(1)});
   EXPECT_THAT(watcher->heard, ElementsAre("b"));
   EXPECT_THAT(wire.flushed(), IsEmpty());
}

// Two cases under one check: a mode set locally is no announcement from the peer, and one received
// after the connection is closed no longer counts, as what is missing may just not have arrived.
TEST_F(DirReader, SweepsNothingForItsOwnSyncModeOrOnAClosedConnection) {
   adapter->syncModeIs(SyncMode::syncing);
   adapter->syncModeIs(SyncMode::synced);
   wire.demuxer->stateIs(Demuxer::State::closed);
   wire.apply({3, 135, u32(2)});
   wire.apply({3, 135, u32(1)});
   EXPECT_EQ(dir->phy().size(), 2u);
}

// "a" already has an adapter on that output and "b" has none. Created with this flag, the
// directory's adapter takes the unbound entry for one that the peer lacks and deletes it without
// waiting for a marker.
TEST_F(DirReader, ThatIsCreatedApplyingAWriteSweepsAtOnce) {
   Wire other;
   other.attach(dir->phy("a"));
   other.attach(dir, Flag::applyingWrite);
   EXPECT_THAT(watcher->heard, ElementsAre("b"));
}

// Under the even id 4 the adapter's own mode stays none. The channel hears of the first mode, but
// the directory entry turns to synced with mode 1 and not before.
TEST(SyncMode, UnderAnEvenIdReachesOnlyTheChannelAndTheDirEntry) {
   Wire wire;
   Ptr const channel(new Channel);
   Ptr const top(new Vyr::Dir("top"));
   auto const dir = phyBcmDirFactory("d");
   auto const dirEntry = top->entryIs(dir);
   auto const adapter = dir->vyrNboAttrLogSaIs({}, 1, wire.out, channel.get());
   adapter->doEntityIdIs(EntityId(4), wire.demuxer, false);

   wire.apply({4, 135, u32(2)});
   EXPECT_EQ(channel->mode(), Mode::syncChanged);
   EXPECT_EQ(dirEntry->entryState(), Vyr::Dir::Entry::State::local);
   wire.apply({4, 135, u32(1)});
   EXPECT_EQ(dirEntry->entryState(), Vyr::Dir::Entry::State::synced);
   EXPECT_EQ(adapter->syncMode(), SyncMode::none);
}

// The mode is handled while the adapter counts as applying a write, a state in which it does not
// report changes. That state has to end when the handler throws too, or the change made afterwards
// would never be sent.
TEST(SyncMode, ThatThrowsDoesNotLeaveTheAdapterSilent) {
   struct Throwing : SerdesConfig::VyrNboAttrLogSa {
      using StateAdapter::StateAdapter;
      void handleSyncMode() override { Vyr::throwRangeException("no"); }
   };
   Wire wire;
   Ptr const serdes(new SerdesConfig);
   Ptr(new Throwing({}, serdes, 1, wire.out, nullptr))->vyrOnInit();
   EXPECT_THROW(wire.apply({3, 135, u32(2)}), Vyr::RangeException);
   serdes->serdesIdIs(1);
   EXPECT_EQ(wire.sent(), (Records{{3, 258, "01"}}));
}

}  // namespace
}  // namespace attrlog
