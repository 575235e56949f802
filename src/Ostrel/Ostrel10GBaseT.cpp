// The model unit Ostrel10GBaseT: PhyBcm10GBaseT and its directory.
#include "Ostrel/Ostrel10GBaseT.h"

#include "Ostrel/Ostrel10GBaseTAttributes.h"
#include "Ostrel/PhyDirectoryImpl.h"
#include "Ostrel/Startup.h"
#include "kit/Schema.h"

namespace Inventory::PhyBcm {

KIT_DEFINE_ENTITY(PhyBcm10GBaseT)

PhyBcm10GBaseT::~PhyBcm10GBaseT() { kit::deleteOwned(*this); }

void PhyBcm10GBaseT::interruptStickyIs(Vyr::Ptr<RegisterGpo> const& target) {
   kit::assign<Attr::interruptSticky>(*this, target);
}

Vyr::Ptr<TempSensor> PhyBcm10GBaseT::tempSensor(Hardware::SensorId id) const {
   return kit::entry<Attr::tempSensor>(*this, id);
}
Vyr::Ptr<TempSensor> PhyBcm10GBaseT::tempSensorIs(Hardware::SensorId id) {
   return kit::entryIs<Attr::tempSensor>(*this, id);
}
Vyr::Ptr<TempSensor> PhyBcm10GBaseT::newTempSensor(Hardware::SensorId id) {
   return kit::newEntry<Attr::tempSensor>(*this, id);
}
Vyr::Ptr<TempSensor> PhyBcm10GBaseT::tempSensorDel(Hardware::SensorId id) {
   return kit::entryDel<Attr::tempSensor>(*this, id);
}
Vyr::Ptr<TempSensor> PhyBcm10GBaseT::tempSensorDel(TempSensorMap::Iterator& it) {
   return kit::memberDel<Attr::tempSensor>(*this, *it);
}
void PhyBcm10GBaseT::tempSensorDelAll() { kit::entryDelAll<Attr::tempSensor>(*this); }
void PhyBcm10GBaseT::tempSensorNotify(Hardware::SensorId id) {
   kit::notify<Attr::tempSensor>(*this, id);
}

template class PhyDirectory<PhyBcm10GBaseT>;

Vyr::Ptr<PhyBcm10GBaseTDir> phyBcm10GBaseTDirFactory(Vyr::Name name) {
   return new PhyBcm10GBaseTDir(std::move(name));
}

void vyrInitOstrel10GBaseT() {
   static bool declared = false;
   kit::Schema schema(declared);
   if (!schema) return;
   schema.prepare<PhyBcm, PhyBcm10GBaseT, PhyBcm10GBaseTDir, Vyr::Entity>();
   schema.declare<PhyBcm10GBaseT, PhyBcm10GBaseTDir>({"Inventory", "PhyBcm"});
}

void loadOstrel10GBaseT() {
   kit::loadUnit<PhyBcm10GBaseT, PhyBcm10GBaseTDir>(vyrInitOstrel10GBaseT);
}

}  // namespace Inventory::PhyBcm
