// The inventory types: their mutators, their descriptors and their schema.
#include "Inventory/Attributes.h"
#include "kit/Mutators.h"
#include "kit/Schema.h"

namespace Fru {
KIT_DEFINE_ENTITY(ConnectionEndpoint)
}

namespace Inventory {

KIT_DEFINE_ENTITY(ComponentBase)
KIT_DEFINE_ENTITY(Mdio::Device)
KIT_DEFINE_ENTITY(PhyBase)
KIT_DEFINE_ENTITY(TempSensor)
KIT_DEFINE_ENTITY(XcvrController)
KIT_DEFINE_ENTITY(RegisterGpo)
KIT_DEFINE_ENTITY(Gpo)
KIT_DEFINE_ENTITY(EthPort)
KIT_DEFINE_ENTITY(IntCtrl)
KIT_DEFINE_ENTITY(Mdio::Bus)

Vyr::VyrType* ComponentBase::_fwkType_Requirement() {
   return kit::descriptorOfEnumeration<Requirement>();
}

Requirement RequirementInstance(unsigned int number) {
   return kit::enumeratorNumbered<Requirement>(number);
}

Vyr::String8 valueToStrep(Requirement const& value) { return kit::enumeratorToStrep(value); }

Requirement sequenceToValue(Vyr::String8::IteratorConst& it, Vyr::String8::IteratorConst const& end,
                            Requirement* /*type*/) {
   return kit::sequenceToEnumerator<Requirement>(it, end);
}

void ComponentBase::descriptionIs(Vyr::String8 const& value) {
   kit::assign<Attr::description>(*this, value);
}
void ComponentBase::modelNameIs(Vyr::String8 const& value) {
   kit::assign<Attr::modelName>(*this, value);
}
void ComponentBase::vendorTypeIs(Vyr::String8 const& value) {
   kit::assign<Attr::vendorType>(*this, value);
}
void ComponentBase::hardwareRevIs(Vyr::String8 const& value) {
   kit::assign<Attr::hardwareRev>(*this, value);
}
void ComponentBase::firmwareRevIs(Vyr::String8 const& value) {
   kit::assign<Attr::firmwareRev>(*this, value);
}
void ComponentBase::serialNumIs(Vyr::String8 const& value) {
   kit::assign<Attr::serialNum>(*this, value);
}
void ComponentBase::mfgNameIs(Vyr::String8 const& value) {
   kit::assign<Attr::mfgName>(*this, value);
}
void ComponentBase::mfgDateIs(Vyr::String8 const& value) {
   kit::assign<Attr::mfgDate>(*this, value);
}
void ComponentBase::apiIs(Vyr::String8 const& value) { kit::assign<Attr::api>(*this, value); }
void ComponentBase::requirementIs(Requirement value) {
   kit::assign<Attr::requirement>(*this, value);
}
void ComponentBase::uNumIs(unsigned short value) { kit::assign<Attr::uNum>(*this, value); }

void Mdio::Device::upstreamBusIs(Vyr::Ptr<Bus> const& target) {
   kit::assign<Attr::upstreamBus>(*this, target);
}

PhyBase::~PhyBase() { kit::deleteOwned(*this); }

void PhyBase::portIs(Vyr::Ptr<EthPort> const& target) { kit::assign<Attr::port>(*this, target); }
void PhyBase::resetIs(Vyr::Ptr<Gpo> const& target) { kit::assign<Attr::reset>(*this, target); }
void PhyBase::interruptControllerIs(Vyr::Ptr<IntCtrl> const& target) {
   kit::assign<Attr::interruptController>(*this, target);
}
void PhyBase::xcvrSlotIs(Vyr::Ptr<Vyr::Entity> const& target) {
   kit::assign<Attr::xcvrSlot>(*this, target);
}
void PhyBase::minBlobVersionIs(Vyr::String8 const& value) {
   kit::assign<Attr::minBlobVersion>(*this, value);
}
void PhyBase::ledNameIs(Vyr::String8 const& value) { kit::assign<Attr::ledName>(*this, value); }
void PhyBase::phyConfigStatusNameIs(Vyr::String8 const& value) {
   kit::assign<Attr::phyConfigStatusName>(*this, value);
}
Vyr::Ptr<Fru::ConnectionEndpoint> PhyBase::macConnectionDel() {
   return kit::childDel<Attr::macConnection>(*this);
}
Vyr::Ptr<Fru::ConnectionEndpoint> PhyBase::macConnectionIs(unsigned int id) {
   return kit::childIs<Attr::macConnection>(*this, id);
}

void vyrInitInventory() {
   static bool declared = false;
   kit::Schema schema(declared);
   if (!schema) return;
   schema.declare<Fru::ConnectionEndpoint>({"Fru"});
   schema.declare<Requirement, ComponentBase, TempSensor, XcvrController, RegisterGpo, Gpo, EthPort,
                  IntCtrl>({"Inventory"});
   schema.declare<Mdio::Bus, Mdio::Device>({"Inventory", "Mdio"});
   schema.declare<PhyBase>({"Inventory"});
}

namespace {

[[gnu::constructor]] void load() {
   kit::loadUnit<Fru::ConnectionEndpoint, Requirement, ComponentBase, TempSensor, XcvrController,
                 RegisterGpo, Gpo, EthPort, IntCtrl, Mdio::Bus, Mdio::Device, PhyBase>(
         vyrInitInventory);
}

}  // namespace
}  // namespace Inventory
