// Between typed values and generic ones: a single datum, a key, and a list of constructor
// arguments.
#pragma once

#include "Vyr/GenericIf.h"
#include "kit/Enumeration.h"

namespace kit::generic {

using Value = Vyr::Ptr<Vyr::GenericIf>;
using ConstValue = Vyr::Ptr<Vyr::GenericIf const>;

// T's descriptor as a counted pointer, made once and never released: one made for each value
// taken would count the descriptor up and down.
template <class T>
Vyr::Ptr<Vyr::VyrType const> const& typePtrOf() {
   static auto const* const type = new Vyr::Ptr<Vyr::VyrType const>(typeOf<T>());
   return *type;
}

template <class T>
Value wrap(T const& datum, bool isConst) {
   return typeOf<T>()->genericIf(&datum, isConst);
}

// An entity is seen as its dynamic type; no entity, as null.
template <class T>
Value wrap(Vyr::Ptr<T> const& entity, bool isConst) {
   return Vyr::VyrType::genericIf(entity, isConst);
}

// A copy of the datum. Throws TypeException if the value is of another type; with `role`, if it is
// null.
template <class T>
T unwrap(Vyr::GenericIf const* value, char const* role) {
   if (!value) Vyr::GenericIf::throwTypeException(role);
   return *static_cast<T const*>(value->voidPtrIs(typePtrOf<T>()));
}

template <CollectionAttribute A>
typename A::Key unwrapKey(ConstValue const& index) {
   using Argument = typename Constructor<typename A::Type>::template At<0>;
   return unwrap<typename A::Key>(index.get(), Argument::name);
}

// What it takes to make a T. Throws TypeException if `value` is no list or lacks an argument, and
// UnknownArgException with `role` if it has more.
template <class T>
typename Constructor<T>::Values unwrapArguments(Vyr::GenericIf const* value, char const* role) {
   if (!dynamic_cast<Vyr::GenericIf::List_ const*>(value)) {
      Vyr::GenericIf::throwTypeException("Vyr::GenericIf::List_");
   }
   auto const list = unwrap<Vyr::GenericIf::List>(value, role);
   auto next = list.begin();
   auto arguments = Constructor<T>::make([&]<class Argument>() {
      return unwrap<typename Argument::Type>(next == list.end() ? nullptr : next++->get(),
                                             Argument::name);
   });
   if (next != list.end()) Vyr::GenericIf::throwUnknownArgException(role);
   return arguments;
}

}  // namespace kit::generic
