// The state adapters of the model unit Ostrel84328.
#pragma once

#include "Ostrel/Ostrel84328Attributes.h"
#include "attrlog/Ostrel.h"

extern template class kit::StateAdapter<Inventory::PhyBcm::PhyBcm84328>;
extern template class kit::StateAdapter<Inventory::PhyBcm::PhyBcm84328Dir>;
