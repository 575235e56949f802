// What the library does when it is loaded, and the section that lists its types.
#include "Ostrel/Startup.h"

namespace Inventory::PhyBcm {
namespace {

// One initialiser for all units: the linker does not keep the order of several.
[[gnu::constructor]] void load() {
   loadOstrel();
   loadOstrel84328();
   loadOstrel10GBaseT();
}

// Tools read this without loading the library, so the offsets are fixed: each unit starts at a
// multiple of 32 and lists its types in the reverse of the order in which it loads them. It is one
// object because the linker would pad several.
struct TypeNames {
   char phyBcmDir[29] = "Inventory::PhyBcm::PhyBcmDir";
   char phyBcm[35] = "Inventory::PhyBcm::PhyBcm";
   char serdesConfig[32] = "Inventory::PhyBcm::SerdesConfig";
   char qsfpPin[64] = "Inventory::PhyBcm::PhyBcm::QsfpPin";

   char phyBcm84328Dir[36] = "Inventory::PhyBcm::PhyBcm84328Dir";
   char phyBcm84328[60] = "Inventory::PhyBcm::PhyBcm84328";

   char phyBcm10GBaseTDir[64] = "Inventory::PhyBcm::PhyBcm10GBaseTDir";
   char phyBcm10GBaseT[34] = "Inventory::PhyBcm::PhyBcm10GBaseT";
};

#ifdef __clang__
[[clang::no_sanitize("address")]]  // or it would be padded with a red zone
#endif
[[gnu::section(".vyr.type"), gnu::aligned(32), gnu::used,
  gnu::retain]] constinit TypeNames typeNames;

}  // namespace
}  // namespace Inventory::PhyBcm
