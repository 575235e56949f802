// One process of the simulation: its copy of the directory, and the random changes it makes.
#pragma once

#include <random>
#include <vector>

#include "support/Replication.h"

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

class Node {
 public:
   // Without `tangled`, references lead only to entities that have no parent and never had one.
   Node(Random& random, bool tangled) : random_(random), tangled_(tangled) {}

   // Makes one change, of any kind, to anything that the node can reach.
   void change();

   Vyr::Ptr<Vyr::Entity> root;
   // What the application holds besides the root: deleted entities and reference targets.
   Entities held;

 private:
   Entities reachable() const;
   void maybeHold(Vyr::Ptr<Vyr::Entity> const& entity);
   Vyr::String8 randomString();
   template <class Target>
   Vyr::Ptr<Target> randomTarget(Vyr::Entity& owner);
   template <class Argument>
   typename Argument::Type randomArgument(Vyr::Entity& owner);
   template <class A>
   void change(typename A::Owner& owner);

   Random& random_;
   bool tangled_;
};

}  // namespace simulation
