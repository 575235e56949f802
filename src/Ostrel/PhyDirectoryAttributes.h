// The attribute list of the directories.
#pragma once

#include "Ostrel/PhyDirectory.h"
#include "kit/AttributeList.h"

#define OSTREL_PHY_DIRECTORY_ATTRIBUTES(X) X(258, phy, Phy, Collection, Phy)

namespace Inventory::PhyBcm {

// A directory is named after its PHY type, and belongs to the same unit.
template <class Phy>
struct PhyDirectory<Phy>::Attr : kit::Attributes {
   static Vyr::Name fullName() { return Phy::Attr::fullName() + "Dir"; }
   static constexpr auto registration = Phy::Attr::registration;
   KIT_ATTRIBUTES(PhyDirectory, OSTREL_PHY_DIRECTORY_ATTRIBUTES)
};

}  // namespace Inventory::PhyBcm
