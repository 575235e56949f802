// String forms of the built-in types.
#include "Vyr/core/Strep.h"

#include <algorithm>
#include <charconv>

#include "Vyr/core/Exception.h"

namespace Vyr {
namespace {

using Cursor = String8::IteratorConst;

bool isSpace(char each) { return each == ' ' || (each >= '\t' && each <= '\r'); }
bool isControl(char each) { return static_cast<unsigned char>(each) < ' ' || each == '\x7f'; }

std::string_view nextWord(Cursor& it, Cursor end) {
   // The search runs before the exchange stores its result, so `start` keeps the old position
   // while `it` moves to the white space, which is left unread.
   Cursor const start = std::exchange(it, std::find_if(it, end, isSpace));
   return {start, it};
}

[[noreturn]] void refuse(char const* expected, std::string_view found) {
   throwRangeException(format("expected %s, found ", expected) + valueToStrep(String8(found)));
}

// `it` stands behind the backslash.
char nextEscaped(Cursor& it, Cursor end) {
   if (it != end && (*it == '\\' || *it == '\'' || *it == '"')) return *it++;
   unsigned char code = 0;
   // The length test comes first so that reading two digits cannot run past `end`. Comparing the
   // returned pointer demands both digits: `\x4g` stops after one and is refused.
   if (end - it < 3 || *it != 'x' || std::from_chars(it + 1, it + 3, code, 16).ptr != it + 3) {
      refuse("an escape sequence", {it, end});
   }
   it += 3;
   return static_cast<char>(code);
}

}  // namespace

String8 valueToStrep(String8 const& value) {
   std::string text = "'";
   for (char const each : value) {
      // Bytes from 0x80 up are not control characters here, so UTF-8 text passes through
      // unchanged; a newline becomes `\x0a`.
      if (isControl(each)) {
         text += format("\\x%02x", static_cast<unsigned char>(each)).view();
         continue;
      }
      if (each == '\\' || each == '\'') text += '\\';
      text += each;
   }
   return text + "'";
}

String8 valueToStrep(Name const& value) { return valueToStrep(static_cast<String8 const&>(value)); }

String8 sequenceToValue(Cursor& it, Cursor const& end, String8* /*type*/) {
   // Empty input is no error: it gives an empty string.
   if (it == end || (*it != '\'' && *it != '"')) return nextWord(it, end);

   Cursor const start = it;
   char const quote = *it++;
   std::string value;
   while (it != end) {
      char const each = *it++;
      if (each == quote) return value;
      // nextEscaped() moves `it` behind the whole escape, so an escaped quote never reaches the
      // test for the closing one.
      value += each == '\\' ? nextEscaped(it, end) : each;
   }
   refuse("a closing quote", {start, end});
}

Name sequenceToValue(Cursor& it, Cursor const& end, Name* /*type*/) {
   return sequenceToValue(it, end, static_cast<String8*>(nullptr));
}

bool sequenceToValue(Cursor& it, Cursor const& end, bool* /*type*/) {
   std::string_view const word = nextWord(it, end);
   // The word reaches to the next white space, so "true," is refused rather than read as "true".
   if (word != "true" && word != "false") refuse("true or false", word);
   return word == "true";
}

std::uint64_t sequenceToNumber(Cursor& it, Cursor const& end, std::uint64_t maximum) {
   std::uint64_t value = 0;
   auto const [next, error] = std::from_chars(it, end, value);
   // Catches what fits 64 bits but not the caller's type: for a maximum of 255, "300" parses and
   // is refused here. `it` has not moved yet, so the message shows the text from the number on.
   if (error != std::errc() || value > maximum) {
      refuse(("a number from 0 to " + valueToStrep(maximum)).c_str(), {it, end});
   }
   it = next;
   return value;
}

void checkNothingFollows(String8 const& text, Cursor it) {
   if (it == text.end()) return;
   // Columns count from 0: "12 x" read as a number leaves `it` at column 2.
   throwRangeException(format("junk at column %lld deserializing %s",
                              static_cast<long long>(it - text.begin()), text.c_str()));
}

}  // namespace Vyr
