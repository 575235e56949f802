// Strings and names: immutable, one pointer wide, and shared by their copies.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

#include "Vyr/core/PtrInterface.h"

namespace Vyr {

// Any bytes, NUL included. The empty string allocates nothing.
class VYR_API String8 {
 public:
   using IteratorConst = char const*;
   class Iterator;  // collects a string that arrives in pieces

   String8() = default;
   // Throws RangeException for 4 GiB or more.
   String8(std::string_view text);
   String8(char const* text) : String8(std::string_view(text ? text : "")) {}
   String8(std::string const& text) : String8(std::string_view(text)) {}
   String8(String8 const& other) noexcept : data_(other.data_) {
      if (data_) data_->references.increment();
   }
   String8(String8&& other) noexcept : data_(std::exchange(other.data_, nullptr)) {}
   String8& operator=(String8 other) noexcept {
      std::swap(data_, other.data_);
      return *this;
   }
   ~String8() {
      if (data_ && data_->references.decrement() == 0) dispose(data_);
   }

   static VyrType* _fwkType();

   // The characters stay valid while any copy of the string lives.
   std::string_view view() const { return {c_str(), size()}; }
   char const* c_str() const { return data_ ? data_->characters() : ""; }
   std::size_t size() const { return data_ ? data_->size : 0; }
   bool empty() const { return data_ == nullptr; }
   // Not from c_str(): two copies of the literal "" need not have one address.
   IteratorConst begin() const { return data_ ? data_->characters() : nullptr; }
   IteratorConst end() const { return begin() + size(); }

   std::uint32_t hash() const { return data_ ? data_->hash : 0; }

   friend bool operator==(String8 const& a, String8 const& b) {
      return a.data_ == b.data_ || (a.hash() == b.hash() && a.view() == b.view());
   }
   friend bool operator==(String8 const& a, char const* b) { return a.view() == b; }
   friend std::strong_ordering operator<=>(String8 const& a, String8 const& b) {
      return a.view() <=> b.view();
   }

 private:
   // Followed in memory by the characters and a NUL.
   struct Data {
      ReferenceWord references;
      std::uint32_t size;
      std::uint32_t hash;

      char* characters() { return reinterpret_cast<char*>(this + 1); }
   };

   static void dispose(Data* data) noexcept;

   Data* data_ = nullptr;
};

// Bytes are the only character width there is.
template <std::same_as<unsigned char> Character>
using StringN = String8;

// What an entity is called. It is a type of its own to the schema and the generic interface.
class VYR_API Name : public String8 {
 public:
   using String8::String8;
   Name() = default;
   Name(String8 text) noexcept : String8(std::move(text)) {}

   static VyrType* _fwkType();
};

VYR_API String8 operator+(String8 const& a, String8 const& b);
VYR_API std::ostream& operator<<(std::ostream& stream, String8 const& text);

// printf into a string.
[[gnu::format(printf, 1, 2)]] VYR_API String8 format(char const* pattern, ...);

}  // namespace Vyr
