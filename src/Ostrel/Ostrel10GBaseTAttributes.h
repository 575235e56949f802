// The attribute list of PhyBcm10GBaseT.
#pragma once

#include "Ostrel/Ostrel10GBaseT.h"
#include "Ostrel/OstrelAttributes.h"

// clang-format off
#define OSTREL_PHY_BCM_10GBASET_ATTRIBUTES(X)                        \
   X(770, interruptSticky, InterruptSticky, Reference,  RegisterGpo) \
   X(771, tempSensor,      TempSensor,      Collection, TempSensor)
// clang-format on

namespace Inventory::PhyBcm {

// Declares this unit's schema, once, if the introspection reactor is active.
VYR_HIDDEN void vyrInitOstrel10GBaseT();

struct PhyBcm10GBaseT::Attr : kit::Attributes {
   static Vyr::Name fullName() { return "Inventory::PhyBcm::PhyBcm10GBaseT"; }
   static constexpr auto registration = vyrInitOstrel10GBaseT;
   using Constructor = PhyBcm::Attr::Constructor;
   KIT_ATTRIBUTES(PhyBcm10GBaseT, OSTREL_PHY_BCM_10GBASET_ATTRIBUTES)
};

}  // namespace Inventory::PhyBcm
