// A seeded simulation of four processes, which checks what a link promises.
//
//    writer --- relay --- leaf
//       \------ reader            (which may write, be refused, or be read-only)
//
// A reader that may write publishes a status of its own, whose PHYs refer to those of its replica.
// Observers everywhere hear every attribute, and now and then change things, throw, or move bytes.
// The writer's references make cycles, which each end breaks through what it made as that leaves
// its directory; at the end nothing may be left of what any end reached.
//
// OSTREL_SEEDS=first,count chooses the seeds. A failure names its seed; replay it with a count
// of 1.
#include <Vyr/GenericIf.h>
#include <Vyr/attrlog/EntityAdapter.h>
#include <gmock/gmock.h>

#include <cstdio>
#include <cstdlib>
#include <list>

#include "Connection.h"

namespace simulation {
namespace {

using support::describe;
using support::Description;
using testing::IsEmpty;
using Access = Connection::Access;

class Simulation {
 public:
   explicit Simulation(std::uint64_t seed) : random_(seed) {
      writer_.refersBack = true;
      writer_.root = newDirectory(random_.below(3), "main");
      if (toReader_.withStatus) reader_.status = newDirectory(random_.below(3), "status");
      for (Node* node : {&writer_, &reader_}) node->breakCycles();
      for (unsigned count = random_.below(40); count > 0; --count) writer_.change();
      temper_.moveBytes = [this] {
         Connection& connection = *random_.pick(connections_);
         if (!connection.stalled) connection.step();
      };
   }

   void run() {
      bool const onlyWriterWrites = random_.oneIn(3);
      writerRound();
      for (int round = 0; round < 6 && !testing::Test::HasFailure(); ++round) {
         using Round = void (Simulation::*)();
         constexpr Round rounds[] = {&Simulation::writerRound,   &Simulation::writerRound,
                                     &Simulation::healingRound,  &Simulation::replicaRound,
                                     &Simulation::replicaRound,  &Simulation::readerRound,
                                     &Simulation::crossingRound, &Simulation::keepingRound};
         (this->*rounds[random_.below(onlyWriterWrites ? 3 : std::size(rounds))])();
      }
      checkNothingIsLeft();
   }

 private:
   // The writer changes things while connections stall and break.
   void writerRound() {
      SCOPED_TRACE("the writer's round");
      churn({&writer_}, true);
      checkConverged();
   }

   void replicaRound() {
      SCOPED_TRACE("a replica's round");
      churn({random_.oneIn(2) ? &relay_ : &leaf_}, false);
      checkConverged();
   }

   // Unless the reader may write, nothing that it does reaches the writer, and all is reported.
   void readerRound() {
      SCOPED_TRACE("the reader's round");
      std::string const before = describe(writer_.root);
      churn({&reader_}, false);
      if (access_ != Access::writable) {
         bool const differed = describe(reader_.root) != before;
         settle();
         EXPECT_EQ(describe(writer_.root), before);
         EXPECT_TRUE(!differed || !toReader_.errors.empty());
         toReader_.errors.clear();
         if (access_ == Access::readOnly) toReader_.cut();  // its changes have stayed there
      }
      checkConverged();
   }

   // Everyone writes at once. Such writes are not ordered, but new connections put all right.
   void crossingRound() {
      SCOPED_TRACE("crossing writes");
      churn({&writer_, &relay_, &leaf_, &reader_}, true);
      settle();
      watch({});  // the writes must stop before the new connections
      for (Connection* each : connections_) each->cut(), each->errors.clear();
      checkConverged();
   }

   // Every end that may write keeps the same children and entries, and makes them again whenever
   // they are gone. Their writes agree, so the links fall quiet, and the ends settle on one entity
   // for each place, with no reconnection.
   void keepingRound() {
      SCOPED_TRACE("keepers");
      std::vector<Node*> keeping = {&writer_, &relay_, &leaf_};
      if (access_ == Access::writable) keeping.push_back(&reader_);
      auto places = writer_.places();
      if (places.empty()) return;
      for (std::size_t count = places.size(); count > 3; --count) {
         places.erase(places.begin() + random_.below(places.size()));
      }
      watch({}, true);
      for (Node* node : keeping) node->keep(places);
      replicasHaveWritten_ = true;
      for (unsigned count = 1 + random_.below(4); count > 0; --count) {
         random_.pick(keeping)->remove(random_.pick(places));
         for (unsigned steps = random_.below(4); steps > 0; --steps)
            random_.pick(connections_)->step();
      }
      settle(10'000);
      for (Node* node : keeping) node->keepNothing();
      checkConverged();
   }

   // The reader misses some changes. It must keep what still exists, and hear only what differs.
   // Meanwhile observers may throw and move bytes, but not write, since the reader would hear that.
   void healingRound() {
      SCOPED_TRACE("healing");
      watch({}, true);  // the connection stays down while the writer changes things
      toReader_.cut();
      for (unsigned count = random_.below(8); count > 0; --count) writer_.change();
      watch({});

      std::map<std::string, Vyr::Ptr<Vyr::Entity>> before;
      std::list<Watch> watches;
      for (auto const& each : treeOf(reader_.root)) {
         before[Description::path(*reader_.root, *each)] = each;
         // An observer that rethrows ends the walk, and may keep the watch from hearing.
         if (!reader_.silencesOthers(*each)) watches.emplace_back(each);
      }
      while (!toReader_.synced() && toReader_.drain()) continue;
      EXPECT_EQ(describe(reader_.root), describe(writer_.root)) << "synced before it was whole";
      checkConverged();

      for (auto const& each : treeOf(reader_.root)) {
         auto const old = before.find(Description::path(*reader_.root, *each));
         EXPECT_TRUE(old == before.end() || old->second == each) << each->fullName();
      }
      for (Watch const& each : watches) each.checkHeardOnlyDifferences();
   }

   // Watches one entity, by comparing its fields with a copy of them.
   class Watch {
    public:
      explicit Watch(Vyr::Ptr<Vyr::Entity> const& entity)
            : view_(Vyr::VyrType::genericIf(entity.get(), true)) {
         support::withAttributes(*entity, [&](auto& typed, auto attributes) {
            attributes.forEach([&]<class A>() {
               if constexpr (!kit::CollectionAttribute<A>) {
                  differs_[A::id] = [&typed, old = A::field(typed)] {
                     return A::field(typed) != old;
                  };
               }
            });
         });
         view_->callbackIs([this](Vyr::AttributeId id, auto const& key) {
            if (!key) heard_.push_back(id);
         });
      }

      void checkHeardOnlyDifferences() const {
         for (auto const& [id, differs] : differs_) {
            EXPECT_EQ(std::count(heard_.begin(), heard_.end(), id), differs() ? 1 : 0) << id;
         }
      }

    private:
      Vyr::Ptr<Vyr::GenericIf> view_;
      std::map<Vyr::AttributeId, std::function<bool()>> differs_;
      std::vector<Vyr::AttributeId> heard_;
   };

   // Observers act in this round; those of the nodes that write may write too.
   void watch(std::vector<Node*> const& writing, bool quiet = false) {
      temper_.budget = quiet ? 0 : random_.pick(std::array{0U, 3U, 30U});
      for (Node* node : {&writer_, &relay_, &leaf_, &reader_}) {
         node->watch(std::find(writing.begin(), writing.end(), node) != writing.end());
      }
   }

   // Stops the observers' writes, which a new connection's copy would cross. Their budget stays the
   // round's, so a quiet round stays quiet.
   void stopWrites() {
      for (Node* node : {&writer_, &relay_, &leaf_, &reader_}) node->watch(false);
   }

   void churn(std::vector<Node*> const& writing, bool withCuts) {
      watch(writing);
      replicasHaveWritten_ |= writing.back() != &writer_;
      unsigned const stepsPerChange = random_.pick(std::array{0U, 1U, 3U, 10U});
      for (Connection* each : connections_) each->stalled = random_.oneIn(4);
      for (unsigned count = random_.below(40); count > 0; --count) {
         random_.pick(writing)->change();
         for (unsigned steps = random_.below(2 * stepsPerChange + 1); steps > 0; --steps) {
            Connection& connection = *random_.pick(connections_);
            if (random_.oneIn(30)) connection.stalled = !connection.stalled;
            if (withCuts && random_.oneIn(100)) connection.cut();
            if (!connection.stalled) connection.step();
         }
      }
   }

   void settle(long bound = 1'000'000) {
      for (long turns = 0;; ++turns) {
         bool moved = false;
         for (Connection* each : connections_) moved |= each->drain();
         if (!moved) return;
         ASSERT_LT(turns, bound) << "the links never fall silent";
      }
   }

   // A stated limit: when both ends write, a reference to a child or entry that has been removed
   // may end up differing. Such a target is outside the root, and only a new connection mends it.
   void reconnectWhereRemovedTargetsDiffer() {
      for (Connection* each : connections_) {
         auto const refused = std::erase_if(each->errors, [](std::string const& error) {
            return error.ends_with("is unknown");
         });
         auto const onlyOutside = [](Vyr::Ptr<Vyr::Entity> const& upper,
                                     Vyr::Ptr<Vyr::Entity> const& lower) {
            return upper && lower && Description(*upper).text() != Description(*lower).text() &&
                   Description(*upper, false).text() == Description(*lower, false).text();
         };
         if (refused != 0 || onlyOutside(each->upper.root, each->lower.root) ||
             onlyOutside(each->upperStatus, each->lower.status)) {
            stopWrites();
            each->cut();
         }
         settle();
      }
   }

   void checkConverged() {
      settle();
      if (tangled_ && replicasHaveWritten_) reconnectWhereRemovedTargetsDiffer();
      std::string const expected = describe(writer_.root);
      for (Connection* each : connections_) {
         SCOPED_TRACE(each == &toRelay_ ? "relay" : each == &toLeaf_ ? "leaf" : "reader");
         EXPECT_TRUE(each->synced());
         EXPECT_THAT(each->errors, IsEmpty());
         EXPECT_EQ(describe(each->lower.root), expected);
         if (each->withStatus) {
            EXPECT_EQ(describe(each->upperStatus), describe(reader_.status));
         }
      }
   }

   // With the directories empty and nothing held, each link is left with the roots' adapters alone.
   // The writer breaks its cycles as it deletes what it has made, while connections may stall or be
   // down: what it deletes may then overtake its clearing, or a new connection's copy sweep it.
   void checkNothingIsLeft() {
      watch({}, true);
      Entities const roots = {writer_.root, relay_.root,    leaf_.root,
                              reader_.root, reader_.status, toReader_.upperStatus};
      std::list<Vyr::WeakPtr<Vyr::Entity>> deleted;
      for (Node* node : {&writer_, &relay_, &leaf_, &reader_}) {
         for (auto const& each : node->reachable()) {
            if (std::find(roots.begin(), roots.end(), each) == roots.end())
               deleted.emplace_back() = each.get();
         }
      }
      for (Connection* each : connections_) {
         if (random_.oneIn(3)) each->cut();
      }
      for (Node* node : {&writer_, &relay_, &leaf_, &reader_}) node->held.clear();
      for (auto const& root : {reader_.status, writer_.root}) {
         if (!root) continue;
         support::withAttributes(*root, [](auto& typed, auto) {
            if constexpr (requires { typed.phyDelAll(); }) typed.phyDelAll();
         });
      }
      checkConverged();

      for (auto const& each : deleted) EXPECT_FALSE(each.get()) << each.get()->fullName();
      // Each demultiplexer has one adapter for each root that it carries, and no other.
      for (Node* node : {&writer_, &relay_, &leaf_, &reader_}) {
         Vyr::visitAdaptersUntil(*node->root, [&](Vyr::EntityAdapter& adapter) {
            Entities carried;
            adapter.streamDemuxer()->reactors().forEach([&](Vyr::StreamAdapter& each) {
               Vyr::Ptr<Vyr::Entity> const entity = each.vyrNotifierEntity();
               bool const isRoot =
                     entity && std::find(roots.begin(), roots.end(), entity) != roots.end();
               EXPECT_TRUE(isRoot) << (entity ? entity->fullName() : Vyr::String8("a dead entity"));
               EXPECT_EQ(std::find(carried.begin(), carried.end(), entity), carried.end());
               carried.push_back(entity);
            });
            return false;
         });
      }
   }

   Random random_;
   Access const access_ =
         random_.pick(std::array{Access::writable, Access::refused, Access::readOnly});
   // Taking back a refused deletion makes a new object, which old references do not lead to.
   bool const tangled_ = access_ != Access::refused;
   bool replicasHaveWritten_ = false;
   Temper temper_;
   Node writer_{random_, tangled_, temper_};
   Node relay_{random_, tangled_, temper_};
   Node leaf_{random_, tangled_, temper_};
   Node reader_{random_, tangled_, temper_, access_ == Access::writable};
   Connection toRelay_{random_, writer_, relay_, Access::writable};
   Connection toLeaf_{random_, relay_, leaf_, Access::writable};
   Connection toReader_{random_, writer_, reader_, access_, access_ == Access::writable};
   std::array<Connection*, 3> const connections_{&toRelay_, &toLeaf_, &toReader_};
};

TEST(Simulation, KeepsThePromises) {
   unsigned long first = 0;
   unsigned long count = 2000;
   if (char const* const seeds = std::getenv("OSTREL_SEEDS")) {
      ASSERT_EQ(std::sscanf(seeds, "%lu,%lu", &first, &count), 2) << "OSTREL_SEEDS=first,count";
   }
   for (unsigned long seed = first; seed < first + count; ++seed) {
      Simulation(seed).run();
      ASSERT_FALSE(HasFailure()) << "replay with OSTREL_SEEDS=" << seed << ",1";
   }
}

}  // namespace
}  // namespace simulation
