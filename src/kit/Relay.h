// Relays. A state adapter or a generic interface (the "reactor") is never in its entity's notifiee
// list itself: it owns one relay, which is, and which forwards every hook to it. The two are
// activated, marked and moved together.
#pragma once

#include "kit/Attribute.h"

namespace kit {

// The reactor's side. Base is a Vyr::PtrInterface::NotifieeConst.
template <class Base>
class VYR_API RelayOwner : public Base {
 public:
   using Base::Base;

   void hasNotificationActiveIs(bool active) override {
      if (active == this->hasNotificationActive()) return;
      Base::hasNotificationActiveIs(active);
      if (relay_) relay_->hasNotificationActiveIs(active);
   }

   // A relay that a running notification still holds is left with nobody to forward to.
   ~RelayOwner() override {
      if (!relay_) return;
      relay_->isRegisteredNotifieeIs(false);
      relay_->notifierIs(nullptr);
      relay_->vyrReactorDel();
   }

   // The relay moves first. What it does not accept is no notifier for the reactor either. The
   // old notifier may die here, and a hook of its death let go of this reactor.
   void notifierIs(Vyr::Ptr<Vyr::PtrInterface const> const& notifier) override {
      Vyr::Borrowed const self(this);
      relay_->notifierIs(notifier);
      Base::notifierIs(relay_->vyrRawNotifier());
      this->isRegisteredNotifieeIs(false);
   }

   void vyrDoZombieReactors(bool zombie) override {
      if (zombie == this->vyrMarkedForDeletion()) return;
      if (relay_) relay_->vyrDoZombieReactors(zombie);
      this->vyrMarkedForDeletionIs(zombie);
   }

   Vyr::Entity::NotifieeConst* relay() const { return relay_.get(); }

 protected:
   void relayIs(Vyr::Ptr<Vyr::Entity::NotifieeConst> relay) { relay_ = std::move(relay); }

 private:
   Vyr::Ptr<Vyr::Entity::NotifieeConst> relay_;
};

// The relay's side, but for its hooks. The reactor has `handle<A>(key...)`.
template <class T, class Reactor>
class VYR_HIDDEN RelayCore : public T::Notifiee {
 public:
   explicit RelayCore(Reactor* reactor) : reactor_(reactor) {}

   void hasNotificationActiveIs(bool active) override {
      if (active == this->hasNotificationActive()) return;
      T::Notifiee::hasNotificationActiveIs(active);
      if (reactor_ && !this->vyrMarkedForDeletion()) reactor_->hasNotificationActiveIs(active);
   }

   Vyr::PtrInterface::NotifieeConst* vyrRawReactor() const override { return reactor_; }

   // The reactor is lent to its handler, which may let go of it; it may be under construction.
   using T::Notifiee::onNotificationException;
   void onNotificationException(Vyr::AttributeId id) override {
      Vyr::Borrowed const reactor(reactor_);
      if (reactor.get()) reactor->onNotificationException(id);
   }

   void onZeroReferences() override {
      if (reactor_) {
         Vyr::Borrowed const reactor(reactor_);
         reactor->onZeroReferences();
      }
      hasNotificationActiveIs(false);
   }

   // The mark comes last: so the reactor follows the relay into sleep, but not out of it.
   void vyrDoZombieReactors(bool zombie) override {
      if (zombie == this->vyrMarkedForDeletion()) return;
      if (this->vyrRawNotifier()) hasNotificationActiveIs(!zombie);
      this->vyrMarkedForDeletionIs(zombie);
   }

   void vyrReactorDel() override { vyrReactorAdapterIs(nullptr); }

   // The relay does not count its reactor.
   Vyr::Ptr<Reactor> vyrReactorAdapter() const { return reactor_; }
   void vyrReactorAdapterIs(Vyr::Ptr<Reactor> const& reactor) { reactor_ = reactor.get(); }

 protected:
   // A reactor treats its entity as a T, so the relay takes nothing less.
   int vyrLevelsObserved(Vyr::Entity const& entity) const override {
      return dynamic_cast<T const*>(&entity) ? T::level : 0;
   }

   template <class A, class... Key>
   void relay(Key const&... key) {
      if (reactor_) reactor_->template handle<A>(key...);
   }

 private:
   Reactor* reactor_;
};

namespace detail {
template <class T, class Below>
struct WithHooks {
   using Type = typename T::Attr::template Hooks<typename WithHooks<typename T::Base, Below>::Type>;
};
template <class Below>
struct WithHooks<Vyr::Entity, Below> {
   using Type = Below;
};
}  // namespace detail

// Forwards the hooks of every level of T. It is registered with the entity, and holds it weakly.
template <class T, class Reactor>
class VYR_HIDDEN Relay : public detail::WithHooks<T, RelayCore<T, Reactor>>::Type {
   using Hooked = typename detail::WithHooks<T, RelayCore<T, Reactor>>::Type;

 public:
   Relay(Vyr::Ptr<T> const& entity, Vyr::Ptr<Reactor> const& reactor) : Hooked(reactor.get()) {
      this->isRegisteredNotifieeIs(true);
      this->notifierIs(entity);
      this->isWeakReferenceIs(true);
   }
};

}  // namespace kit
