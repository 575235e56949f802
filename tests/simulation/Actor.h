// An application's observer, which hears every attribute of one entity and reacts as the node tells
// it: by a change, by throwing, or by moving bytes. Its relay is the library's own, so no hook is
// left out.
#pragma once

#include <kit/Relay.h>

#include <functional>
#include <stdexcept>

#include "support/Replication.h"

namespace simulation {

// What an observer throws, so that its reports can be told from the library's.
struct ObserversOwn : std::runtime_error {
   ObserversOwn() : std::runtime_error(message) {}
   static constexpr char const* message = "an observer's own exception";
};

class Actor : public kit::RelayOwner<Vyr::PtrInterface::NotifieeConst> {
 public:
   // `react` runs in every hook. With `rethrows`, what a hook throws leaves the walk.
   template <class T>
   Actor(Vyr::Ptr<T> const& entity, std::function<void()> react, bool rethrows)
         : react_(std::move(react)), rethrows_(rethrows) {
      Vyr::Borrowed const self(this);
      relayIs(new kit::Relay<T, Actor>(entity, this));
   }

   // The entity, while it lives; the actor never keeps it alive.
   Vyr::PtrInterface const* entity() const { return relay()->vyrRawNotifier(); }

   bool rethrows() const { return rethrows_; }

   template <class A, class... Key>
   void handle(Key const&... /*key*/) {
      react_();
   }

   using NotifieeConst::onNotificationException;
   void onNotificationException(Vyr::AttributeId /*id*/) override {
      if (rethrows_) throw;
   }

 private:
   std::function<void()> react_;
   bool rethrows_;
};

}  // namespace simulation
