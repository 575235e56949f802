// The pin enumeration and its conversions.
#include <Ostrel/Ostrel.h>
#include <gmock/gmock.h>

namespace Inventory::PhyBcm {
namespace {

using testing::StrEq;
using testing::ThrowsMessage;

TEST(QsfpPin, RefusesAnythingButAnExactName) {
   for (char const* text : {"", "ModAbs", " modAbs", "modAbs "}) {
      EXPECT_THAT([&] { PhyBcm::QsfpPinInstance(Vyr::String8(text)); },
                  ThrowsMessage<Vyr::RangeException>(StrEq("QsfpPin")))
            << text;
   }
}

}  // namespace
}  // namespace Inventory::PhyBcm
