// Instantiates the state adapters of the model unit Ostrel10GBaseT.
#include "attrlog/Ostrel10GBaseT.h"

#include "kit/attrlog/StateAdapterImpl.h"

template class kit::StateAdapter<Inventory::PhyBcm::PhyBcm10GBaseT>;
template class kit::StateAdapter<Inventory::PhyBcm::PhyBcm10GBaseTDir>;

template struct kit::AttrLogHooks<Inventory::PhyBcm::PhyBcm10GBaseT>;
template struct kit::AttrLogHooks<Inventory::PhyBcm::PhyBcm10GBaseTDir>;
