// The generic interfaces of the inventory types.
#include "Inventory/Attributes.h"
#include "kit/genericif/GenericIf.h"

template struct kit::GenericIfHooks<Fru::ConnectionEndpoint>;
template struct kit::GenericIfHooks<Inventory::ComponentBase>;
template struct kit::GenericIfHooks<Inventory::Mdio::Device>;
template struct kit::GenericIfHooks<Inventory::PhyBase>;
template struct kit::GenericIfHooks<Inventory::TempSensor>;
template struct kit::GenericIfHooks<Inventory::XcvrController>;
template struct kit::GenericIfHooks<Inventory::RegisterGpo>;
template struct kit::GenericIfHooks<Inventory::Gpo>;
template struct kit::GenericIfHooks<Inventory::EthPort>;
template struct kit::GenericIfHooks<Inventory::IntCtrl>;
template struct kit::GenericIfHooks<Inventory::Mdio::Bus>;
