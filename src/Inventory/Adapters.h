// The state adapters of the inventory types.
#pragma once

#include "Inventory/Attributes.h"
#include "kit/attrlog/StateAdapter.h"

// Stops code that includes this header from implicitly instantiating these adapters, which saves
// repeated work and leaves the one definition to Adapters.cpp. Each line here therefore needs its
// counterpart there, or users of that adapter may fail to link.
extern template class kit::StateAdapter<Fru::ConnectionEndpoint>;
extern template class kit::StateAdapter<Inventory::TempSensor>;
extern template class kit::StateAdapter<Inventory::XcvrController>;
extern template class kit::StateAdapter<Inventory::RegisterGpo>;
extern template class kit::StateAdapter<Inventory::Gpo>;
extern template class kit::StateAdapter<Inventory::EthPort>;
extern template class kit::StateAdapter<Inventory::IntCtrl>;
extern template class kit::StateAdapter<Inventory::Mdio::Bus>;
extern template class kit::StateAdapter<Inventory::ComponentBase>;
extern template class kit::StateAdapter<Inventory::Mdio::Device>;
extern template class kit::StateAdapter<Inventory::PhyBase>;
