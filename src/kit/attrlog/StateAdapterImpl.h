// The operations of a state adapter, and the hooks by which an entity and its descriptor reach it.
// One source for each unit includes this and says, for each of its types:
//
//    template class kit::StateAdapter<Fan>;
//    template struct kit::AttrLogHooks<Fan>;
#pragma once

#include "kit/Descriptor.h"
#include "kit/attrlog/Flush.h"
#include "kit/attrlog/Reader.h"
#include "kit/attrlog/StateAdapter.h"
#include "kit/attrlog/Transaction.h"

namespace kit {

// This constructor serves the most derived level, so the level below is built with AsBaseLevel and
// attaches no relay of its own. The body keeps a count on the adapter because the relay is handed
// `this` as a counted pointer, and nobody else may hold the adapter yet.
template <class T>
StateAdapter<T>::StateAdapter(Vyr::Vyr_BitSet flags, Vyr::Ptr<T> const& entity, unsigned value,
                              Vyr::Ptr<Out> const& out, Vyr::PtrInterface* owner)
      : Below(AsBaseLevel(), flags, value, out, owner) {
   Vyr::Borrowed const self(this);
   this->relayIs(VyrNboAttrLogSaAdapter_::VyrNboAttrLogSaAdapter_Is(entity, this));
   this->isWeakReferenceIs(flags.has(Flag::weak));
   this->notifierIs(entity);
   // The markers come last because they reach the entity through the adapter, which has none
   // before notifierIs.
   runSyncTransactions();
}

template <class T>
Vyr::AttributeId StateAdapter<T>::handleAttrFlowOut(Vyr::AttributeId start) {
   return flush(*this, start);
}

template <class T>
Vyr::Ptr<Vyr::NboAttrLog::FlowOut> StateAdapter<T>::flowOutIs(Vyr::Ptr<Out> const& out,
                                                              Vyr::ConnectDesc const& description,
                                                              bool skipFullPass,
                                                              Vyr::AttributeId first) {
   Vyr::Ptr fresh(new FlowOut(out, this, description, skipFullPass, first));
   // The current flow is still the previous one here, since the new one is merely returned. What
   // the previous one still owed in removals passes to its successor, or the peer would keep
   // entries that are gone.
   if (Vyr::Ptr const old = flowOut()) fresh->owesRemovalsOf(*old);
   return fresh;
}

// The parameter hides the method of the same name, so the bookmark dropped is that of the flow
// passed in. A flow that stands at something other than a collection is left as it is.
template <class T>
void StateAdapter<T>::freeResyncState(Vyr::Ptr<Vyr::NboAttrLog::FlowOut> const& flowOut) {
   if (!flowOut) return;
   All<T>::visit(flowOut->attrId(), [&]<class A>() {
      if constexpr (CollectionAttribute<A>) flowOut->bookmarkIs(nullptr);
   });
}

template <class T>
void StateAdapter<T>::vyrInstantiateSerialize() {
   // This calls the framework directly and skips the level below: the loop over All<T> takes in
   // inherited attributes, which would otherwise be sent twice.
   Vyr::StreamAdapter::vyrInstantiateSerialize();
   All<T>::forEach([&]<class A>() {
      if constexpr (ChildAttribute<A>) {
         A::on(*this);
      } else if constexpr (CollectionAttribute<A>) {
         CollectionPass<A>::run(*this);
      }
   });
}

template <class T>
void StateAdapter<T>::doSerializeOrphan() {
   writeOrphan<T>(*this);
   this->doThis();
}

template <class T>
void StateAdapter<T>::doNotification(Vyr::AttributeId id, void* key) {
   All<T>::any([&]<class A>() {
      if constexpr (CollectionAttribute<A>) {
         // An insertion and a removal are handled alike: for a collection with id 7, both 7 and -7
         // lead to the same handler. The handler looks the key up again, so the entry's present
         // state decides what is sent, not the sign.
         if (id != A::id && id != -A::id) return false;
         if (!key) throw Vyr::AttrLogRecordException(Vyr::format("%s needs a key", A::name));
         // The cast is unchecked, so the caller must pass a pointer to this collection's own key
         // type.
         A::on(*this, *static_cast<typename A::Key const*>(key));
      } else {
         if (id != A::id) return false;
         A::on(*this);
      }
      return true;
   });
}

template <class T>
[[gnu::flatten]] void StateAdapter<T>::handleAttrDeserialization(
      Vyr::AttributeId id, Vyr::StreamAdapter::DeserializationOptions options, unsigned int size,
      Vyr::Ptr<Vyr::NboAttrLog::In> const& in) {
   Reader<T>::read(*this, id, options, size, in);
}

template <class T>
void StateAdapter<T>::handleAttrTransaction(Vyr::AttributeId id, TransactionType type,
                                            unsigned int number) {
   // Covers inherited attributes as well, which is why the framework is called next and not the
   // level below; a second pass would mark or sweep again.
   receiveMarker<T>(*this, id, type);
   Vyr::EntityAdapter::handleAttrTransaction(id, type, number);
}

template <class T>
void StateAdapter<T>::syncModeIs(Vyr::StreamAdapter::SyncMode mode) {
   // The new mode must be stored first, since runSyncTransactions reads it back to choose between
   // begin and end.
   Vyr::StreamAdapter::syncModeIs(mode);
   runSyncTransactions();
}

// A sync mode that comes from the peer is a marker for every child and collection at once.
template <class T>
void StateAdapter<T>::runSyncTransactions() {
   // A mode set outside the application of a peer's write yields no markers, and neither does one
   // without an open demultiplexer: an end marker would delete entries still stale.
   if (!this->vyr_bitSet().has(Flag::applyingWrite)) return;
   Vyr::NboAttrLog::Demuxer const* const demuxer = this->streamDemuxer();
   if (!demuxer || demuxer->state() == Vyr::NboAttrLog::Demuxer::State::closed) return;

   // A mode other than syncing counts as the end. If entries a and b went stale at the beginning
   // and the peer announced a alone, the end deletes b.
   bool const begins = this->syncMode() == Vyr::StreamAdapter::SyncMode::syncing;
   All<T>::forEach([&]<class A>() {
      if constexpr (InstantiatingAttribute<A>) {
         StateAdapter::handleAttrTransaction(
               A::id, begins ? TransactionType::begin : TransactionType::end, 0);
      }
   });
}

// The children leave whatever becomes of the adapter itself.
template <class T>
void StateAdapter<T>::doRemountSelf(Vyr::Ptr<Out> const& out) {
   Vyr::Borrowed const self(this);  // the demultiplexer may let go of it
   if (Vyr::Ptr<T> const entity = notifier()) {
      All<T>::forEach([&]<class A>() {
         if constexpr (ChildAttribute<A>) {
            detachChild(*this, A::get(*entity));
         } else if constexpr (CollectionAttribute<A>) {
            for (auto const& entry : A::field(*entity)) {
               detachChild(*this, A::get(*entity, entry->fwkKey()));
            }
         }
      });
   }
   Vyr::EntityAdapter::doRemountSelf(out);
}

template <class T>
void StateAdapter<T>::doDeleteChild(Vyr::Entity& child) {
   // The child's own record of its parent attribute selects the type to expect. An unknown id, or
   // a child of another type, is ignored without an error.
   All<T>::visit(child.parentAttrId(), [&]<class A>() {
      if constexpr (InstantiatingAttribute<A>) {
         if (auto* const typed = dynamic_cast<typename A::Type*>(&child)) {
            deleteAsApplied<A>(*this, *typed);
         }
      }
   });
}

template <class T>
Vyr::ValidPtr<Vyr::EntityAdapter> AttrLogHooks<T>::adapterIs(
      T& entity, Vyr::Vyr_BitSet flags, unsigned value, Vyr::Ptr<Vyr::NboAttrLog::Out> const& out,
      Vyr::PtrInterface* owner) {
   if (!out) Vyr::throwNullValidPtr();
   Vyr::Borrowed const lent(&entity);  // it may be under construction
   if (Vyr::Ptr<Vyr::EntityAdapter> const existing = entity.vyrNboAttrLogSa(out)) {
      // An adapter already on this output is reused with new flags; `value` and `owner` are then
      // ignored. One for a type derived from T passes this test too, since adapter levels inherit
      // from each other. One that fails it is removed before its replacement is made.
      if (Vyr::dynamicCast<StateAdapter<T>>(existing)) {
         existing->vyr_bitSet().notificationFlagsIs(flags);
         return existing;
      }
      entity.vyrNboAttrLogSaDel(out);
   }
   return newAdapter<T>(flags, &entity, value, out, owner);
}

template <class T>
Vyr::Ptr<Vyr::Entity> AttrLogHooks<T>::newEntity(Vyr::Ptr<Vyr::NboAttrLog::In> const& in) {
   if (!in) Vyr::throwNullValidPtr();
   // Takes the arguments in the order in which writeArguments put them. The adapter id that
   // follows them in a child's record is left in the stream.
   return construct<T>(readArguments<T>(*in));
}

// What it owns is looked at once the references are cut: their observers may change it. What an
// observer lets escape stops nothing, and the first of it is thrown at the end.
template <class T>
void AttrLogHooks<T>::referencesDel(T& entity) {
   std::exception_ptr escaped;
   auto const step = [&](auto const& work) {
      try {
         work();
      } catch (...) {
         if (!escaped) escaped = std::current_exception();
      }
   };
   All<T>::forEach([&]<class A>() {
      if constexpr (ReferenceAttribute<A>) {
         step([&] { A::is(entity, Vyr::Ptr<typename A::Type>()); });
      }
   });
   // Counted copies, because letting go of one entity may change the collections or release
   // another that is still to be visited.
   std::vector<Vyr::Ptr<Vyr::Entity>> owned;
   All<T>::forEach([&]<class A>() {
      if constexpr (InstantiatingAttribute<A>) {
         forEachOwned<A>(entity, [&](auto const& each) { owned.emplace_back(each); });
      }
   });
   // If an observer of the first reference threw, the other references have still been cut and the
   // owned entities are still visited here; a later exception is dropped in favour of the first.
   for (auto const& each : owned) step([&] { each->vyrLetGoIfOutOfReach(); });
   if (escaped) std::rethrow_exception(escaped);
}

template <class T>
bool AttrLogHooks<T>::mountChild(Vyr::VyrAttr const& attr,
                                 Vyr::Ptr<Vyr::PtrInterface> const& object,
                                 Vyr::Ptr<Vyr::NboAttrLog::Out> const& out) {
   // Looks at T's own level alone, so false also comes back for the name of an inherited
   // attribute. Once a name matches, the result is true or an exception.
   return Own<T>::any([&]<class A>() {
      if constexpr (InstantiatingAttribute<A>) {
         if (attr.name() != A::name) return false;
         auto const child = Vyr::dynamicCast<typename A::Type>(object);
         T* const parent = child ? dynamic_cast<T*>(child->vyrRawParent()) : nullptr;
         Vyr::Borrowed const lent(parent);  // it may have no owner yet
         // A parent pointer is not enough: the parent must hold the child under this very
         // attribute and have an adapter of the right type on this output. Failing one of these,
         // or an object of the wrong type, ends in the same exception below.
         auto const adapter =
               parent && holds<A>(*parent, *child)
                     ? Vyr::dynamicCast<StateAdapter<T>>(parent->vyrNboAttrLogSa(out))
                     : nullptr;
         if (!adapter) {
            throw Vyr::AttrLogEntityException(
                  Vyr::format("no parent on this output holds that %s", A::name));
         }
         // The child takes over the parent's notification flags, except for notInherited, and the
         // parent's message channel as its owner.
         announceChild<A>(*adapter,
                          adapter->vyr_bitSet().notificationFlags().without(Flag::notInherited),
                          child, Vyr::StreamAdapter::formatVersion, adapter->msgChannel().get());
         return true;
      } else {
         return false;
      }
   });
}

}  // namespace kit
