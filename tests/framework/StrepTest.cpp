// String forms of the built-in types.
#include <Vyr/core/Exception.h>
#include <Vyr/core/Strep.h>
#include <gtest/gtest.h>

namespace Vyr {
namespace {

TEST(Strep, EveryByteOfAStringSurvivesQuoting) {
   std::string bytes;
   for (int each = 0; each < 256; ++each) bytes += static_cast<char>(each);
   // The empty string is tried as well, since it must still come back from its quotes.
   for (String8 const& text : {String8(bytes), String8()}) {
      EXPECT_EQ(strepToValue<String8>(valueToStrep(text)), text);
   }
   // Quote and backslash are escaped by a backslash, and a newline becomes a two-digit hex escape.
   EXPECT_EQ(valueToStrep(String8("a'\\\n")), R"('a\'\\\x0a')");
}

TEST(Strep, RefusesWhatIsNotExactlyOneValue) {
   EXPECT_EQ(strepToValue<unsigned char>("255"), 255);
   // In turn: nothing at all, one past the range, a sign, a trailing space, a prefix, and more
   // digits than 64 bits hold.
   for (char const* text : {"", "256", "-1", "1 ", "0x1", "99999999999999999999999"}) {
      EXPECT_THROW(strepToValue<unsigned char>(text), RangeException) << text;
   }
   // In turn: no closing quote, text after it, no quotes, a backslash at the end, half a hex
   // escape, and an unknown escape.
   for (char const* text : {"'a", "'a'b", "a b", "'\\", "'\\x1", "'\\q'"}) {
      EXPECT_THROW(strepToValue<String8>(text), RangeException) << text;
   }
   EXPECT_THROW(strepToValue<bool>("1"), RangeException);
}

}  // namespace
}  // namespace Vyr
