// The pin enumeration and its conversions.
#include <iomanip>
#include <sstream>

#include "Recorder.h"

namespace Inventory::PhyBcm {
namespace {

using Pin = PhyBcm::QsfpPin;

TEST(QsfpPin, ConvertsBetweenNumbersAndNames) {
   for (unsigned number = 0; std::string const name : {"noPin", "gpio0", "modAbs", "intL"}) {
      Pin const pin = PhyBcm::QsfpPinInstance(number);
      // Counts up only here, after the number's last use in the round: noPin is 0 and intL is 3.
      EXPECT_EQ(pin, static_cast<Pin>(number++));
      EXPECT_EQ(PhyBcm::QsfpPinInstance(name), pin);
      EXPECT_EQ(stringValue(pin), name);
      // The strep form has quotes around the name, and strepToValue takes that form back.
      EXPECT_EQ(valueToStrep(pin), "'" + name + "'");
      EXPECT_EQ(Vyr::strepToValue<Pin>(valueToStrep(pin)), pin);
   }
}

TEST(QsfpPin, RefusesAnyOtherNumber) {
   // 4 is the first number after intL, and 0xffffffff would be -1 as a signed value.
   for (unsigned const number : {4U, 0xffffffffU}) {
      EXPECT_THAT([&] { PhyBcm::QsfpPinInstance(number); },
                  ThrowsMessage<Vyr::RangeException>(StrEq("PhyBcm::QsfpPin")));
   }
}

TEST(QsfpPin, RefusesAnythingButAnExactName) {
   for (char const* text : {"", "ModAbs", " modAbs", "modAbs "}) {
      EXPECT_THAT([&] { PhyBcm::QsfpPinInstance(Vyr::String8(text)); },
                  ThrowsMessage<Vyr::RangeException>(StrEq("QsfpPin")))
            << text;
   }
}

TEST(QsfpPin, PrintsAnyValueUnpadded) {
   std::ostringstream stream;
   stream << std::setw(10) << PhyBcm::intL << static_cast<Pin>(-2);
   // Padded to 10, intL would start with six blanks. A value without a name prints its number,
   // signed.
   EXPECT_EQ(stream.str(), "intLPhyBcm::QsfpPin(-2)");
   EXPECT_EQ(valueToStrep(static_cast<Pin>(9)), "'PhyBcm::QsfpPin(9)'");
}

TEST(QsfpPin, ReadsOneToken) {
   Vyr::String8 const text = "gpio0 gpio1";
   auto it = text.begin();
   EXPECT_EQ(sequenceToValue(it, text.end(), static_cast<Pin*>(nullptr)), PhyBcm::gpio0);
   EXPECT_STREQ(it, " gpio1");
   // The first read stopped at the blank without consuming it, so the iterator is stepped over it;
   // gpio1 is then a token but no pin.
   EXPECT_THAT([&] { sequenceToValue(++it, text.end(), static_cast<Pin*>(nullptr)); },
               ThrowsMessage<Vyr::RangeException>(StrEq("QsfpPin")));
}

}  // namespace
}  // namespace Inventory::PhyBcm
