// The state adapters of the model unit Ostrel10GBaseT.
#pragma once

#include "Ostrel/Ostrel10GBaseTAttributes.h"
#include "attrlog/Ostrel.h"

extern template class kit::StateAdapter<Inventory::PhyBcm::PhyBcm10GBaseT>;
extern template class kit::StateAdapter<Inventory::PhyBcm::PhyBcm10GBaseTDir>;
