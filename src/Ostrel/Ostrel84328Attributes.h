// The attribute list of PhyBcm84328.
#pragma once

#include "Ostrel/Ostrel84328.h"
#include "Ostrel/OstrelAttributes.h"

// clang-format off
#define OSTREL_PHY_BCM_84328_ATTRIBUTES(X)                          \
   X(770, interruptSticky, InterruptSticky, Reference, RegisterGpo)
// clang-format on

namespace Inventory::PhyBcm {

// Declares this unit's schema, once, if the introspection reactor is active.
VYR_HIDDEN void vyrInitOstrel84328();

struct PhyBcm84328::Attr : kit::Attributes {
   static Vyr::Name fullName() { return "Inventory::PhyBcm::PhyBcm84328"; }
   static constexpr auto registration = vyrInitOstrel84328;
   using Constructor = PhyBcm::Attr::Constructor;
   KIT_ATTRIBUTES(PhyBcm84328, OSTREL_PHY_BCM_84328_ATTRIBUTES)
};

}  // namespace Inventory::PhyBcm
