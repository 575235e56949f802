// The state adapter of an entity type T: it ties one entity to one attribute-log output, sends each
// change that its relay hears, and applies the records that come back.
//
// It derives from the adapter of T's base type, and adds the handlers of T's own attributes. The
// operations are defined in StateAdapterImpl.h, and instantiated once for each type.
#pragma once

#include "kit/Relay.h"
#include "kit/attrlog/CollectionPass.h"

namespace kit {

// Below the lowest level: what the named handlers of every level forward to.
class VYR_API AdapterRoot : public RelayOwner<Vyr::EntityAdapter> {
 public:
   template <class A>
   void handle() {
      // A collection's keyless hook says nothing that could be sent.
      if constexpr (!CollectionAttribute<A>) stream(*this, Change<A>());
   }
   template <CollectionAttribute A>
   void handle(typename A::Key const& key) {
      serializeEntry<A>(key, A::get(ownerOf<A>(*this), key));
   }

 protected:
   // Selects the constructor of a level that is not the most derived. It attaches to nothing: an
   // adapter has one relay, that of its most derived level.
   struct AsBaseLevel {};

   AdapterRoot(AsBaseLevel /*tag*/, Vyr::Vyr_BitSet flags, unsigned value, Vyr::Ptr<Out> const& out,
               PtrInterface* owner)
         : RelayOwner(flags, value, out, owner) {}

   template <class A>
   void serializeEntry(typename A::Key const& key, Vyr::Ptr<typename A::Type> const& entry) {
      stream(*this, Change<A>{key, entry});
   }
   template <class A>
   bool serializeCollection() {
      return CollectionPass<A>::run(*this);
   }
   template <class A>
   auto childAdapterIs(Vyr::Vyr_BitSet flags, Vyr::Ptr<typename A::Type> const& child,
                       unsigned value, PtrInterface* owner) {
      return announceChild<A>(*this, flags, child, value, owner);
   }
   template <class A>
   auto childAdapterDel(Vyr::Ptr<typename A::Type> const& child) {
      return detachChild(*this, child);
   }
};

namespace detail {
template <class T>
using AdapterLevel = typename T::Attr::template Handlers<std::conditional_t<
      DerivesDirectlyFromEntity<T>, AdapterRoot, StateAdapter<typename T::Base>>>;
}

template <class T>
class VYR_API StateAdapter : public detail::AdapterLevel<T> {
   using Below = detail::AdapterLevel<T>;

 public:
   using FlowOut = kit::FlowOut<T>;
   using Out = Vyr::NboAttrLog::Out;

   class VYR_HIDDEN VyrNboAttrLogSaAdapter_ final : public Relay<T, StateAdapter> {
    public:
      using Relay<T, StateAdapter>::Relay;

      static Vyr::Ptr<VyrNboAttrLogSaAdapter_> VyrNboAttrLogSaAdapter_Is(
            Vyr::Ptr<T> const& entity, Vyr::Ptr<StateAdapter> const& adapter) {
         return new VyrNboAttrLogSaAdapter_(entity, adapter);
      }
   };

   // Registers its relay with `entity`. `out` and `owner`, a message-channel entry, may be null.
   StateAdapter(Vyr::Vyr_BitSet flags, Vyr::Ptr<T> const& entity, unsigned value,
                Vyr::Ptr<Out> const& out, Vyr::PtrInterface* owner);

   // Null without one.
   Vyr::Ptr<T> notifier() { return static_cast<T*>(this->vyrNotifierEntity()); }
   Vyr::Ptr<FlowOut> flowOut() const {
      return static_cast<FlowOut*>(Vyr::StreamAdapter::flowOut().get());
   }

   Vyr::AttributeId handleAttrFlowOut(Vyr::AttributeId start) override;
   void freeResyncState(Vyr::Ptr<Vyr::NboAttrLog::FlowOut> const& flowOut) override;
   void vyrInstantiateSerialize() override;
   void doSerializeOrphan() override;
   void handleAttrDeserialization(Vyr::AttributeId id,
                                  Vyr::StreamAdapter::DeserializationOptions options,
                                  unsigned int size,
                                  Vyr::Ptr<Vyr::NboAttrLog::In> const& in) override;
   void handleAttrTransaction(Vyr::AttributeId id, Vyr::StreamAdapter::AttrTransactionType type,
                              unsigned int number) override;
   Vyr::Ptr<Vyr::NboAttrLog::FlowOut> flowOutIs(Vyr::Ptr<Out> const& out,
                                                Vyr::ConnectDesc const& description,
                                                bool skipFullPass, Vyr::AttributeId first) override;
   // Throws AttrLogRecordException for a collection without a key.
   void doNotification(Vyr::AttributeId id, void* key) override;
   void syncModeIs(Vyr::StreamAdapter::SyncMode mode) override;
   void doRemountSelf(Vyr::Ptr<Out> const& out) override;
   void doDeleteChild(Vyr::Entity& child) override;

 protected:
   using typename Below::AsBaseLevel;

   StateAdapter(AsBaseLevel tag, Vyr::Vyr_BitSet flags, unsigned value, Vyr::Ptr<Out> const& out,
                Vyr::PtrInterface* owner)
         : Below(tag, flags, value, out, owner) {}

 private:
   void runSyncTransactions();
};

}  // namespace kit
