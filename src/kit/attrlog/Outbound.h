// The outbound decision: whether a change is sent now, left as a dirty mark for the next flush, or
// not sent at all. Every handler of every adapter is this one function.
//
// A mark holds no value. What goes out is always the state at the time of sending.
#pragma once

#include "kit/attrlog/Children.h"
#include "kit/attrlog/FlowOut.h"

namespace kit {

enum class Outcome { sent, deferred, silent };

// What has changed: an attribute, or one key of a collection.
template <class A>
struct Change {
   void dirtyIs(FlowOut<typename A::Owner>& flowOut, bool dirty) const {
      flowOut.bits.template bitIs<A>(dirty);
   }
   void markIn(Vyr::EntityAdapter& /*adapter*/, FlowOut<typename A::Owner>& flowOut) const {
      dirtyIs(flowOut, true);
   }
   void owesRemovalIs(FlowOut<typename A::Owner>& flowOut, bool owes) const {
      flowOut.removals.template bitIs<A>(owes);
   }
   auto child(Vyr::EntityAdapter& adapter) const { return A::get(ownerOf<A>(adapter)); }
   void sendRemoval(Vyr::EntityAdapter& adapter) const { writeRemoval<A>(adapter); }
   bool isAt(void const* /*key*/) const { return true; }
   bool wasHeldBy(Vyr::Entity const& /*leaving*/) const { return true; }
};

template <CollectionAttribute A>
struct Change<A> {
   void dirtyIs(FlowOut<typename A::Owner>& flowOut, bool dirty) const {
      if (dirty) {
         A::dirtyKeys(flowOut).mark(key, true);
      } else {
         A::dirtyKeys(flowOut).unmark(key);
      }
   }
   // A key that the peer has never heard of, and that is gone again before it is sent, needs no
   // record, so its mark goes. The mark that the creation of an entry makes says so if the entry
   // has no id on the link and the peer holds nothing of its own there: no removal is owed at the
   // key, and no record of the peer's is replacing what stands. The deletion of an entry without an
   // id then lets the mark go. The deletion of one with an id, a change while a replacement is
   // under way and the peer's naming the key (see CollectionPass::answer) say that it has heard.
   void markIn(Vyr::EntityAdapter& adapter, FlowOut<typename A::Owner>& flowOut) const {
      auto& keys = A::dirtyKeys(flowOut);
      Vyr::Entity const& owner = adapter.requiredEntity();
      Vyr::Entity const* const leaving = Vyr::Entity::vyrLeaving(owner);
      bool const replacing = adapter.replacementUnderWay() != nullptr;
      auto* const mark = keys.find(key);
      if (!mark) {
         bool const created = !leaving && Vyr::Entity::vyrNoticeUnderWay(owner);
         keys.add(key, true)->unheardIs(created && entry && !isOnLink(adapter, *entry) &&
                                        !keys.owesRemoval(key) && !replacing);
         return;
      }
      mark->valueIs(true);
      if (replacing) {
         mark->unheardIs(false);
      } else if (leaving && leaving->parentAttrId() == A::id && wasHeldBy(*leaving)) {
         if (isOnLink(adapter, *leaving)) {
            mark->unheardIs(false);
         } else if (mark->unheard()) {
            keys.unmark(key);
         }
      }
   }
   void owesRemovalIs(FlowOut<typename A::Owner>& flowOut, bool owes) const {
      A::dirtyKeys(flowOut).owesRemovalIs(key, owes);
   }
   auto child(Vyr::EntityAdapter& /*adapter*/) const { return entry; }
   void sendRemoval(Vyr::EntityAdapter& adapter) const { writeRemoval<A>(adapter, key); }
   bool isAt(void const* other) const { return *static_cast<typename A::Key const*>(other) == key; }
   // Of an entity that has left the collection under A.
   bool wasHeldBy(Vyr::Entity const& leaving) const {
      return static_cast<typename A::Type const&>(leaving).fwkKey() == key;
   }

   typename A::Key const& key;
   Vyr::Ptr<typename A::Type> const& entry;  // null if the key is absent
};

inline bool isSilenced(Vyr::Vyr_BitSet flags) {
   return flags.has({Flag::stale, Flag::muted}) || !flags.has(Flag::streaming);
}

template <class A>
VYR_INLINE void checkWritable(Vyr::EntityAdapter& adapter) {
   if (adapter.vyr_bitSet().has(Flag::readOnly) && !adapter.convertedToWritable(false))
         [[unlikely]] {
      adapter.doThrowReadOnly(A::handle);
   }
}

namespace detail {

template <class A>
[[gnu::noinline]] FlowOut<typename A::Owner>& defer(Vyr::EntityAdapter& adapter,
                                                    Change<A> const& change) {
   adapter.scheduleFlowOut(A::id);
   auto& flowOut = *flowOutFor<A>(adapter);
   change.markIn(adapter, flowOut);
   return flowOut;
}

// Defers the change if the answer is no.
template <class A>
VYR_INLINE bool maySendNow(Vyr::EntityAdapter& adapter, Change<A> const& change) {
   Vyr::Vyr_BitSet const flags = adapter.vyr_bitSet();
   bool const room = adapter.nboAttrLogOut()->hasSufficientBuffer();

   // A flow-out that is made on demand takes its marks with it, so none is cleared here.
   if (flags.has(Flag::flowOutOnDemand)) [[unlikely]] {
      if (flags.has(Flag::flushing) || (room && !flags.has(Flag::backlog))) return true;
      defer(adapter, change).attrIdIs(A::id);
      return false;
   }

   // An entry needs room even in a flush, since a pass has no end that the buffer could wait for.
   bool const allowed = CollectionAttribute<A>
                              ? adapter.prepareImmediateTransmission(A::id, false) && room
                              : adapter.prepareImmediateTransmission(A::id, !room);
   if (!allowed) [[unlikely]] {
      defer(adapter, change);
   } else if (auto* const flowOut = flowOutFor<A>(adapter)) {
      change.dirtyIs(*flowOut, false);
   }
   return allowed;
}

// For a record that names another entity. A failed record is written again at once; if that does
// not help, or the entity cannot have an id yet, the flush is made to come back to it. One that the
// peer is to announce holds up no flush: the record waits until the peer has done so.
template <class A, class Write>
Outcome sendOrRetryLater(Vyr::EntityAdapter& adapter, Change<A> const& change, Write write) {
   constexpr int maxAttempts = 8;
   for (int attempt = 0; attempt < maxAttempts; ++attempt) {
      try {
         Vyr::Expect const expect(Vyr::Exception::Id::attrLog);
         write();
         return Outcome::sent;
      } catch (Vyr::AttrLogRecordException const&) {
         continue;
      } catch (Vyr::AwaitedEntityException const&) {
         adapter.requiredDemuxer().putOff(adapter, A::id);
         return Outcome::deferred;
      } catch (Vyr::EntityIdUnavailableException const&) {
         break;
      }
   }
   auto& flowOut = defer(adapter, change);
   flowOut.vyrDataBitsIs(flowOut.vyrDataBits().with(Vyr::NboAttrLog::FlowOut::DataBit::retry));
   return Outcome::deferred;
}

// Whether the child is still as its constructor made it. Every change steps its version, except an
// entry that is inserted into it without a notice.
template <InstantiatingAttribute A>
bool isAsMade(typename A::Type& child) {
   constexpr std::uint32_t versionWhenMade = CollectionAttribute<A> ? 1 : 0;  // insertion is a step
   bool const holdsEntries = All<typename A::Type>::any([&]<class B>() {
      if constexpr (CollectionAttribute<B>) return B::field(child).size() != 0;
      return false;
   });
   return child.version() == versionWhenMade && !holdsEntries;
}

template <ValueAttribute A>
VYR_INLINE Outcome send(Vyr::EntityAdapter& adapter, Change<A> const& /*change*/) {
   writeValue<A>(adapter);
   return Outcome::sent;
}

template <ReferenceAttribute A>
Outcome send(Vyr::EntityAdapter& adapter, Change<A> const& change) {
   return sendOrRetryLater(adapter, change, [&] { writeReference<A>(adapter); });
}

// A removal of a child or an entry that the peer made, if it has to wait, is owed before whatever
// is made in that place meanwhile (see takeOwedRemoval). Announced alone, a new one would seem to
// the peer to have been made before this end heard of its own, and the peer would keep its own.
template <InstantiatingAttribute A>
void noteDeferredRemoval(Vyr::EntityAdapter& adapter, Change<A> const& change) {
   Vyr::Entity const* const leaving = Vyr::Entity::vyrLeaving(adapter.requiredEntity());
   if (!leaving || leaving->parentAttrId() != A::id || !change.wasHeldBy(*leaving)) return;
   Vyr::Ptr const held = leaving->vyrNboAttrLogSa(adapter.nboAttrLogOut());
   Vyr::EntityId const id = held ? held->realEntityId() : Vyr::EntityId();
   auto* const flowOut = flowOutFor<A>(adapter);
   if (!id.isNull() && !adapter.requiredDemuxer().isOwn(id) && flowOut) {
      change.owesRemovalIs(*flowOut, true);
   }
}

template <InstantiatingAttribute A>
Outcome send(Vyr::EntityAdapter& adapter, Change<A> const& change) {
   auto const child = change.child(adapter);
   if (!child) {
      change.sendRemoval(adapter);
      if (auto* const flowOut = flowOutFor<A>(adapter)) change.owesRemovalIs(*flowOut, false);
      return Outcome::sent;
   }

   // The peer makes a child that it does not have at its defaults, so the first announcement of one
   // that has changed since it was made carries its state. Announcing again one that the peer has
   // is a single record, and leaves the peer's as it is.
   auto const known = adapterOfChild(adapter, *child);
   bool const isFirst = !known || known->realEntityId().isNull();
   bool const carriesState = isFirst && !isAsMade<A>(*child);
   Vyr::Ptr<Vyr::StreamAdapter> announced;
   Outcome const outcome = sendOrRetryLater(adapter, change, [&] {
      announced = announceChild<A>(adapter, flagsForChild(adapter), child,
                                   Vyr::StreamAdapter::formatVersion, adapter.msgChannel().get());
   });
   if (outcome != Outcome::sent) return outcome;

   adapter.doFixChildFlags(announced);
   if (carriesState || adapter.syncMode() == Vyr::StreamAdapter::SyncMode::syncing ||
       adapter.vyr_bitSet().has(Flag::flushing)) {
      announced->doThis();
   }
   return outcome;
}

// A record that is replacing this place learns that this end has written it. A flush is no write.
template <InstantiatingAttribute A>
void noteIfReplacing(Vyr::EntityAdapter& adapter, Change<A> const& change) {
   auto* const replacement = adapter.replacementUnderWay();
   if (replacement && replacement->owner == &adapter && replacement->attribute == A::id &&
       change.isAt(replacement->key) && !adapter.vyr_bitSet().has(Flag::flushing)) {
      replacement->overwritten = true;
   }
}

}  // namespace detail

template <class A>
Outcome stream(Vyr::EntityAdapter& adapter, Change<A> const& change) {
   Vyr::Vyr_BitSet& flags = adapter.vyr_bitSet();
   if (flags.has(Flag::syncChange)) return Outcome::silent;

   // The peer's own write is not sent back. It is also the only change that the flag stands for:
   // whatever an observer does next is news to the peer.
   if (flags.has(Flag::applyingWrite)) {
      Vyr::ScopedClear const consumed(flags, Flag::applyingWrite);
      if constexpr (InstantiatingAttribute<A>) {
         auto const child = adapter.nboAttrLogOut() ? change.child(adapter) : nullptr;
         if (child) bindChild(adapter, *child);
      }
      return Outcome::silent;
   }
   if constexpr (InstantiatingAttribute<A>) detail::noteIfReplacing(adapter, change);

   if (adapter.handlingFlowInFor(A::id) || isSilenced(flags) || !adapter.nboAttrLogOut()) {
      return Outcome::silent;
   }
   checkWritable<A>(adapter);
   if constexpr (InstantiatingAttribute<A>) {
      if (detail::maySendNow(adapter, change)) return detail::send(adapter, change);
      detail::noteDeferredRemoval(adapter, change);
      return Outcome::deferred;
   } else {
      return detail::maySendNow(adapter, change) ? detail::send(adapter, change)
                                                 : Outcome::deferred;
   }
}

}  // namespace kit
