// The generic interfaces of the model unit Ostrel10GBaseT.
#include "Ostrel/Ostrel10GBaseTAttributes.h"
#include "kit/genericif/GenericIf.h"

template struct kit::GenericIfHooks<Inventory::PhyBcm::PhyBcm10GBaseT>;
template struct kit::GenericIfHooks<Inventory::PhyBcm::PhyBcm10GBaseTDir>;
