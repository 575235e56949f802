// What a link does in the cases that a random simulation does not come upon.
#include <Vyr/GenericIf.h>
#include <gmock/gmock.h>

#include "support/Observers.h"
#include "support/Replication.h"
#include "support/Wire.h"

namespace {

using namespace Inventory::PhyBcm;
using namespace support;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Vyr::Link;
using Vyr::Ptr;

struct DirHook : PhyBcmDir::Notifiee {
   explicit DirHook(std::function<void()> hook) : hook(std::move(hook)) {}
   void onPhy(Vyr::Name) override { hook(); }
   std::function<void()> hook;
};

class Linked : public testing::Test {
 protected:
   void connect(Link::Options writerOptions = {}, Link::Options readerOptions = {}) {
      auto const onError = [this](Vyr::Exception const& error) { errors.push_back(error.what()); };
      writerOptions.onError = readerOptions.onError = onError;
      writer = Link::create(Link::Role::writer, writerOptions);
      reader = Link::create(Link::Role::reader, readerOptions);
      reader->expect(replica);
      writer->publish(dir);
      settle(*writer, *reader);
   }

   // Moves bytes both ways until neither end has any, for at most `exchanges` rounds. Whether they
   // fell quiet.
   bool fallsQuiet(int exchanges = 1000) {
      for (int turn = 0; turn < exchanges; ++turn) {
         bool moved = transfer(*writer, *reader);
         moved |= transfer(*reader, *writer);
         if (!moved) return true;
      }
      return false;
   }

   void expectConverged() {
      settle(*writer, *reader);
      EXPECT_EQ(describe(replica), describe(dir));
      EXPECT_THAT(errors, IsEmpty());
   }

   std::vector<std::string> errors;
   Ptr<PhyBcmDir> dir = phyBcmDirFactory("d");  // its id is 3, and that of the PHY 5
   Ptr<PhyBcm> phy = dir->phyIs("a", 1);
   Ptr<PhyBcmDir> replica = phyBcmDirFactory("d");
   Ptr<Link> writer, reader;
};

TEST_F(Linked, RefusesBadArguments) {
   connect();
   EXPECT_THROW(Link::create(Link::Role::writer, {.bufferBytes = 0}), Vyr::RangeException);
   EXPECT_THROW(writer->publish(nullptr), Vyr::RangeException);
   EXPECT_THROW(writer->expect(nullptr), Vyr::RangeException);
   EXPECT_THROW(writer->sent(1), Vyr::RangeException);
   auto const bytes = writer->outgoing();
   phy->laneIs(1);  // after the bytes were taken
   EXPECT_THROW(writer->sent(bytes.size() + 1), Vyr::RangeException);
   EXPECT_THROW(writer->publish(new Vyr::Dir("plain")), Vyr::AttrLogEntityException);
   EXPECT_THROW(Link::create(Link::Role::writer, {.readOnly = true})->publish(dir),
                Vyr::ReadOnlyException);
   auto const expecting = Link::create(Link::Role::reader);
   expecting->expect(dir);
   EXPECT_THROW(expecting->publish(phy), Vyr::AttrLogException);
   expectConverged();
}

TEST_F(Linked, IsSyncedOnceEveryRootIsWhole) {
   EXPECT_FALSE(Link::create(Link::Role::reader)->synced());
   connect({.bufferBytes = 1});
   auto const referenced = phyBcm84328DirFactory("referenced");
   phy->xcvrSlotIs(referenced->phyIs("z", 2));
   Ptr const serdes(new SerdesConfig);
   serdes->serdesIdIs(2);
   settle(*writer, *reader);
   EXPECT_FALSE(reader->root("referenced"));

   std::initializer_list<Ptr<Vyr::Entity>> const roots = {referenced, serdes, phy};
   for (auto const& root : roots) writer->publish(root);
   transfer(*writer, *reader);
   EXPECT_FALSE(reader->synced());
   while (!reader->synced()) ASSERT_TRUE(transfer(*writer, *reader));
   for (auto const& root : roots) EXPECT_EQ(describe(reader->root(root->name())), describe(root));
   EXPECT_EQ(reader->root("a"), replica->phy("a"));
   EXPECT_EQ(replica->phy("a")->xcvrSlot()->parent(), reader->root("referenced"));
}

TEST_F(Linked, GetsSyncedThoughItIsNeverIdle) {
   dir->phyIs("b", 1);
   writer = Link::create(Link::Role::writer, {.bufferBytes = 1});
   reader = Link::create(Link::Role::reader);
   writer->publish(dir);
   for (int turn = 0; turn < 1000 && !reader->synced(); ++turn) {
      transfer(*writer, *reader);
      for (auto const& each : dir->phy()) each->descriptionIs(std::to_string(turn));
   }
   EXPECT_TRUE(reader->synced());
}

TEST_F(Linked, TheEndOfTheFirstCopyKeepsWhatTheReaderHasCreatedMeanwhile) {
   writer = Link::create(Link::Role::writer, {.bufferBytes = 1});
   reader = Link::create(Link::Role::reader, {.bufferBytes = 1});
   reader->expect(replica);
   writer->publish(dir);
   for (int turn = 0; turn < 10; ++turn) transfer(*writer, *reader);  // the directory's own part
   ASSERT_FALSE(reader->synced());
   replica->phyIs("sent", 1);
   replica->phyIs("deferred", 1);
   while (transfer(*writer, *reader)) continue;
   expectConverged();
   EXPECT_TRUE(dir->phy("deferred"));
}

TEST_F(Linked, APhyPublishedAloneStaysAlone) {
   connect();
   auto const other = phyBcmDirFactory("other");
   writer->publish(other->phyIs("lone", 1));
   EXPECT_THROW(writer->publish(other), Vyr::AttrLogEntityException);
   phy->xcvrSlotIs(other->phyIs("sibling", 1));
   expectConverged();
   EXPECT_FALSE(reader->root("lone")->parent());
}

TEST_F(Linked, UnusualTargetsAndEntriesArrive) {
   connect();
   auto const neverStored = phy->newLineSideSerdesConfig();
   neverStored->serdesIdIs(1);
   phy->xcvrSlotIs(neverStored);
   settle(*writer, *reader);
   EXPECT_FALSE(replica->phy("a")->lineSideSerdesConfig());
   EXPECT_EQ(describe(replica->phy("a")->xcvrSlot()), describe(neverStored));
   phy->xcvrSlotIs(nullptr);

   dir->newPhy("quiet", 1)->laneIs(3);
   dir->phyNotify("quiet");
   std::string const huge(3 << 20, 'x');
   dir->phyIs(huge, 1)->descriptionIs(huge);
   dir->phyIs("", 1);
   expectConverged();
}

// An entry inserted without a notice is announced by the next one, with all that it holds.
TEST_F(Linked, AFirstAnnouncementCarriesWhateverStateThereIs) {
   auto const sensors = phyBcm10GBaseTDirFactory("sensors");
   auto const sensorsReplica = phyBcm10GBaseTDirFactory("sensors");
   reader = Link::create(Link::Role::reader);
   writer = Link::create(Link::Role::writer);
   reader->expect(sensorsReplica);
   writer->publish(sensors);
   settle(*writer, *reader);

   sensors->newPhy("quiet", 1)->newTempSensor(3);
   sensors->phyNotify("quiet");
   settle(*writer, *reader);
   EXPECT_EQ(describe(sensorsReplica), describe(sensors));
}

TEST_F(Linked, AnnouncingAPhyThatThePeerHasIsOneRecordAndNoWrite) {
   phy->laneIs(1);
   connect();
   phy->laneIs(2);
   replica->phyNotify("a");
   Bytes const announcement = asBytes(reader->outgoing());
   EXPECT_EQ(announcement.size(), record(3, 258, text("a") + u8(1) + id(5)).size());
   writer->receive(asSpan(announcement));
   reader->sent(announcement.size());
   expectConverged();
   EXPECT_EQ(phy->lane(), 2);
}

TEST_F(Linked, ATargetThatCannotBeReplicatedIsReportedAndHoldsNothingUp) {
   phy->xcvrSlotIs(new Vyr::Entity("plain"));
   phy->laneIs(2);
   connect();
   EXPECT_THAT(errors, ElementsAre("plain cannot be replicated"));
   EXPECT_TRUE(reader->synced());
   EXPECT_EQ(replica->phy("a")->lane(), 2);
}

TEST_F(Linked, AReferenceThatCrossesItsTargetsEndIsSentAgain) {
   phy->resetIs(new Inventory::Gpo("g"));
   auto const other = dir->phyIs("b", 1);
   connect();
   replica->phy("b")->resetIs(replica->phy("a")->reset());
   phy->resetIs(nullptr);
   expectConverged();
   EXPECT_EQ(other->reset()->name(), "g");
}

// Until the gone record of an id arrives, the peer may announce again what this end has freed.
TEST_F(Linked, AnAnnouncementThatCrossesTheGoneRecordOfItsIdIsDroppedUnreported) {
   connect();
   phy = nullptr;
   dir->phyDel("a");
   replica->phyNotify("a");
   expectConverged();
}

TEST_F(Linked, AStalledPeerCostsNoMoreHoweverMuchItMisses) {
   connect({.bufferBytes = 100});
   for (int count = 0; count < 10'000; ++count) {
      phy->laneIs(count);
      dir->phyIs("b", count % 2)->txConnectionIs(count);
      dir->phyDel("b");
   }
   std::size_t bytes = 0;
   for (auto out = writer->outgoing(); !out.empty(); out = writer->outgoing()) {
      bytes += out.size();
      transfer(*writer, *reader);
   }
   EXPECT_LT(bytes, 300U);
   expectConverged();
}

// While the reader stalls, PHYs are made and deleted, some of them under keys that the reader
// knows, or that are its own; a target is sent meanwhile. Each is cut at every point by the flush
// getting through: whatever the reader has heard of a key is undone, and nothing else is needed.
TEST_F(Linked, AStalledPeerEndsUpWithWhatStandsWhereverItsKeysWereMadeAndDeleted) {
   std::pair<char const*, std::function<void(std::function<void()> const&)>> const cases[] = {
         {"made and deleted",
          [&](auto const& pause) {
             dir->phyIs("b", 1)->laneIs(2);
             pause();
             dir->phyDel("b");
          }},
         {"made, deleted and made again",
          [&](auto const& pause) {
             dir->phyIs("b", 1);
             dir->phyDel("b");
             pause();
             dir->phyIs("b", 2)->laneIs(3);
          }},
         {"known, deleted, made and deleted again",
          [&](auto const& pause) {
             dir->phyDel("a");
             dir->phyIs("a", 1);
             pause();
             dir->phyDel("a");
          }},
         {"made, sent as a target and deleted",
          [&](auto const& pause) {
             phy->laneIs(2);  // so that the reference goes before the directory's marks
             phy->xcvrSlotIs(dir->phyIs("b", 1));
             pause();
             dir->phyDel("b");
          }},
         {"the peer's, deleted, made and deleted again",
          [&](auto const& pause) {
             dir->phyDel("p");
             dir->phyIs("p", 1);
             pause();
             dir->phyDel("p");
          }},
         {"the peer's, deleted and made again",
          [&](auto const& pause) {
             dir->phyDel("p");
             pause();
             dir->phyIs("p", 1)->laneIs(3);
          }},
         {"made, made alike by the peer and deleted",
          [&](auto const& pause) {
             dir->phyIs("b", 1);
             replica->phyIs("b", 1);
             transfer(*reader, *writer);
             pause();
             dir->phyDel("b");
          }},
         {"made, made otherwise by the peer and deleted",
          [&](auto const& pause) {
             dir->phyIs("b", 1);
             replica->phyIs("b", 2);
             transfer(*reader, *writer);
             pause();
             dir->phyDel("b");
          }},
   };
   for (auto const& [what, stalled] : cases) {
      for (int cut = 0; cut < 6; ++cut) {
         SCOPED_TRACE(testing::Message() << what << ", cut after " << cut);
         dir = phyBcmDirFactory("d");
         phy = dir->phyIs("a", 1);
         replica = phyBcmDirFactory("d");
         connect({.bufferBytes = 1});
         replica->phyIs("p", 1);
         settle(*writer, *reader);
         phy->laneIs(1);  // fills the buffer
         stalled([&] {
            for (int turn = 0; turn < cut; ++turn) transfer(*writer, *reader);
         });
         expectConverged();
      }
   }
}

// A read-only peer makes an entry where this end has made one that it has not yet sent. The peer
// has named the key, so its entry goes when this end deletes its own.
TEST_F(Linked, AKeyThatThePeerHasNamedIsSentThoughThisEndsEntryCameAndWentUnheard) {
   connect({.peerReadOnly = true, .bufferBytes = 1});
   phy->laneIs(1);  // fills the buffer
   dir->phyIs("b", 1);
   replica->phyIs("b", 1);
   transfer(*reader, *writer);  // refused, and answered
   dir->phyDel("b");
   EXPECT_THAT(std::exchange(errors, {}), ElementsAre(HasSubstr("readonly")));
   expectConverged();
   EXPECT_FALSE(replica->phy("b"));
}

// The reader holds a stale entry, which the first copy sweeps: its key is made and deleted before
// the copy reaches it, at every point of the copy.
TEST_F(Linked, AKeyMadeAndDeletedDuringTheFirstCopyLeavesNothingOfTheReadersThere) {
   for (int cut = 0; cut < 12; ++cut) {
      SCOPED_TRACE(cut);
      replica = phyBcmDirFactory("d");
      replica->phyIs("stale", 1)->laneIs(9);
      dir->phyIs("kept", 1);
      writer = Link::create(Link::Role::writer, {.bufferBytes = 1});
      reader = Link::create(Link::Role::reader);
      reader->expect(replica);
      writer->publish(dir);
      for (int turn = 0; turn < cut; ++turn) transfer(*writer, *reader);
      dir->phyIs("stale", 1);
      dir->phyIs("new", 1);
      dir->phyDel("stale");
      dir->phyDel("new");
      expectConverged();
      EXPECT_TRUE(reader->synced());
   }
}

TEST_F(Linked, BusyKeysStarveNoOthers) {
   std::vector<std::string> busy, added;
   for (int i = 0; i < 256; ++i) dir->phyIs(busy.emplace_back("busy" + std::to_string(i)), 1);
   writer = Link::create(Link::Role::writer, {.bufferBytes = 4096});
   reader = Link::create(Link::Role::reader,
                         {.onError = [&](auto const& e) { errors.push_back(e.what()); }});
   reader->expect(replica);
   writer->publish(dir);

   constexpr int enough = 500;  // about ten times what it takes
   auto const turnsUntil = [&](auto const& done) {
      int turn = 0;
      for (; turn < enough && !done(); ++turn) {
         transfer(*writer, *reader);
         for (auto const& name : busy) dir->phyDel(name), dir->phyIs(name, 1);
      }
      return turn;
   };
   EXPECT_LT(turnsUntil([&] { return reader->synced(); }), enough) << "the first copy";
   for (int i = 0; i < 100; ++i) dir->phyIs(added.emplace_back("new" + std::to_string(i)), 1);
   EXPECT_LT(turnsUntil([&] {
                return std::ranges::all_of(
                      added, [&](auto const& name) { return replica->phy(name) != nullptr; });
             }),
             enough)
         << "the new PHYs";
   expectConverged();
}

TEST_F(Linked, OutgoingBytesStayPutWhileMoreAreWritten) {
   connect();
   phy->laneIs(1);
   auto const bytes = writer->outgoing();
   for (char const each : {'x', 'y'}) phy->apiIs(std::string(10'000, each));
   reader->receive(bytes);
   writer->sent(bytes.size());
   expectConverged();
}

TEST_F(Linked, ARefusedRecordIsReportedAndTheNextApplied) {
   connect();
   // The reader's first ids: an entry, and a target outside every root.
   replica->phyIs("mine", 1)->resetIs(new Inventory::Gpo("outside"));
   settle(*writer, *reader);
   Bytes const type = "Inventory::Gpo";
   std::pair<Bytes, char const*> const cases[] = {
         {record(5, 900), "unknown attribute"},
         {record(5, 136), "unknown attribute"},
         {record(3, 139, u32(258)), "needs a key"},
         {marker(3, 258, 3), "unknown kind of marker"},
         {orphan("Unknown", text("g"), 99), "no known type"},
         {orphan("U8", "", 99), "cannot make"},
         {orphan(type, u32(1 << 30), 99), "ends too soon"},
         {orphan(type, text("g"), 5), "belongs to another entity"},
         {orphan("Inventory::PhyBcm::PhyBcmDir", text("o"), 99) +
                record(99, 258, text("e") + u8(1) + id(101)) + record(101, 647, id(99)),
          "belongs to another entity"},
         {orphan(type, text("g"), readersId + 4), "not the peer's"},
         {orphan(type, text("g"), readersId + 2), "an id of its sender's"},
         {record(1, 136, u8(1) + u32(1 << 30)), "malformed section"},
         {record(readersId, 138), "cannot free this end's entity"}};
   unsigned lane = 0;
   for (auto const& [bytes, message] : cases) {
      errors.clear();
      reader->receive(asSpan(bytes + record(77, 642, u8(0)) + record(5, 642, u8(++lane))));
      EXPECT_THAT(errors, ElementsAre(HasSubstr(message)));
      EXPECT_EQ(replica->phy("a")->lane(), lane);
   }
   EXPECT_TRUE(replica->phy("mine"));
}

// An orphan carries its sender's id, so one under an id that this end has issued is refused, even
// once this end has freed it.
TEST_F(Linked, RefusesAnOrphanUnderAnIdThatThisEndHasFreed) {
   connect();
   replica->phyIs("gone", 1);
   settle(*writer, *reader);
   replica->phyDel("gone");
   settle(*writer, *reader);
   errors.clear();
   reader->receive(asSpan(orphan("Inventory::Gpo", text("g"), readersId) + record(5, 642, u8(1))));
   EXPECT_THAT(errors, ElementsAre(HasSubstr("an id of its sender's")));
   EXPECT_EQ(replica->phy("a")->lane(), 1);
}

TEST_F(Linked, BrokenFramingClosesItForGood) {
   Bytes const good = record(5, 642, u8(1));
   for (std::size_t const broken : {16, 25, 26, 28}) {
      connect();
      EXPECT_THROW(reader->receive(asSpan(Bytes(good).replace(broken, 1, "\7"))),
                   Vyr::AttrLogFramingException);
      EXPECT_THROW(reader->receive(asSpan(good)), Vyr::AttrLogFramingException);
      EXPECT_EQ(replica->phy("a")->lane(), 0);
      EXPECT_EQ(reader->root("d"), replica);
   }
}

TEST_F(Linked, AReadOnlyPeerChangesNothingByAnyRecord) {
   connect({.peerName = "agent", .peerReadOnly = true});
   std::string const before = describe(dir);
   Bytes const attempts[] = {
         marker(3, 258, 0),      marker(3, 258, 2),
         record(3, 135, u32(2)), record(3, 135, u32(1)),
         record(5, 138),         record(3, -258, text("a")),
         record(5, 642),         orphan("Inventory::Gpo", text("g"), readersId)};
   for (Bytes const& bytes : attempts) writer->receive(asSpan(bytes));
   EXPECT_THAT(errors, testing::SizeIs(std::size(attempts)));
   EXPECT_THAT(errors, testing::Each(testing::MatchesRegex(
                             "write-update from readonly proxy: .* peerName: agent")));
   EXPECT_EQ(describe(dir), before);
   EXPECT_FALSE(writer->root("d"));
   errors.clear();
   phy->laneIs(1);  // and it has silenced nothing
   expectConverged();
}

TEST_F(Linked, ARecordTooLongForAReadOnlyPeerIsDroppedAsItComes) {
   connect({.peerName = "agent", .peerReadOnly = true});
   auto const named = [](std::size_t bytes) {
      return record(5, 652, text(std::string(bytes, 'x')) + id(readersId));
   };
   Bytes const next = record(5, 642, u8(7));
   auto const inPieces = [&](Bytes const& bytes) {
      for (std::size_t at = 0; at < bytes.size(); at += 1000) {
         writer->receive(asSpan(bytes.substr(at, 1000)));
      }
   };
   inPieces(named(100'000) + next);
   inPieces(named(60'000));  // which the ring grows to hold
   writer->receive(asSpan(named(70'000) + next));
   EXPECT_THAT(errors, ElementsAre(HasSubstr("longer than the peer may send"), HasSubstr("agent"),
                                   HasSubstr("agent"), HasSubstr("longer than the peer may send"),
                                   HasSubstr("agent")));
   EXPECT_EQ(phy->lane(), 0);
   errors.clear();
   expectConverged();
}

TEST_F(Linked, AStalledReadOnlyPeerCannotPileUpAnswers) {
   for (int i = 0; i < 20; ++i) dir->phyIs("kept" + std::to_string(i), 1);
   connect({.peerReadOnly = true, .bufferBytes = 1});
   dir->phyDel("kept0");
   dir->phyIs("late", 2)->laneIs(3);
   replica->phyDel("a");
   for (int i = 0; i < 5000; ++i) {
      replica->phyIs("made up" + std::to_string(i), 1);
      transfer(*reader, *writer);
      if (i % 200 == 0) transfer(*writer, *reader);  // so that a pass is cut short
   }

   std::size_t answers = 0;
   while (transfer(*writer, *reader)) ++answers;  // this buffer holds one record
   EXPECT_LT(answers, 2500U);
   errors.clear();
   expectConverged();
}

TEST_F(Linked, TheEndOfACopySweepsUnlessAnEndMarkerOfItsCollectionHas) {
   for (int const collection : {258, 259, 647}) {
      replica = phyBcmDirFactory("d");
      replica->phyIs("a", 1);
      replica->phyIs("stale", 1);
      reader = Link::create(Link::Role::reader);
      reader->expect(replica);
      Bytes const copy = orphan("Inventory::PhyBcm::PhyBcmDir", text("d"), 3) +
                         record(3, 135, u32(2)) + record(3, 258, text("a") + u8(1) + id(5)) +
                         marker(3, collection, 2) + record(3, 135, u32(1));
      reader->receive(asSpan(copy));
      EXPECT_TRUE(reader->synced());
      EXPECT_TRUE(replica->phy("a")) << collection;
      EXPECT_FALSE(replica->phy("stale")) << collection;
   }
}

TEST_F(Linked, AnExpectedRootOfAnotherTypeOrMadeWithOtherArgumentsIsNotUsed) {
   connect();
   std::pair<Ptr<PhyBcm>, Ptr<PhyBcm>> const cases[] = {
         {new PhyBcm("arguments", 3), new PhyBcm("arguments", 9)},
         {new PhyBcm("subtype", 3), new PhyBcm84328("subtype", 3)},
         {new PhyBcm84328("base", 3), new PhyBcm("base", 3)}};
   for (auto const& [published, expected] : cases) {
      reader->expect(expected);
      writer->publish(published);
      expectConverged();
      EXPECT_EQ(describe(reader->root(published->name())), describe(published));
   }
}

TEST_F(Linked, AnObserverMayUseOrDropTheLinkThatIsCallingIt) {
   connect();
   std::function<void()> action;
   auto const hook = observe<DirHook>(replica, [&] { std::exchange(action, [] {})(); });

   action = [&] {
      replica->phy("a")->laneIs(4);
      EXPECT_THROW(reader->receive({}), Vyr::InternalException);
      transfer(*reader, *writer);
   };
   dir->phyIs("b", 1)->laneIs(1);
   expectConverged();
   EXPECT_EQ(phy->lane(), 4);

   action = [&] { reader = nullptr; };
   dir->phyIs("c", 1)->laneIs(1);
   transfer(*writer, *reader);
   EXPECT_EQ(replica->notifiees().count(), 1U);
   EXPECT_EQ(replica->phy("c")->notifiees().count(), 0U);
   hook->notifierIs(nullptr);
}

TEST_F(Linked, WhatAnObserverLetsEscapeIsReportedAndTheNextRecordApplied) {
   struct Failing : PhyBcm::Notifiee {
      void onLane() override { throw std::runtime_error("no"); }
      void onFapId() override { throw 1; }
      void onNotificationException(Vyr::AttributeId) override { throw; }
   };
   connect();
   auto const failing = observe<Failing>(replica->phy("a"));
   phy->laneIs(1);
   phy->fapIdIs(1);
   settle(*writer, *reader);
   EXPECT_THAT(std::exchange(errors, {}), ElementsAre("no", HasSubstr("unknown type")));
   expectConverged();
}

TEST_F(Linked, AnObserverThatRethrowsLeavesNoRecordHalfApplied) {
   struct Rethrowing : PhyBcmDir::Notifiee {
      void onPhy(Vyr::Name) override { throw std::runtime_error("no"); }
      void onNotificationException(Vyr::AttributeId) override { throw; }
   };
   for (char const* name : {"b", "c", "d"}) dir->phyIs(name, 1);
   connect();
   auto const rethrowing = observe<Rethrowing>(replica);
   writer = reader = nullptr;
   dir->phyDel("b");
   dir->phyDel("c");
   dir->phyDel("d");
   dir->phyIs("d", 2);
   connect();
   EXPECT_EQ(describe(replica), describe(dir));
   EXPECT_THAT(errors, testing::Each("no"));
}

// The peer replaces an entry, and the deletion that begins it makes an observer here create the
// entry again. That is the later write: the peer's record has done what it could, and both ends end
// up with the observer's entry, whatever its arguments.
TEST_F(Linked, AReplacementThatAnObserverMakesAgainGivesWayToIt) {
   for (std::uint16_t const port : {3, 63}) {
      connect();
      auto const hook = observe<DirHook>(replica, [&] {
         if (!replica->phy("a")) replica->phyIs("a", port);
      });
      dir->phyDel("a");
      phy = dir->phyIs("a", 63);
      expectConverged();
      ASSERT_TRUE(dir->phy("a"));
      EXPECT_EQ(dir->phy("a")->portAddr().value(), port);
      hook->notifierIs(nullptr);
   }
}

// Keepers make `a` again whenever it is gone, with the same arguments: at either end, or at both.
// Writes of two keepers agree, so the ends settle on one entry, bound at both, and fall quiet.
TEST_F(Linked, KeepersThatAgreeSettleOnOneEntry) {
   auto const keep = [](Ptr<PhyBcmDir> const& at) {
      return observe<DirHook>(at, [at = at.get()] {
         if (!at->phy("a")) at->phyIs("a", 1);
      });
   };
   for (auto const& [atWriter, atReader] : {std::pair{true, true}, {true, false}, {false, true}}) {
      for (std::size_t const bytes : {1, 64, 65'536}) {
         SCOPED_TRACE(testing::Message() << atWriter << atReader << " " << bytes);
         connect({.bufferBytes = bytes}, {.bufferBytes = bytes});
         std::vector<Ptr<DirHook>> keepers;
         if (atWriter) keepers.push_back(keep(dir));
         if (atReader) keepers.push_back(keep(replica));
         dir->phyDel("a");
         ASSERT_TRUE(fallsQuiet());
         EXPECT_EQ(describe(replica), describe(dir));

         dir->phy("a")->laneIs(5);
         ASSERT_TRUE(fallsQuiet());
         EXPECT_EQ(replica->phy("a")->lane(), 5);
         replica->phy("a")->laneIs(6);
         ASSERT_TRUE(fallsQuiet());
         EXPECT_EQ(dir->phy("a")->lane(), 6);
         for (auto const& keeper : keepers) keeper->notifierIs(nullptr);
         expectConverged();
      }
   }
}

// The same with a child. A reference to it, made at either end, reaches the other.
TEST_F(Linked, KeepersThatAgreeSettleOnOneChild) {
   auto const keep = [](Ptr<PhyBcm> const& at) {
      auto keeper = observe<PhyHook>(at);
      keeper->txConnection = [at = at.get()] {
         if (!at->txConnection()) at->txConnectionIs(7);
      };
      return keeper;
   };
   phy->txConnectionIs(7);
   for (auto const& [atWriter, atReader] : {std::pair{true, true}, {true, false}, {false, true}}) {
      for (std::size_t const bytes : {1, 64, 65'536}) {
         SCOPED_TRACE(testing::Message() << atWriter << atReader << " " << bytes);
         connect({.bufferBytes = bytes}, {.bufferBytes = bytes});
         auto const copy = replica->phy("a");
         std::vector<Ptr<PhyHook>> keepers;
         if (atWriter) keepers.push_back(keep(phy));
         if (atReader) keepers.push_back(keep(copy));
         phy->txConnectionDel();
         ASSERT_TRUE(fallsQuiet());
         EXPECT_EQ(describe(replica), describe(dir));

         phy->xcvrSlotIs(phy->txConnection());
         ASSERT_TRUE(fallsQuiet());
         EXPECT_EQ(copy->xcvrSlot(), copy->txConnection());
         copy->xcvrSlotIs(nullptr);
         ASSERT_TRUE(fallsQuiet());
         copy->xcvrSlotIs(copy->txConnection());
         ASSERT_TRUE(fallsQuiet());
         EXPECT_EQ(phy->xcvrSlot(), phy->txConnection());
         for (auto const& keeper : keepers) keeper->notifierIs(nullptr);
         expectConverged();
         phy->xcvrSlotIs(nullptr);
      }
   }
}

// A keeper at the reader makes `a` again as it hears the writer delete it, while the reader's link
// is backed up, and the writer then makes `a` itself. The keeper replaced nothing of the writer's,
// so nothing but its own `a` goes to the writer, and the ends settle on one. The same with a child.
TEST_F(Linked, WhatIsMadeAgainOnThePeersDeletionOwesThePeerNoRemoval) {
   phy->txConnectionIs(7);
   connect({}, {.bufferBytes = 1});
   auto const copy = replica->phy("a");
   auto const entryKeeper = observe<DirHook>(replica, [at = replica.get()] {
      if (!at->phy("b")) at->phyIs("b", 1);
   });
   auto const childKeeper = observe<PhyHook>(copy);
   childKeeper->txConnection = [at = copy.get()] {
      if (!at->txConnection()) at->txConnectionIs(7);
   };
   dir->phyIs("b", 1);
   ASSERT_TRUE(fallsQuiet());
   copy->laneIs(1);  // fills the reader's buffer
   dir->phyDel("b");
   phy->txConnectionDel();
   transfer(*writer, *reader);
   Ptr const entry = dir->phyIs("b", 1);
   Ptr const child = phy->txConnectionIs(7);
   while (transfer(*reader, *writer)) continue;  // the keepers' writes arrive first
   ASSERT_TRUE(fallsQuiet());
   EXPECT_TRUE(dir->phy("b"));
   EXPECT_TRUE(phy->txConnection());
   expectConverged();
   entryKeeper->notifierIs(nullptr);
   childKeeper->notifierIs(nullptr);
}

// A keeper at the reader also sets the lane of what it makes again. Its `a` takes the writer's id,
// and then its state reaches the writer.
TEST_F(Linked, WhatAKeeperWritesToWhatItMakesAgainReachesThePeer) {
   for (std::size_t const bytes : {1, 64, 65'536}) {
      SCOPED_TRACE(bytes);
      connect({.bufferBytes = bytes}, {.bufferBytes = bytes});
      auto const plain = observe<DirHook>(dir, [at = dir.get()] {
         if (!at->phy("a")) at->phyIs("a", 1);
      });
      auto const setting = observe<DirHook>(replica, [at = replica.get()] {
         if (!at->phy("a")) at->phyIs("a", 1)->laneIs(4);
      });
      dir->phyDel("a");
      ASSERT_TRUE(fallsQuiet());
      EXPECT_EQ(dir->phy("a")->lane(), 4);
      expectConverged();
      plain->notifierIs(nullptr);
      setting->notifierIs(nullptr);
      dir->phy("a")->laneIs(0);
   }
}

// The reader owes its whole state of `a` again, as a flush that announces it once more does, while
// it replaces the writer's SerDes settings with new ones. The removal that waits goes with the new
// ones all the same.
TEST_F(Linked, ARemovalThatWaitsSurvivesTheWholeStateOwedAgain) {
   phy->lineSideSerdesConfigIs()->preEmphasisIs(1);
   connect({}, {.bufferBytes = 1});
   auto const copy = replica->phy("a");
   replica->phyIs("z", 1);  // fills the reader's buffer
   replica->phyNotify("a");
   copy->lineSideSerdesConfigDel();
   copy->lineSideSerdesConfigIs()->preEmphasisIs(5);
   ASSERT_TRUE(fallsQuiet());
   expectConverged();
   copy->lineSideSerdesConfig()->preEmphasisIs(9);
   expectConverged();
   EXPECT_EQ(phy->lineSideSerdesConfig()->preEmphasis(), 9);
}

// Where this end's entry stands for the peer's, the peer has named its place: a full pass of the
// peer's under way does not sweep it.
TEST(Crossing, AnEntryThatStandsIsNotSweptByThePeersPass) {
   auto const dir = phyBcm10GBaseTDirFactory("d");
   auto const phy = dir->phyIs("a", 1);
   auto const replica = phyBcm10GBaseTDirFactory("d");
   auto const writer = Link::create(Link::Role::writer);
   auto const reader = Link::create(Link::Role::reader, {.bufferBytes = 1});
   reader->expect(replica);
   writer->publish(dir);
   settle(*writer, *reader);
   auto const copy = replica->phy("a");
   replica->phyIs("z", 1);  // fills the reader's buffer
   replica->phyNotify("a");
   Ptr const made = phy->tempSensorIs(4);
   copy->tempSensorIs(4);
   while (transfer(*reader, *writer)) continue;
   settle(*writer, *reader);
   EXPECT_TRUE(phy->tempSensor(4));
   EXPECT_EQ(describe(replica), describe(dir));
}

// The reader publishes a status and refuses the writer's writes to it; its answers announce its own
// entries. The writer makes `a` again in its replica, by hand or by a keeper, or makes `b` as the
// reader does: the reader's entry stands, for the end that published the root answers for it.
TEST(Crossing, ThePublisherOfTheRootAnswersForWhatLiesBelowIt) {
   struct Keeper : PhyBcm84328Dir::Notifiee {
      explicit Keeper(PhyBcm84328Dir& at) : at(at) {}
      void onPhy(Vyr::Name) override {
         if (!at.phy("a")) at.phyIs("a", 2);
      }
      PhyBcm84328Dir& at;
   };
   for (int variant = 0; variant < 3; ++variant) {
      SCOPED_TRACE(variant);
      std::vector<std::string> writerErrors;
      auto const status = phyBcm84328DirFactory("status");
      status->phyIs("a", 2)->laneIs(3);
      auto const writer = Link::create(Link::Role::writer, {.onError = [&](auto const& error) {
                                          writerErrors.push_back(error.what());
                                       }});
      auto const reader = Link::create(Link::Role::reader, {.peerReadOnly = true});
      reader->publish(status);
      settle(*writer, *reader);
      auto const copy = Vyr::dynamicCast<PhyBcm84328Dir>(writer->root("status"));
      ASSERT_EQ(describe(copy), describe(status));
      Ptr<Keeper> keeper;
      if (variant == 0) {
         copy->phyDel("a");
         copy->phyIs("a", 2);
      } else if (variant == 1) {
         keeper = observe<Keeper>(copy, *copy);
         copy->phyDel("a");
      } else {
         copy->phyIs("b", 2);
         status->phyIs("b", 2)->laneIs(4);
      }
      settle(*writer, *reader);
      EXPECT_EQ(describe(copy), describe(status));
      status->phy("a")->laneIs(7);
      if (status->phy("b")) status->phy("b")->laneIs(8);
      settle(*writer, *reader);
      EXPECT_EQ(describe(copy), describe(status));
      EXPECT_THAT(writerErrors, IsEmpty());
      if (keeper) keeper->notifierIs(nullptr);
   }
}

// Both ends make an entry and a child alike before either hears of the other's. They settle on
// the writer's, and its state.
TEST_F(Linked, WhatBothEndsMakeAlikeAtOnceIsOneEntity) {
   connect();
   auto const copy = replica->phy("a");
   dir->phyIs("b", 2)->laneIs(3);
   replica->phyIs("b", 2)->laneIs(4);
   phy->txConnectionIs(7);
   copy->txConnectionIs(7);
   ASSERT_TRUE(fallsQuiet());
   EXPECT_EQ(replica->phy("b")->lane(), 3);
   expectConverged();

   replica->phy("b")->laneIs(5);
   copy->xcvrSlotIs(copy->txConnection());
   ASSERT_TRUE(fallsQuiet());
   EXPECT_EQ(dir->phy("b")->lane(), 5);
   EXPECT_EQ(phy->xcvrSlot(), phy->txConnection());
   expectConverged();
   phy->xcvrSlotIs(nullptr);
}

// The peer replaces `a` in one record, and an observer here makes `a` and deletes it again as it
// hears of the deletion. The place is empty once more, but the observer wrote last: the record
// gives way, and neither end keeps an `a`. The writer keeps hold of both of its own.
TEST_F(Linked, AReplacementGivesWayToAnObserverThatWritesThePlaceAndEmptiesItAgain) {
   for (std::size_t const bytes : {1, 64, 65'536}) {
      SCOPED_TRACE(bytes);
      phy = dir->phyIs("a", 1);
      connect({.bufferBytes = 1}, {.bufferBytes = bytes});
      bool once = true;
      auto const hook = observe<DirHook>(replica, [&] {
         if (replica->phy("a") || !std::exchange(once, false)) return;
         replica->phyIs("a", 7);
         replica->phyDel("a");
      });
      dir->phyIs("b", 1)->laneIs(1);  // fills the buffer: what follows waits as one mark
      Ptr const old = phy;
      dir->phyDel("a");
      phy = dir->phyIs("a", 1);
      ASSERT_TRUE(fallsQuiet());
      EXPECT_FALSE(replica->phy("a"));
      expectConverged();
      hook->notifierIs(nullptr);
   }
}

// The same with a child replaced under another id. The writer keeps hold of both children, so
// that no gone record hides the fault.
TEST_F(Linked, AReplacementGivesWayToAnObserverThatWritesTheChildAndDeletesItAgain) {
   phy->txConnectionIs(7);
   for (std::size_t const bytes : {1, 64, 65'536}) {
      SCOPED_TRACE(bytes);
      if (!phy->txConnection()) phy->txConnectionIs(7);
      connect({.bufferBytes = 1}, {.bufferBytes = bytes});
      auto const copy = replica->phy("a");
      bool once = true;
      auto const hook = observe<PhyHook>(copy);
      hook->txConnection = [&, copy = copy.get()] {
         if (copy->txConnection() || !std::exchange(once, false)) return;
         copy->txConnectionIs(3);
         copy->txConnectionDel();
      };
      phy->laneIs(phy->lane() + 1);  // fills the buffer: what follows waits as one mark
      Ptr const old = phy->txConnectionDel();
      Ptr const made = phy->txConnectionIs(7);
      ASSERT_TRUE(fallsQuiet());
      EXPECT_FALSE(copy->txConnection());
      expectConverged();
      hook->notifierIs(nullptr);
   }
}

TEST_F(Linked, ADyingParentIsNotAnnouncedWithItsChild) {
   for (auto const when : {&PhyHook::zeroReferences, &PhyHook::txConnection}) {
      connect({.bufferBytes = 1});
      Ptr dying(new PhyBcm84328("dying", 1));
      dying->txConnectionIs(1);
      phy->laneIs(phy->lane() + 1);  // fills the buffer, so the reference waits as a mark
      phy->xcvrSlotIs(dying->rxConnectionIs(2));

      auto const hook = observeWeakly<PhyHook>(dying);
      (*hook).*when = [&] {
         for (int turn = 0; turn < 3; ++turn) transfer(*writer, *reader);
      };
      dying = nullptr;
      expectConverged();
      EXPECT_FALSE(replica->phy("a")->xcvrSlot()->parent());
      phy->xcvrSlotIs(nullptr);
   }
}

// A client's constructor lends its children to a link, which walks up to the entity that has no
// owner yet.
TEST_F(Linked, NoLinkDisposesOfAnEntityThatHasNoOwnerYet) {
   connect();
   struct Board : PhyBcm84328 {
      Board(std::function<void(Board&)> const& body) : PhyBcm84328("board", 1) { body(*this); }
   };
   std::function<void(Board&)> const bodies[] = {
         [&](Board& board) { phy->xcvrSlotIs(board.rxConnectionIs(2)); },
         [&](Board& board) { writer->publish(board.txConnectionIs(3)); }};
   for (auto const& body : bodies) {
      Vyr::WeakPtr<Board> alive;
      Ptr const board(new Board([&](Board& self) {
         alive = &self;
         body(self);
      }));
      ASSERT_TRUE(alive.get());
      EXPECT_EQ(board->references(), 1U);
      expectConverged();
   }
   phy->xcvrSlotIs(nullptr);
}

TEST_F(Linked, ADyingEntityIsNoRoot) {
   connect();
   phy->txConnectionIs(1);
   auto const hook = observeWeakly<PhyHook>(phy);
   int calls = 0;
   hook->txConnection = [&, dying = phy.get()] {
      ++calls;
      EXPECT_THROW(writer->publish(dying), Vyr::RangeException);
      EXPECT_THROW(writer->expect(dying), Vyr::RangeException);
   };
   phy = nullptr;
   dir->phyDel("a");
   EXPECT_EQ(calls, 1);
   expectConverged();
}

TEST_F(Linked, AnEntityOutlivesThePeersWriteThatMakesAnObserverLetGoOfIt) {
   // Each mutator goes on after it has notified.
   struct Checked : PhyBcm {
      using PhyBcm::PhyBcm;
      void laneIs(unsigned char value) override { PhyBcm::laneIs(value), after(); }
      void xcvrIrqPinIs(QsfpPin value) override { PhyBcm::xcvrIrqPinIs(value), after(); }
      void resetIs(Ptr<Inventory::Gpo> const& target) override { PhyBcm::resetIs(target), after(); }
      void apiIs(Vyr::String8 const& value) override { PhyBcm::apiIs(value), after(); }
      Ptr<Fru::ConnectionEndpoint> txConnectionDel() override {
         auto const child = PhyBcm::txConnectionDel();
         return after(), child;
      }
      void after() const { EXPECT_EQ(name(), "target"); }
   };
   std::function<void(PhyBcm&)> const writes[] = {
         [](auto& each) { each.laneIs(1); }, [](auto& each) { each.xcvrIrqPinIs(PhyBcm::intL); },
         [](auto& each) { each.resetIs(new Inventory::Gpo("g")); },
         [](auto& each) { each.apiIs("x"); }, [](auto& each) { each.txConnectionDel(); }};

   connect();
   for (auto const& write : writes) {
      Ptr target(new Checked("target", 1));
      target->txConnectionIs(1);
      auto const view = Vyr::VyrType::genericIf(target, true);
      view->isWeakReferenceIs(true);
      view->callbackIs([&](auto, auto const&) { phy->xcvrSlotIs(nullptr); });
      phy->xcvrSlotIs(std::move(target));
      expectConverged();

      write(dynamic_cast<PhyBcm&>(*replica->phy("a")->xcvrSlot()));
      expectConverged();
      EXPECT_FALSE(phy->xcvrSlot());
   }
}

TEST_F(Linked, AnObserverThatCallsItselfAnAdapterIsNone) {
   struct Pretender : PhyBcm::Notifiee {
      bool isStreamAdapter() const override { return true; }
   };
   auto const honest = observe<PhyBcm::Notifiee>(phy);
   auto const pretender = observe<Pretender>(phy);
   ASSERT_EQ(phy->notifiees().tail(), pretender);
   connect();
   expectConverged();
}

TEST_F(Linked, OnErrorMayDropTheLink) {
   phy->xcvrSlotIs(new Vyr::Entity("plain"));
   writer = Link::create(Link::Role::writer, {.onError = [&](auto const&) { writer = nullptr; }});
   writer->publish(dir);
   EXPECT_THAT(writer->outgoing(), IsEmpty());
   EXPECT_EQ(phy->notifiees().count(), 0U);
}

TEST_F(Linked, APeersChainOfReferencesIsFreedWithoutDeepRecursion) {
   reader = Link::create(Link::Role::reader);
   Bytes chain;
   for (std::uint64_t each = 3; each < 100'000; each += 2) {
      chain += orphan("Inventory::PhyBase", text("") + u8(0), each);
      if (each > 3) chain += record(each, 518, id(each - 2)) + record(each - 2, 138);
   }
   reader->receive(asSpan(chain + record(99'999, 135, u32(1))));
   Vyr::WeakPtr<Vyr::Entity> last;
   last = reader->root("").get();
   ASSERT_TRUE(last.get());
   reader = nullptr;
   EXPECT_FALSE(last.get());
}

TEST_F(Linked, ARootThatThePeerFreesLeavesIt) {
   reader = Link::create(Link::Role::reader);
   reader->receive(
         asSpan(orphan("Inventory::PhyBase", text("p") + u8(1), 3) + record(3, 135, u32(1))));
   Vyr::WeakPtr<Vyr::Entity> root;
   root = reader->root("p").get();
   ASSERT_TRUE(root.get());
   reader->receive(asSpan(record(3, 138)));
   EXPECT_FALSE(reader->root("p"));
   EXPECT_FALSE(root.get());
}

}  // namespace
