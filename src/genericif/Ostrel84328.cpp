// The generic interfaces of the model unit Ostrel84328.
#include "Ostrel/Ostrel84328Attributes.h"
#include "kit/genericif/GenericIf.h"

template struct kit::GenericIfHooks<Inventory::PhyBcm::PhyBcm84328>;
template struct kit::GenericIfHooks<Inventory::PhyBcm::PhyBcm84328Dir>;
