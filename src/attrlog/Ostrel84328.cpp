// Instantiates the state adapters of the model unit Ostrel84328.
#include "attrlog/Ostrel84328.h"

#include "kit/attrlog/StateAdapterImpl.h"

template class kit::StateAdapter<Inventory::PhyBcm::PhyBcm84328>;
template class kit::StateAdapter<Inventory::PhyBcm::PhyBcm84328Dir>;

template struct kit::AttrLogHooks<Inventory::PhyBcm::PhyBcm84328>;
template struct kit::AttrLogHooks<Inventory::PhyBcm::PhyBcm84328Dir>;
