// The generic interfaces of the model unit Ostrel.
#include "Ostrel/OstrelAttributes.h"
#include "kit/genericif/GenericIf.h"

template struct kit::GenericIfHooks<Inventory::PhyBcm::SerdesConfig>;
template struct kit::GenericIfHooks<Inventory::PhyBcm::PhyBcm>;
template struct kit::GenericIfHooks<Inventory::PhyBcm::PhyBcmDir>;
