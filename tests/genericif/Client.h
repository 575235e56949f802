// A client of the generic interface, in few words.
#pragma once

#include <Ostrel/Ostrel10GBaseT.h>
#include <Ostrel/Ostrel84328.h>
#include <Vyr/GenericIf.h>
#include <gmock/gmock.h>

#include "Ostrel/OstrelAttributes.h"

namespace Inventory::PhyBcm {

using Hardware::SensorId;
using Hardware::Mdio::PortAddr;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Op = Vyr::GenericIf::AttributeOp;
using Generic = Vyr::Ptr<Vyr::GenericIf>;

template <class T>
Generic viewOf(Vyr::Ptr<T> const& entity, bool isConst = false) {
   return Vyr::VyrType::genericIf(entity, isConst);
}

template <class T>
Generic valueOf(T const& datum) {
   // The static type of the argument decides the type of the view, so byte(2) and
   // valueOf(SensorId(2)) are different values to an attribute that checks its key.
   return kit::typeOf<T>()->genericIf(&datum, false);
}
inline Generic byte(unsigned char datum) { return valueOf(datum); }
inline Generic named(Vyr::Name const& datum) { return valueOf(datum); }

template <class... Elements>
Generic list(Elements const&... elements) {
   return new Vyr::GenericIf::List_({elements...});
}

// Looks the attribute up by name in this view and runs one operation on it. `index` is for
// attributes that take a key and `value` for operations that store something; get() and set()
// leave null what they don't need.
inline Generic run(Generic const& view, Op::OpId op, Vyr::String8 const& attribute,
                   Generic const& index = nullptr, Generic const& value = nullptr) {
   return view->attributeOp(Op(view->attributeId(attribute), op), index, value);
}
inline Generic get(Generic const& view, Vyr::String8 const& attribute) {
   return run(view, Op::opGet, attribute);
}
inline Generic set(Generic const& view, Vyr::String8 const& attribute, Generic const& value) {
   return run(view, Op::opSet, attribute, nullptr, value);
}

inline Vyr::Entity* entityOf(Vyr::Ptr<Vyr::GenericIf const> const& view) {
   // voidPtrIs is asked for the Entity type, and the cast from its untyped result must name that
   // same type. A null view gives null.
   return view ? static_cast<Vyr::Entity*>(view->voidPtrIs(Vyr::Entity::_fwkType())) : nullptr;
}

template <class Exception>
auto Raises(std::string const& text) {
   // The exception type must match, but the text need only occur somewhere in the message.
   return testing::ThrowsMessage<Exception>(HasSubstr(text));
}

// Notes what a view reports, as "lane" or "phy['a']", and then runs `then`.
class Listener {
 public:
   explicit Listener(Generic const& view) {
      // Captures the view's type and not the view, so that a callback held by the view does not
      // keep the view alive. It also captures `this`, so the listener must outlive the reports.
      view->callbackIs([this, type = view->type()](Vyr::AttributeId id, auto const& key) {
         Vyr::String8 const name = type->attribute(id)->name();
         heard_.emplace_back((key ? name + "[" + key->strRep() + "]" : name).view());
         // Runs after the note is made, so reports that it causes are listed later.
         if (then) then();
      });
   }
   Listener(Listener const&) = delete;

   // Since the last call.
   std::vector<std::string> heard() { return std::exchange(heard_, {}); }

   std::function<void()> then;

 private:
   std::vector<std::string> heard_;
};

// Gives an entity a path for a scope.
class Mounted {
 public:
   explicit Mounted(Vyr::Ptr<Vyr::Entity> const& entity) : name_(entity->name()) {
      // If the root refuses the entity, this throws and the destructor does not run, so an entry
      // of the same name that was there before stays.
      Vyr::Dir::root()->entryIs(entity);
   }
   // A copy would remove the entry a second time.
   Mounted(Mounted const&) = delete;
   ~Mounted() { Vyr::Dir::root()->entryDel(name_); }

 private:
   // Kept so that the destructor can remove the entry without holding the entity.
   Vyr::Name name_;
};

}  // namespace Inventory::PhyBcm
