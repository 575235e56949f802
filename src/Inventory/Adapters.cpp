// Instantiates the state adapters of the inventory types.
#include "Inventory/Adapters.h"

#include "kit/attrlog/StateAdapterImpl.h"

// Explicit instantiation definitions that emit the adapters for the whole program. Code including
// Adapters.h sees them as extern and does not instantiate them itself, so a type listed there
// without its line here can end in undefined symbols at link time.
template class kit::StateAdapter<Fru::ConnectionEndpoint>;
template class kit::StateAdapter<Inventory::TempSensor>;
template class kit::StateAdapter<Inventory::XcvrController>;
template class kit::StateAdapter<Inventory::RegisterGpo>;
template class kit::StateAdapter<Inventory::Gpo>;
template class kit::StateAdapter<Inventory::EthPort>;
template class kit::StateAdapter<Inventory::IntCtrl>;
template class kit::StateAdapter<Inventory::Mdio::Bus>;
template class kit::StateAdapter<Inventory::ComponentBase>;
template class kit::StateAdapter<Inventory::Mdio::Device>;
template class kit::StateAdapter<Inventory::PhyBase>;

// The hooks are a template of their own, which Adapters.h does not declare extern. The list names
// the same eleven types as the one above, and the two should grow together.
template struct kit::AttrLogHooks<Fru::ConnectionEndpoint>;
template struct kit::AttrLogHooks<Inventory::TempSensor>;
template struct kit::AttrLogHooks<Inventory::XcvrController>;
template struct kit::AttrLogHooks<Inventory::RegisterGpo>;
template struct kit::AttrLogHooks<Inventory::Gpo>;
template struct kit::AttrLogHooks<Inventory::EthPort>;
template struct kit::AttrLogHooks<Inventory::IntCtrl>;
template struct kit::AttrLogHooks<Inventory::Mdio::Bus>;
template struct kit::AttrLogHooks<Inventory::ComponentBase>;
template struct kit::AttrLogHooks<Inventory::Mdio::Device>;
template struct kit::AttrLogHooks<Inventory::PhyBase>;
