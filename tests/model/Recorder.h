// A notifiee that writes down what it hears, and misbehaves on request.
#pragma once

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "Ostrel/Ostrel10GBaseTAttributes.h"
#include "Ostrel/Ostrel84328Attributes.h"
#include "support/Observers.h"

namespace Inventory::PhyBcm {

using support::observe;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StrEq;
using testing::ThrowsMessage;
using Vyr::Ptr;

// "lane" for onLane(), "phy 'a'" for onPhy("a"), "zero" for onZeroReferences(), and "threw 642" for
// onNotificationException(642).
using Heard = std::vector<std::string>;

template <class T>
class RecorderCore : public T::Notifiee {
 public:
   // What was heard since the last call.
   Heard heard() { return std::exchange(heard_, {}); }

   void onZeroReferences() override { hear("zero"); }

   using T::Notifiee::onNotificationException;
   void onNotificationException(Vyr::AttributeId id) override {
      heard_.push_back("threw " + std::to_string(id));
      if (rethrows) throw;
   }

   std::function<void()> inHook;
   bool rethrows = false;

 protected:
   template <class A, class... Key>
   void relay(Key const&... key) {
      hear((std::string(A::name) + ... + (" " + valueToStrep(key)).c_str()));
   }

 private:
   void hear(std::string what) {
      heard_.push_back(std::move(what));
      if (inHook) inHook();
   }

   Heard heard_;
};

template <class T, class Level = T>
struct VYR_HIDDEN Recorder : Level::Attr::template Hooks<Recorder<T, typename Level::Base>> {};
template <class T>
struct VYR_HIDDEN Recorder<T, Vyr::Entity> : RecorderCore<T> {};

// A recorder with T's interface.
template <class T>
Ptr<Recorder<T>> record(Ptr<T> const& entity) {
   return observe<Recorder<T>>(entity);
}

// One that does not keep the entity alive.
template <class T>
Ptr<Recorder<T>> recordWeakly(Ptr<T> const& entity) {
   return support::observeWeakly<Recorder<T>>(entity);
}

template <class Phy = PhyBcm>
Ptr<Phy> newPhy() {
   return new Phy("phy0", 3);
}

[[noreturn]] inline void throwSomething() { throw 42; }

}  // namespace Inventory::PhyBcm
