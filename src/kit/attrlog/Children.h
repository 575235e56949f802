// The adapters of children and entries: how they come onto their parent's output, by being
// announced or by being bound to the peer's announcement, and how they leave it.
#pragma once

#include <array>

#include "kit/attrlog/FlowOut.h"
#include "kit/attrlog/Records.h"

namespace kit {

using Vyr::Flag;

// What a child's adapter inherits when its parent's announces or binds it.
inline Vyr::Vyr_BitSet flagsForChild(Vyr::EntityAdapter const& parent) {
   return parent.vyr_bitSet().notificationFlags().without({Flag::applyingWrite, Flag::stale,
                                                           Flag::notInherited, Flag::mountOnlyA,
                                                           Flag::mountOnlyB, Flag::syncChange});
}

// The child's adapter on the parent's output, or null. One of another class counts as none.
template <class Child>
Vyr::Ptr<StateAdapter<Child>> adapterOfChild(Vyr::EntityAdapter const& parent, Child& child) {
   return Vyr::dynamicCast<StateAdapter<Child>>(child.vyrNboAttrLogSa(parent.nboAttrLogOut()));
}

// Whether the child has an id on the parent's output, so that the peer has heard of it.
inline bool isOnLink(Vyr::EntityAdapter const& parent, Vyr::Entity const& child) {
   Vyr::Ptr const held = child.vyrNboAttrLogSa(parent.nboAttrLogOut());
   return held && !held->realEntityId().isNull();
}

template <class T>
Vyr::Ptr<StateAdapter<T>> newAdapter(Vyr::Vyr_BitSet flags, Vyr::Ptr<T> const& entity,
                                     unsigned value, Vyr::Ptr<Vyr::NboAttrLog::Out> const& out,
                                     Vyr::PtrInterface* owner) {
   Vyr::Ptr adapter(new StateAdapter<T>(flags, entity, value, out, owner));
   adapter->hasNotificationActiveIs(true);
   return adapter;
}

// Whether a removal of what the peer made in the child's place is owed; it is owed no more.
template <InstantiatingAttribute A>
bool takeOwedRemoval(Vyr::EntityAdapter& parent, typename A::Type const& child) {
   auto* const flowOut = flowOutFor<A>(parent);
   if (!flowOut) return false;
   if constexpr (CollectionAttribute<A>) {
      auto& keys = A::dirtyKeys(*flowOut);
      if (!keys.owesRemoval(child.fwkKey())) return false;
      keys.owesRemovalIs(child.fwkKey(), false);
   } else {
      if (!flowOut->removals.template bit<A>()) return false;
      flowOut->removals.template bitIs<A>(false);
   }
   return true;
}

// Finds or creates the child's adapter, and tells the peer its id. The first announcement of a
// child takes with it a removal of what the peer made in its place, if one is owed; another needs
// none, since the peer has that child.
template <InstantiatingAttribute A>
auto announceChild(Vyr::EntityAdapter& parent, Vyr::Vyr_BitSet flags,
                   Vyr::Ptr<typename A::Type> const& child, unsigned value,
                   Vyr::PtrInterface* owner) {
   auto const& out = parent.requiredOutput();
   if (!child) Vyr::throwNullValidPtr();
   auto adapter = adapterOfChild(parent, *child);
   if (adapter) {
      adapter->vyr_bitSet().notificationFlagsIs(flags);
      if (flags.has(Flag::announceOnce)) return adapter;
   } else {
      adapter = newAdapter(flags, child, value, out, owner);
   }
   bool const isFirst = adapter->realEntityId().isNull();
   if (isFirst) adapter->vyrOnInit();
   if (takeOwedRemoval<A>(parent, *child) && isFirst) {
      if constexpr (CollectionAttribute<A>) {
         writeRemoval<A>(parent, child->fwkKey());
      } else {
         writeRemoval<A>(parent);
      }
   }
   writeChildReference<A>(parent, *child, adapter->entityId());
   return adapter;
}

// Gives the child's adapter the id that comes next in the record being applied.
inline void bindChild(Vyr::EntityAdapter& parent, Vyr::Entity& child) {
   auto const& out = parent.nboAttrLogOut();
   auto const& in = out->reverseLog();
   if (!in) throw Vyr::AttrLogEntityException("the output has no reverse log to bind a child from");
   auto const adapter = child.vyrNboAttrLogSaIs(
         flagsForChild(parent), Vyr::StreamAdapter::formatVersion, out, parent.msgChannel().get());
   auto const idPosition = in->readPosition();
   adapter->doEntityIdIs(in->nextEntityId(), Vyr::demuxFor(in), true);

   // Whoever reads the record again below an even id expects the parent's id in that place.
   if (Vyr::EntityId const own = parent.entityId(); !own.isOdd()) {
      std::array const words = {own.lowWord(), own.highWord()};
      in->overwrite(idPosition, std::as_bytes(std::span(words)));
   }
   adapter->vyr_bitSet().clear(Flag::stale);
}

// Takes the child's adapter off the parent's output and returns it; null if there is none.
template <class Child>
Vyr::Ptr<StateAdapter<Child>> detachChild(Vyr::EntityAdapter const& parent,
                                          Vyr::Ptr<Child> const& child) {
   auto adapter = child ? adapterOfChild(parent, *child) : nullptr;
   if (adapter) adapter->doRemountSelf(nullptr);
   return adapter;
}

// Whether the owner holds this very object under A.
template <InstantiatingAttribute A>
bool holds(typename A::Owner& owner, typename A::Type const& child) {
   if constexpr (CollectionAttribute<A>) {
      return A::field(owner).find(child.fwkKey()) == &child;
   } else {
      return A::field(owner) == &child;
   }
}

// The child's adapter on the parent's output, found or made. A new one has no id yet.
template <class Child>
Vyr::Ptr<StateAdapter<Child>> adapterForChild(Vyr::EntityAdapter& parent,
                                              Vyr::Ptr<Child> const& child) {
   if (auto found = adapterOfChild(parent, *child)) return found;
   return newAdapter(flagsForChild(parent), child, Vyr::StreamAdapter::formatVersion,
                     parent.requiredOutput(), parent.msgChannel().get());
}

namespace detail {

inline void const* addressOf() { return nullptr; }
inline void const* addressOf(auto const& key) { return &key; }

template <InstantiatingAttribute A>
bool deleteWatched(Vyr::EntityAdapter& adapter, typename A::Owner& owner, auto const&... key) {
   using Demuxer = Vyr::NboAttrLog::Demuxer;
   Demuxer* const demuxer = adapter.streamDemuxer();
   Demuxer::Replacement replacement{&adapter, A::id, addressOf(key...)};
   {
      Demuxer::ReplacementScope const watching(demuxer, replacement);
      Vyr::ScopedSet const applying(adapter.vyr_bitSet(), Flag::applyingWrite);
      try {
         A::del(owner, key...);
      } catch (...) {
         if (!demuxer) throw;
         demuxer->report(std::current_exception());
      }
   }
   if (!replacement.overwritten) return false;
   if (auto const made = A::get(owner, key...)) adapterForChild(adapter, made)->isRemadeIs(true);
   return true;
}

}  // namespace detail

// Deletes this very object, if the entity still holds it, as a write of the peer's. What an
// observer lets escape is reported, and the record that called for the deletion goes on: it must
// not be left half applied.
//
// Returns whether this end wrote the place meanwhile: an observer that heard of the deletion made,
// deleted or replaced what stands there. What it has left there is remade.
template <InstantiatingAttribute A>
bool deleteAsApplied(Vyr::EntityAdapter& adapter, typename A::Type& child) {
   Vyr::Ptr const owner(&ownerOf<A>(adapter));
   if (!holds<A>(*owner, child)) return false;
   if constexpr (CollectionAttribute<A>) {
      return detail::deleteWatched<A>(adapter, *owner, typename A::Key(child.fwkKey()));
   } else {
      return detail::deleteWatched<A>(adapter, *owner);
   }
}

}  // namespace kit
