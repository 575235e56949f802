// Instantiates the state adapters of the model unit Ostrel.
#include "attrlog/Ostrel.h"

#include "kit/attrlog/StateAdapterImpl.h"

template class kit::StateAdapter<Inventory::PhyBcm::SerdesConfig>;
template class kit::StateAdapter<Inventory::PhyBcm::PhyBcm>;
template class kit::StateAdapter<Inventory::PhyBcm::PhyBcmDir>;

template struct kit::AttrLogHooks<Inventory::PhyBcm::SerdesConfig>;
template struct kit::AttrLogHooks<Inventory::PhyBcm::PhyBcm>;
template struct kit::AttrLogHooks<Inventory::PhyBcm::PhyBcmDir>;
