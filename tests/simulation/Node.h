// One process of the simulation: its copy of the directory, and the random changes it makes.
#pragma once

#include <list>
#include <random>
#include <vector>

#include "Actor.h"
#include "Breaker.h"
#include "Keeper.h"

namespace simulation {

class Random {
 public:
   explicit Random(std::uint64_t seed) : engine_(seed) {}

   unsigned below(std::size_t bound) { return static_cast<unsigned>(engine_() % bound); }
   bool oneIn(unsigned count) { return below(count) == 0; }
   template <class Items>
   auto pick(Items const& items) {
      return items[below(std::size(items))];
   }

 private:
   std::mt19937_64 engine_;
};

using Entities = std::vector<Vyr::Ptr<Vyr::Entity>>;

// The entity and all that it owns.
Entities treeOf(Vyr::Ptr<Vyr::Entity> const& root);

// A new directory of one of the three types.
Vyr::Ptr<Vyr::Entity> newDirectory(unsigned type, Vyr::Name const& name);

// How the observers of the nodes behave in a round.
struct Temper {
   unsigned budget = 0;  // of actions in the round, for each node, so that they fall silent
   std::function<void()> moveBytes;
};

class Node {
 public:
   // Without `tangled`, references lead only to entities that have no parent and never had one.
   // Without `mayWrite`, the observers never write, whatever the temper.
   Node(Random& random, bool tangled, Temper const& temper, bool mayWrite = true)
         : random_(random), tangled_(tangled), mayWrite_(mayWrite), temper_(temper) {}

   // Makes one change, of any kind, to anything that the node can reach. An observer's rethrown
   // exception is the application's to catch.
   void change();

   // Whether the entity's observer rethrows, and so keeps the notifiees after it from hearing.
   bool silencesOthers(Vyr::Entity const& entity) const;

   // Gives each of the node's directories a breaker (Breaker.h), unless it has one.
   void breakCycles();

   // Gives every entity of the node an observer, unless it has one, and a new budget to them all.
   // Only those of a node that writes in the round may write too: crossing writes are not ordered.
   void watch(bool writes);

   // A child or an entry: the path of its owner in the root, the attribute and the key as text,
   // which a child leaves empty.
   struct Place {
      std::string owner;
      Vyr::AttributeId attribute;
      std::string key;
   };
   // Every such place that the root holds.
   std::vector<Place> places() const;
   // Gives each place that the node holds a keeper, which makes it again whenever it is gone.
   void keep(std::vector<Place> const& places);
   void keepNothing() { keepers_.clear(); }
   void remove(Place const& place);

   Vyr::Ptr<Vyr::Entity> root;
   // The reader's own root, whose PHYs refer to those of its replica of the writer's.
   Vyr::Ptr<Vyr::Entity> status;
   // What the application holds besides the roots: deleted entities and reference targets.
   Entities held;
   // It may also make cycles of references, from what it has made in its root to earlier names.
   bool refersBack = false;

   // All that the node's roots and what it holds own or refer to.
   Entities reachable() const;

 private:
   void react();
   void changeSomething();
   void maybeHold(Vyr::Ptr<Vyr::Entity> const& entity);
   Vyr::String8 randomString();
   template <class Target>
   Vyr::Ptr<Target> randomTarget(Vyr::Entity& owner);
   template <class Argument>
   typename Argument::Type randomArgument(Vyr::Entity& owner);
   template <class A>
   void change(typename A::Owner& owner);
   // Calls `visit(owner, A(), key)` with the place's owner, typed, if the root holds the place.
   template <class Visitor>
   void visit(Place const& place, Visitor visit) const;

   Random& random_;
   bool tangled_;
   bool mayWrite_;
   bool writesNow_ = false;
   Temper const& temper_;
   std::list<Vyr::Ptr<Actor>> actors_;
   std::list<Vyr::Ptr<Keeper>> keepers_;
   std::list<Vyr::Ptr<Keeper>> breakers_;
   unsigned budget_ = 0;
};

}  // namespace simulation
