// The load-time work of each model unit.
#pragma once

namespace Inventory::PhyBcm {

void loadOstrel();
void loadOstrel84328();
void loadOstrel10GBaseT();

}  // namespace Inventory::PhyBcm
