// Rings of references between PHYs, which the end that made them breaks before it lets go of them,
// while its peer is not reading or while the link is down. Both ends publish a root of their own.
#include <gmock/gmock.h>

#include "support/Observers.h"
#include "support/Replication.h"

namespace {

using namespace Inventory::PhyBcm;
using namespace support;
using testing::IsEmpty;
using Vyr::Link;
using Vyr::Ptr;

enum class Gap { stall, reconnection };

struct Case {
   bool writerMakes;  // else the reader does
   Gap gap;
   int ring;            // PHYs, each referring to the next
   bool outside;        // the last of them is in no root
   bool inPeersRoot;    // the ring is made in the maker's replica of its peer's root
   std::size_t buffer;  // the maker's

   friend void PrintTo(Case const& each, std::ostream* stream) {
      *stream << (each.writerMakes ? "the writer" : "the reader") << " makes a ring of "
              << each.ring << (each.outside ? ", one outside every root," : "")
              << (each.inPeersRoot ? " in its replica" : "")
              << (each.gap == Gap::stall ? ", the peer stalls" : ", the link is down")
              << ", a buffer of " << each.buffer;
   }
};

struct End {
   Ptr<PhyBcmDir> home;  // published
   Ptr<PhyBcmDir> away;  // the replica of the peer's home
   Ptr<Link> link;
};

class Ring : public testing::TestWithParam<Case> {
 protected:
   void connect() {
      auto const onError = [this](Vyr::Exception const& error) { errors.push_back(error.what()); };
      for (End* end : {&writer, &reader}) {
         end->link = Link::create(end == &writer ? Link::Role::writer : Link::Role::reader,
                                  {.bufferBytes = end == &maker() ? GetParam().buffer : 64 * 1024,
                                   .onError = onError});
         end->link->expect(end->away);
         end->link->publish(end->home);
      }
   }
   void settle() { support::settle(*writer.link, *reader.link); }

   End& maker() { return GetParam().writerMakes ? writer : reader; }
   End& peer() { return GetParam().writerMakes ? reader : writer; }
   // Where the ring is made, and where its replica is.
   PhyBcmDir& making() { return GetParam().inPeersRoot ? *maker().away : *maker().home; }
   PhyBcmDir& replicating() { return GetParam().inPeersRoot ? *peer().home : *peer().away; }

   // Fills the maker's buffer while its peer reads nothing, so that what follows waits as marks.
   void stall() {
      auto const filler = maker().home->phyIs("filler", 9);
      for (int lane = 0; maker().link->outgoing().size() < GetParam().buffer; ++lane) {
         filler->descriptionIs(std::string(1000, static_cast<char>('a' + lane % 26)));
      }
   }

   std::vector<std::string> errors;
   End writer{phyBcmDirFactory("w"), phyBcmDirFactory("r"), nullptr};
   End reader{phyBcmDirFactory("r"), phyBcmDirFactory("w"), nullptr};
};

TEST_P(Ring, ThatItsMakerBreaksIsFreedAtBothEnds) {
   Case const& param = GetParam();
   connect();
   settle();

   std::vector<Ptr<PhyBcm>> ring;
   for (int each = 0; each < param.ring; ++each) {
      Vyr::Name const name = Vyr::format("p%d", each);
      bool const inNoRoot = param.outside && each == param.ring - 1;
      ring.push_back(inNoRoot ? Ptr(new PhyBcm(name, 1)) : making().phyIs(name, 1));
   }
   for (int each = 0; each < param.ring; ++each) {
      ring[each]->xcvrSlotIs(ring[(each + 1) % param.ring]);
   }
   settle();
   std::vector<Vyr::WeakPtr<Vyr::Entity>> replicas(ring.size());
   Ptr<Vyr::Entity> replica = replicating().phy("p0");
   for (auto& each : replicas) {
      ASSERT_TRUE(replica);
      each = replica.get();
      replica = Vyr::dynamicCast<PhyBcm>(replica)->xcvrSlot();
   }
   ASSERT_EQ(replica.get(), replicas.front().get()) << "the ring has reached the peer";
   replica = nullptr;

   if (param.gap == Gap::stall) {
      stall();
   } else {
      writer.link = reader.link = nullptr;
   }
   for (auto const& each : ring) each->xcvrSlotIs(nullptr);
   for (auto const& each : ring) making().phyDel(each->name());
   ring.clear();
   if (param.gap == Gap::reconnection) connect();
   settle();

   EXPECT_EQ(describe(writer.away), describe(reader.home));
   EXPECT_EQ(describe(reader.away), describe(writer.home));
   EXPECT_THAT(errors, IsEmpty());
   for (auto const& each : replicas) EXPECT_FALSE(each.get()) << each.get()->fullName();
}

std::vector<Case> cases() {
   std::vector<Case> all;
   for (bool const writerMakes : {true, false}) {
      for (Gap const gap : {Gap::stall, Gap::reconnection}) {
         for (auto const& [ring, outside] : {std::pair(2, false), {3, false}, {2, true}}) {
            for (std::size_t const buffer : {1, 64, 65536}) {
               all.push_back({writerMakes, gap, ring, outside, false, buffer});
               // A copy of the peer's root that the link carries again puts back what it deleted.
               if (gap == Gap::stall && !outside) {
                  all.push_back({writerMakes, gap, ring, outside, true, buffer});
               }
            }
         }
      }
   }
   return all;
}

INSTANTIATE_TEST_SUITE_P(, Ring, testing::ValuesIn(cases()));

// An observer that lets an exception escape, as the replica leaves its directory or as the first of
// its references is cut, keeps none of them.
TEST(Reach, AnObserverThatRethrowsStopsNothing) {
   struct AtTheCut : PhyBcm::Notifiee {
      void onUpstreamBus() override { throw std::runtime_error("no"); }
      void onNotificationException(Vyr::AttributeId) override { throw; }
   };
   struct AtTheDeletion : PhyBcmDir::Notifiee {
      void onPhy(Vyr::Name) override { throw std::runtime_error("no"); }
      void onNotificationException(Vyr::AttributeId) override { throw; }
   };
   for (bool const atTheCut : {true, false}) {
      SCOPED_TRACE(atTheCut ? "at the cut" : "at the deletion");
      auto const dir = phyBcmDirFactory("w");
      auto const replica = phyBcmDirFactory("w");
      std::vector<std::string> errors;
      Ptr<Link> writer, reader;
      auto const connect = [&] {
         writer = Link::create(Link::Role::writer);
         reader = Link::create(Link::Role::reader, {.onError = [&](auto const& error) {
                                  errors.push_back(error.what());
                               }});
         reader->expect(replica);
         writer->publish(dir);
         settle(*writer, *reader);
      };
      auto a = dir->phyIs("a", 1);
      a->upstreamBusIs(new Inventory::Mdio::Bus("bus"));
      a->xcvrSlotIs(a);
      connect();
      Vyr::WeakPtr<Vyr::Entity> copy;
      copy = replica->phy("a").get();
      ASSERT_TRUE(copy.get() && replica->phy("a")->upstreamBus());
      Ptr<Vyr::PtrInterface> const rethrowing =
            atTheCut ? Ptr<Vyr::PtrInterface>(observeWeakly<AtTheCut>(replica->phy("a")))
                     : Ptr<Vyr::PtrInterface>(observeWeakly<AtTheDeletion>(replica));

      writer = reader = nullptr;
      a->xcvrSlotIs(nullptr);
      dir->phyDel("a");
      a = nullptr;
      connect();
      EXPECT_FALSE(copy.get());
      EXPECT_THAT(errors, testing::ElementsAre("no"));
   }
}

// The peer's writes still reach what it has deleted and holds, and a link that is dropped leaves
// what lies in a root as it is, for a new one to heal: neither is out of reach.
TEST(Reach, TheReferencesOfWhatThePeerMayStillNameStay) {
   auto const dir = phyBcmDirFactory("w");
   auto const replica = phyBcmDirFactory("w");
   auto const a = dir->phyIs("a", 1);
   auto const b = dir->phyIs("b", 2);
   a->xcvrSlotIs(b), b->xcvrSlotIs(a);
   auto writer = Link::create(Link::Role::writer);
   auto reader = Link::create(Link::Role::reader);
   reader->expect(replica);
   writer->publish(dir);
   settle(*writer, *reader);
   Ptr const deleted = replica->phy("a");
   dir->phyDel("a");
   settle(*writer, *reader);
   ASSERT_FALSE(replica->phy("a"));
   EXPECT_EQ(deleted->xcvrSlot(), replica->phy("b"));
   a->xcvrSlotIs(dir->phyIs("c", 3));
   settle(*writer, *reader);
   EXPECT_EQ(deleted->xcvrSlot(), replica->phy("c"));

   writer = reader = nullptr;
   EXPECT_EQ(replica->phy("b")->xcvrSlot(), deleted);
   EXPECT_FALSE(deleted->xcvrSlot()) << "its link is gone, and it is in no root";
   a->xcvrSlotIs(nullptr), b->xcvrSlotIs(nullptr);
}

// A target outside every root that the reader made, and that the writer's root refers to, is the
// writer's own once the link is dropped: a new link sends it with its references.
TEST(Reach, AReferencesTargetOutsideEveryRootKeepsItsStateThroughAReconnection) {
   auto const dir = phyBcmDirFactory("w");
   auto const replica = phyBcmDirFactory("w");
   dir->phyIs("p0", 1);
   dir->phyIs("p1", 2);
   std::vector<std::string> errors;
   Ptr<Link> writer, reader;
   auto const connect = [&] {
      auto const onError = [&](Vyr::Exception const& error) { errors.push_back(error.what()); };
      writer = Link::create(Link::Role::writer, {.onError = onError});
      reader = Link::create(Link::Role::reader, {.onError = onError});
      reader->expect(replica);
      writer->publish(dir);
      settle(*writer, *reader);
   };
   connect();
   Ptr const target(new PhyBcm("x", 7));
   target->xcvrSlotIs(replica->phy("p1"));
   replica->phy("p0")->xcvrSlotIs(target);
   settle(*writer, *reader);
   auto const atWriter = Vyr::dynamicCast<PhyBcm>(dir->phy("p0")->xcvrSlot());
   ASSERT_TRUE(atWriter);
   ASSERT_EQ(atWriter->xcvrSlot(), dir->phy("p1"));
   std::string const before = describe(dir);

   writer = reader = nullptr;
   EXPECT_EQ(describe(dir), before) << "the writer's root, as the link left it";
   connect();
   EXPECT_EQ(describe(replica), describe(dir));
   EXPECT_EQ(describe(replica), before);
   EXPECT_THAT(errors, IsEmpty());
}

}  // namespace
