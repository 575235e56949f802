// String forms ("streps") of values.
//
// A type takes part by offering two functions that argument-dependent lookup can find:
// valueToStrep(value), and sequenceToValue(it, end, (T*)nullptr), which reads one value from the
// front of a text, moves `it` behind it, and throws RangeException if there is none.
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>

#include "Vyr/core/String.h"

namespace Vyr {

// In single quotes, with \\, \' and \xNN for what cannot stand as it is.
VYR_API String8 valueToStrep(String8 const& value);
VYR_API String8 valueToStrep(Name const& value);
// A quoted string, or else the characters up to the next white space.
VYR_API String8 sequenceToValue(String8::IteratorConst& it, String8::IteratorConst const& end,
                                String8* /*type*/);
VYR_API Name sequenceToValue(String8::IteratorConst& it, String8::IteratorConst const& end,
                             Name* /*type*/);

VYR_API bool sequenceToValue(String8::IteratorConst& it, String8::IteratorConst const& end,
                             bool* /*type*/);
VYR_API std::uint64_t sequenceToNumber(String8::IteratorConst& it,
                                       String8::IteratorConst const& end, std::uint64_t maximum);

// "true" and "false", or decimal digits.
template <std::unsigned_integral T>
String8 valueToStrep(T value) {
   if constexpr (std::same_as<T, bool>) {
      return value ? "true" : "false";
   } else {
      return std::to_string(value);
   }
}

template <std::unsigned_integral T>
T sequenceToValue(String8::IteratorConst& it, String8::IteratorConst const& end, T* /*type*/) {
   return static_cast<T>(sequenceToNumber(it, end, std::numeric_limits<T>::max()));
}

// Throws RangeException unless `it` has reached the end of the text.
VYR_API void checkNothingFollows(String8 const& text, String8::IteratorConst it);

// The value that the whole text stands for. Throws RangeException if there is none.
template <class T>
T strepToValue(String8 const& text) {
   String8::IteratorConst it = text.begin();
   T value = sequenceToValue(it, text.end(), static_cast<T*>(nullptr));
   checkNothingFollows(text, it);
   return value;
}

}  // namespace Vyr
