// The way of a change from a generic interface's relay to its client: at once, held back, or
// replayed.
//
// The client may release the interface whenever it hears a notice. So a handler touches nothing
// after sending one, and a replay goes on only while the interface lives.
#pragma once

#include "kit/Relay.h"
#include "kit/genericif/Arguments.h"

namespace kit::generic {

// Only so that the layers built on it are not exported.
struct VYR_HIDDEN Unexported : Vyr::GenericIfEntity {
   explicit Unexported(bool isConst) : GenericIfEntity(isConst) {}
};

template <class T>
class VYR_HIDDEN NoticeCore : public RelayOwner<Unexported> {
 public:
   void handleNotification(Vyr::ActivityConfig* config) override {
      Vyr::AttributeId const id = pendingAttrId();
      pendingAttrIdIs(Vyr::ReservedAttr::none);
      Vyr::ActivitySm* const sm = actsm();
      if (All<T>::visit(id, [&]<class A>() { deliver<A>(Vyr::Replay::attributes); })) return;

      pendingAttrIdIs(id);
      Vyr::PtrInterface::NotifieeConst::handleNotification(config);
      if (Vyr::isReplay(id)) replayAll(static_cast<Vyr::Replay>(id), sm);
   }

   // The framework's notice protocol has a handler ask for its activity state before it delivers
   // a notice that the framework did not take. Nothing here needs the answer, and asking changes
   // nothing: this interface's actsm() is final and only reads.
   template <class A>
   void handle() {
      if constexpr (!CollectionAttribute<A>) {
         if (vyrOnAttribute(A::id, nullptr)) return;
         actsm();
      }
      onAttribute(A::id);
   }

   template <CollectionAttribute A>
   void handle(typename A::Key const& key) {
      deferred<A>().key = key;
      if (vyrOnAttribute(A::id, &deferred<A>().count)) return;
      actsm();
      ConstValue genericKey = wrap(key, isConst());
      onAttribute(A::id, genericKey);
   }

 protected:
   explicit NoticeCore(bool isConst) : RelayOwner(isConst) {}

 private:
   template <CollectionAttribute A>
   auto& deferred() {
      return A::deferred(static_cast<typename T::NotifieeConst&>(*relay()));
   }

   // Of the keyed notices that were held back, one keeps its key; several become one without.
   template <class A>
   void deliver([[maybe_unused]] Vyr::Replay scope) {
      if constexpr (CollectionAttribute<A>) {
         auto const count = std::exchange(deferred<A>().count, 0);
         if (count > 1 || scope == Vyr::Replay::everything) {
            handle<A>();
         } else if (count == 1) {
            handle<A>(typename A::Key(deferred<A>().key));
         }
      } else {
         handle<A>();
      }
   }

   void replayAll(Vyr::Replay scope, Vyr::ActivitySm* sm) {
      Vyr::WeakPtr<NoticeCore> alive;
      alive = this;
      All<T>::forEach([&]<class A>() {
         if (alive.get()) redispatch(sm);
         if (alive.get()) deliver<A>(scope);
      });
   }
};

// Below, with the named handlers of every level of T.
template <class T, class Below>
struct WithNotices {
   using Type =
         typename T::Attr::template Notices<typename WithNotices<typename T::Base, Below>::Type>;
};
template <class Below>
struct WithNotices<Vyr::Entity, Below> {
   using Type = Below;
};

}  // namespace kit::generic
