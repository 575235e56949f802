// Making, hashing and formatting strings.
#include "Vyr/core/String.h"

#include <cstdarg>
#include <cstdio>
#include <limits>
#include <new>
#include <ostream>

#include "Vyr/core/Exception.h"

namespace Vyr {
namespace {

// FNV-1a, with the high half folded in because maps pick their bucket by the low bits.
std::uint32_t hashOf(std::string_view text) {
   std::uint32_t hash = 2166136261U;
   for (char const each : text) hash = (hash ^ static_cast<unsigned char>(each)) * 16777619U;
   return hash ^ (hash >> 16);
}

}  // namespace

String8::String8(std::string_view text) {
   // Leaves `data_` null, the only form of an empty string; empty() and comparison by hash depend
   // on that.
   if (text.empty()) return;
   if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
      throwRangeException("string too long");
   }
   auto const size = static_cast<std::uint32_t>(text.size());
   // One block holds the header, the characters and the NUL. The count starts at 1 for this string
   // itself, so its destructor alone can free the block.
   data_ = new (::operator new(sizeof(Data) + size + 1)) Data{ReferenceWord(1), size, hashOf(text)};
   text.copy(data_->characters(), size);
   data_->characters()[size] = '\0';
}

void String8::dispose(Data* data) noexcept { ::operator delete(data); }

String8 operator+(String8 const& a, String8 const& b) {
   return std::string(a.view()).append(b.view());
}

std::ostream& operator<<(std::ostream& stream, String8 const& text) {
   return stream << text.view();
}

String8 format(char const* pattern, ...) {
   std::va_list arguments;
   va_start(arguments, pattern);
   int const size = std::vsnprintf(nullptr, 0, pattern, arguments);
   // The first pass only measures, and it uses up the argument list; the second pass needs a fresh
   // start.
   va_end(arguments);
   if (size < 0) throwRangeException("cannot format");

   std::string text(static_cast<std::size_t>(size), '\0');
   va_start(arguments, pattern);
   // The extra byte lets vsnprintf put its NUL on the string's own terminator; without it the last
   // character would be cut off.
   std::vsnprintf(text.data(), text.size() + 1, pattern, arguments);
   va_end(arguments);
   return text;
}

}  // namespace Vyr
