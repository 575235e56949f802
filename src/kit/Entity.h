// What the public header of an entity type needs from the kit.
//
//    class Fan : public Vyr::Entity {
//       KIT_ENTITY(Fan, Vyr::Entity)
//       ...accessors and mutators...
//    };
#pragma once

#include <type_traits>

#include "Vyr/core/Entity.h"
#include "Vyr/core/Exception.h"

namespace Vyr {
template <class T, class Handle>
class VYR_HIDDEN GenericValue;
}

namespace kit {

template <class E>
struct EnumerationHandle;
template <class E>
using GenericEnumerator = Vyr::GenericValue<E, EnumerationHandle<E>>;

template <class T>
class VYR_HIDDEN Descriptor;
template <class T>
class VYR_HIDDEN GenericIf;
template <class T>
class VYR_API StateAdapter;

// The base of T's notifiee interface.
template <class T, class Base>
class VYR_API NotifieeOf : public Base::NotifieeConst {
 public:
   // Null without a notifier, and for one that shares only a base type with T. In a hook that the
   // notifier's destructor calls, its levels below the one being destroyed are gone, so a subtype's
   // interface has null here; and a pointer taken there must not be kept: it dies all the same.
   Vyr::Ptr<T const> notifier() const { return dynamic_cast<T const*>(this->vyrRawNotifier()); }

 protected:
   int vyrLevelsObserved(Vyr::Entity const& entity) const override {
      if (dynamic_cast<T const*>(&entity)) return T::level;
      if constexpr (std::is_same_v<Base, Vyr::Entity>) {
         return 0;
      } else {
         return Base::NotifieeConst::vyrLevelsObserved(entity);
      }
   }
};

// Room in a notifiee for the keyed notices of a collection that it holds back: the latest key, and
// how many there were. The model neither reads nor writes it.
template <class Key>
struct VYR_API DeferredNotices {
   Key key{};
   unsigned char count = 0;
};

}  // namespace kit

// Declares what every entity type has for the framework. `Attr` is the type's attribute list (see
// AttributeList.h); KIT_DEFINE_ENTITY defines the operations.
#define KIT_ENTITY(Type, BaseType)                                                         \
 public:                                                                                   \
   using Base = BaseType;                                                                  \
   static constexpr int level = Base::level + 1;                                           \
   struct Attr;                                                                            \
   using _Type = kit::Descriptor<Type>;                                                    \
   using GenericIf_ = kit::GenericIf<Type>;                                                \
   using VyrNboAttrLogSa = kit::StateAdapter<Type>;                                        \
   static Vyr::VyrType* _fwkType();                                                        \
   Vyr::VyrType const* fwkType() const override;                                           \
   Vyr::String8 attributeString(Vyr::AttributeId id) const override;                       \
   bool vyrHasAttrLogInterface() const override { return true; }                           \
   Vyr::ValidPtr<Vyr::Entity::VyrNboAttrLogSa> vyrNboAttrLogSaIs(                          \
         Vyr::Vyr_BitSet flags, unsigned value, Vyr::Ptr<Vyr::NboAttrLog::Out> const& out, \
         Vyr::PtrInterface* owner) override;
