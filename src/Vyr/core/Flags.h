// A word of named bits, and the scopes that undo a change to one of them.
#pragma once

#include <type_traits>

#include "Vyr/core/Api.h"

namespace Vyr {

// `Bit` is an enumeration whose values are masks.
template <class Bit>
class VYR_API Flags {
 public:
   using Word = std::underlying_type_t<Bit>;

   constexpr Flags() = default;
   constexpr explicit Flags(Word word) : word_(word) {}
   template <class... More>
   constexpr Flags(Bit bit, More... more)
         : word_((static_cast<Word>(bit) | ... | static_cast<Word>(more))) {}

   constexpr Word word() const { return word_; }
   // Whether any of the bits is set.
   constexpr bool has(Flags bits) const { return (word_ & bits.word_) != 0; }

   constexpr Flags with(Flags bits) const { return Flags(static_cast<Word>(word_ | bits.word_)); }
   constexpr Flags only(Flags bits) const { return Flags(static_cast<Word>(word_ & bits.word_)); }
   constexpr Flags without(Flags bits) const {
      return Flags(static_cast<Word>(word_ & ~bits.word_));
   }

   constexpr void set(Flags bits, bool on = true) { *this = on ? with(bits) : without(bits); }
   constexpr void clear(Flags bits) { *this = without(bits); }

   constexpr bool operator==(Flags const&) const = default;

 private:
   Word word_ = 0;
};

// Clears a bit when the scope ends, however it ends.
template <class Bit>
class VYR_API ScopedClear {
 public:
   ScopedClear(Flags<Bit>& flags, Bit bit) : flags_(flags), bit_(bit) {}
   ScopedClear(ScopedClear const&) = delete;
   ScopedClear& operator=(ScopedClear const&) = delete;
   ~ScopedClear() { flags_.clear(bit_); }

 private:
   Flags<Bit>& flags_;
   Bit bit_;
};

// Sets a bit now, and clears it when the scope ends.
template <class Bit>
class VYR_API ScopedSet : ScopedClear<Bit> {
 public:
   ScopedSet(Flags<Bit>& flags, Bit bit) : ScopedClear<Bit>(flags, bit) { flags.set(bit); }
};

// Gives a variable a value for a scope, and puts the old one back.
template <class T>
class VYR_API ScopedValue {
 public:
   ScopedValue(T& variable, std::type_identity_t<T> value) : variable_(variable), old_(variable) {
      variable = value;
   }
   ScopedValue(ScopedValue const&) = delete;
   ScopedValue& operator=(ScopedValue const&) = delete;
   ~ScopedValue() { variable_ = old_; }

 private:
   T& variable_;
   T old_;
};

}  // namespace Vyr
