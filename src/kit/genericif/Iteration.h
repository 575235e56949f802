// A generic interface's iterator operations: one layer for each collection, which leaves every
// other attribute id to the layers below.
#pragma once

#include "kit/genericif/Arguments.h"

namespace kit::generic {

template <CollectionAttribute A, class Below>
class VYR_HIDDEN Iteration : public Below {
   using Record = Vyr::GenericIf::AttributeIteratorConst;

 public:
   using Below::Below;

   Record attributeIteratorConst(Vyr::AttributeId id) const override {
      if (id != A::id) return Below::attributeIteratorConst(id);
      return recordAt(owner() ? A::get(*owner()).begin() : Position());
   }

   // An absent key gives the end, not the member that would follow it.
   Record attributeIteratorKeyConst(Vyr::AttributeId id, ConstValue const& index) const override {
      if (id != A::id) return Below::attributeIteratorKeyConst(id, index);
      auto const key = unwrapKey<A>(index);
      Position const at = owner() ? A::get(*owner()).startAt(key) : Position();
      return recordAt(at && at->fwkKey() == key ? at : Position());
   }

   using Below::attributeIterator_iterObj;
   Value attributeIterator_iterObj(Record const& it) override {
      if (it.attributeId() != A::id) return Below::attributeIterator_iterObj(it);
      return wrap(*state(it)->at, this->isConst());
   }

   void* attributeIterator_iterInc(Record const& it) const override {
      if (it.attributeId() != A::id) return Below::attributeIterator_iterInc(it);
      ++state(it)->at;
      return nullptr;
   }

   ConstValue attributeIterator_iterKey(Record const& it) const override {
      if (it.attributeId() != A::id) return Below::attributeIterator_iterKey(it);
      Position const& at = state(it)->at;
      return at ? wrap(at->fwkKey(), true) : nullptr;
   }

   void* attributeIterator_iterClone(Record const& it) const override {
      if (it.attributeId() != A::id) return Below::attributeIterator_iterClone(it);
      return new State(*state(it));
   }

   bool attributeIterator_nonNull(Record const& it) const override {
      if (it.attributeId() != A::id) return Below::attributeIterator_nonNull(it);
      return static_cast<bool>(state(it)->at);
   }

   void* attributeIterator_iterDel(Record const& it) const override {
      if (it.attributeId() != A::id) return Below::attributeIterator_iterDel(it);
      delete state(it);
      return nullptr;
   }

 private:
   using Owner = typename A::Owner;
   using Position = Vyr::HashMapIterator<typename A::Type>;

   // It counts the map's owner itself, since the interface can be moved to another entity.
   struct State {
      Vyr::Ptr<Owner const> owner;
      Position at;
   };

   Owner const* owner() const { return static_cast<Owner const*>(this->entity()); }
   static State* state(Record const& it) { return static_cast<State*>(it.state()); }
   Record recordAt(Position const& at) const { return {this, A::id, new State{owner(), at}}; }
};

// Below, with a layer for each collection in the list.
template <class Attributes, class Below>
struct WithIteration {
   using Type = Below;
};
template <class A, class... More, class Below>
struct WithIteration<List<A, More...>, Below> : WithIteration<List<More...>, Below> {};
template <CollectionAttribute A, class... More, class Below>
struct WithIteration<List<A, More...>, Below> : WithIteration<List<More...>, Iteration<A, Below>> {
};

}  // namespace kit::generic
