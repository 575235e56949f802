// The model of a device's Ethernet PHYs: PhyBcm, its SerDes settings, and its directory.
//
//    auto dir = phyBcmDirFactory("linecard1");
//    auto phy = dir->phyIs("phy0", Hardware::Mdio::PortAddr(3));
//    phy->lineSideSerdesConfigIs()->preEmphasisIs(12);
//
// Ostrel84328.h and Ostrel10GBaseT.h add the two subtypes.
#pragma once

#include "Ostrel/PhyBcm.h"
#include "Ostrel/PhyDirectory.h"
#include "Ostrel/SerdesConfig.h"

namespace Inventory::PhyBcm {

using PhyBcmDir = PhyDirectory<PhyBcm>;

// A new, empty directory that only the caller holds.
VYR_API Vyr::Ptr<PhyBcmDir> phyBcmDirFactory(Vyr::Name name);

}  // namespace Inventory::PhyBcm
