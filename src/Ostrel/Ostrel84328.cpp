// The model unit Ostrel84328: PhyBcm84328 and its directory.
#include "Ostrel/Ostrel84328.h"

#include "Ostrel/Ostrel84328Attributes.h"
#include "Ostrel/PhyDirectoryImpl.h"
#include "Ostrel/Startup.h"
#include "kit/Schema.h"

namespace Inventory::PhyBcm {

KIT_DEFINE_ENTITY(PhyBcm84328)

void PhyBcm84328::interruptStickyIs(Vyr::Ptr<RegisterGpo> const& target) {
   kit::assign<Attr::interruptSticky>(*this, target);
}

template class PhyDirectory<PhyBcm84328>;

Vyr::Ptr<PhyBcm84328Dir> phyBcm84328DirFactory(Vyr::Name name) {
   return new PhyBcm84328Dir(std::move(name));
}

void vyrInitOstrel84328() {
   static bool declared = false;
   kit::Schema schema(declared);
   if (!schema) return;
   schema.prepare<PhyBcm, PhyBcm84328, PhyBcm84328Dir, Vyr::Entity>();
   schema.declare<PhyBcm84328, PhyBcm84328Dir>({"Inventory", "PhyBcm"});
}

void loadOstrel84328() { kit::loadUnit<PhyBcm84328, PhyBcm84328Dir>(vyrInitOstrel84328); }

}  // namespace Inventory::PhyBcm
