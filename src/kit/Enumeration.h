// Enumerations whose enumerators count up from 0, and their conversions.
//
// An enumeration E takes part by specialising the trait:
//
//    template <>
//    struct kit::Enumeration<E> {
//       using Type = E;
//       static constexpr char const* fullName = "Inventory::PhyBcm::PhyBcm::QsfpPin";
//       static constexpr char const* label = "PhyBcm::QsfpPin";    // in messages about numbers
//       static constexpr std::array enumerators = {"noPin", ...};
//       static constexpr auto registration = ...;                  // as in Attributes
//       static Vyr::VyrType* fwkType();
//       static E instance(unsigned);                               // the checked conversion
//    };
#pragma once

#include <array>

#include "Vyr/core/Strep.h"
#include "kit/Attribute.h"

namespace kit {

template <class E>
struct Enumeration;

// Throws RangeException if no enumerator has that value.
template <class E>
E enumeratorNumbered(unsigned number) {
   if (number >= Enumeration<E>::enumerators.size())
      Vyr::throwRangeException(Enumeration<E>::label);
   return static_cast<E>(number);
}

// Throws RangeException if no enumerator has exactly that name.
template <class E>
E enumeratorNamed(Vyr::String8 const& name) {
   for (unsigned number = 0; char const* const each : Enumeration<E>::enumerators) {
      if (name == each) return static_cast<E>(number);
      ++number;
   }
   Vyr::throwRangeException(Vyr::unqualified(Enumeration<E>::fullName));
}

// For a value that is no enumerator, the label and the number.
template <class E>
Vyr::String8 enumeratorName(E value) {
   auto const& names = Enumeration<E>::enumerators;
   auto const number = static_cast<unsigned>(value);
   if (number < names.size()) return names[number];
   return Vyr::format("%s(%d)", Enumeration<E>::label, static_cast<int>(value));
}

template <class E>
Vyr::String8 enumeratorToStrep(E value) {
   return "'" + enumeratorName(value) + "'";
}

template <class E>
E sequenceToEnumerator(Vyr::String8::IteratorConst& it, Vyr::String8::IteratorConst const& end) {
   return enumeratorNamed<E>(Vyr::sequenceToValue(it, end, static_cast<Vyr::String8*>(nullptr)));
}

// Stands in for E where a class with `_fwkType()` is asked for.
template <class E>
struct EnumerationHandle {
   static Vyr::VyrType* _fwkType() { return Enumeration<E>::fwkType(); }
};

// The descriptor of any type that an attribute or an argument can have.
template <class T>
Vyr::VyrType* typeOf() {
   if constexpr (std::is_enum_v<T>) {
      return Enumeration<T>::fwkType();
   } else if constexpr (std::is_arithmetic_v<T>) {
      return Vyr::Builtin<T>::_fwkType();
   } else {
      return T::_fwkType();
   }
}

}  // namespace kit
