// The state adapters of the model unit Ostrel.
#pragma once

#include "Inventory/Adapters.h"
#include "Ostrel/OstrelAttributes.h"

extern template class kit::StateAdapter<Inventory::PhyBcm::SerdesConfig>;
extern template class kit::StateAdapter<Inventory::PhyBcm::PhyBcm>;
extern template class kit::StateAdapter<Inventory::PhyBcm::PhyBcmDir>;
