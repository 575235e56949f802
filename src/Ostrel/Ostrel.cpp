// The model unit Ostrel: SerdesConfig, PhyBcm with its pins, and PhyBcmDir.
#include "Ostrel/Ostrel.h"

#include <ostream>

#include "Ostrel/OstrelAttributes.h"
#include "Ostrel/PhyDirectoryImpl.h"
#include "Ostrel/Startup.h"
#include "kit/Schema.h"

namespace Inventory::PhyBcm {

// SerdesConfig

KIT_DEFINE_ENTITY(SerdesConfig)

constexpr unsigned char maxSerdesId = 3;

void SerdesConfig::serdesIdIs(unsigned char value) {
   if (value > maxSerdesId) {
      Vyr::throwRangeException("SerdesConfig::serdesId < 0 or > 3 not allowed");
   }
   kit::assign<Attr::serdesId>(*this, value);
}

void SerdesConfig::txSerdesIdIs(unsigned char value) {
   if (value > maxSerdesId) {
      Vyr::throwRangeException("SerdesConfig::txSerdesId < 0 or > 3 not allowed");
   }
   kit::assign<Attr::txSerdesId>(*this, value);
}

void SerdesConfig::rxSerdesIdIs(unsigned char value) {
   if (value > maxSerdesId) {
      Vyr::throwRangeException("SerdesConfig::rxSerdesId < 0 or > 3 not allowed");
   }
   kit::assign<Attr::rxSerdesId>(*this, value);
}

void SerdesConfig::txPolarityInvertedIs(bool value) {
   kit::assign<Attr::txPolarityInverted>(*this, value);
}
void SerdesConfig::rxPolarityInvertedIs(bool value) {
   kit::assign<Attr::rxPolarityInverted>(*this, value);
}
void SerdesConfig::preDriverCurrentIs(unsigned short value) {
   kit::assign<Attr::preDriverCurrent>(*this, value);
}
void SerdesConfig::driverCurrentIs(unsigned short value) {
   kit::assign<Attr::driverCurrent>(*this, value);
}
void SerdesConfig::preEmphasisIs(unsigned short value) {
   kit::assign<Attr::preEmphasis>(*this, value);
}

// QsfpPin

using PhyBcm_QsfpPin__Type = kit::EnumerationDescriptor<PhyBcm::QsfpPin>;

Vyr::VyrType* PhyBcm::_fwkType_QsfpPin() {
   return kit::theDescriptor<PhyBcm_QsfpPin__Type>(vyrInitOstrel);
}

PhyBcm::QsfpPin PhyBcm::QsfpPinInstance(unsigned int number) {
   return kit::enumeratorNumbered<QsfpPin>(number);
}

PhyBcm::QsfpPin PhyBcm::QsfpPinInstance(Vyr::String8 name) {
   return kit::enumeratorNamed<QsfpPin>(name);
}

Vyr::String8 stringValue(PhyBcm::QsfpPin value) { return kit::enumeratorName(value); }
Vyr::String8 valueToStrep(PhyBcm::QsfpPin const& value) { return kit::enumeratorToStrep(value); }

std::ostream& operator<<(std::ostream& stream, PhyBcm::QsfpPin const& value) {
   Vyr::String8 const text = stringValue(value);
   return stream.write(text.c_str(), static_cast<std::streamsize>(text.size()));
}

PhyBcm::QsfpPin sequenceToValue(Vyr::String8::IteratorConst& it,
                                Vyr::String8::IteratorConst const& end, PhyBcm::QsfpPin* /*type*/) {
   return kit::sequenceToEnumerator<PhyBcm::QsfpPin>(it, end);
}

// PhyBcm

KIT_DEFINE_ENTITY(PhyBcm)

PhyBcm::~PhyBcm() { kit::deleteOwned(*this); }

void PhyBcm::laneIs(unsigned char value) { kit::assign<Attr::lane>(*this, value); }
void PhyBcm::physicalLaneIs(unsigned char value) { kit::assign<Attr::physicalLane>(*this, value); }
void PhyBcm::phyPortIs(unsigned char value) { kit::assign<Attr::phyPort>(*this, value); }
void PhyBcm::phyChipIdIs(unsigned char value) { kit::assign<Attr::phyChipId>(*this, value); }
void PhyBcm::fapIdIs(unsigned char value) { kit::assign<Attr::fapId>(*this, value); }
void PhyBcm::xcvrResetPinIs(QsfpPin value) { kit::assign<Attr::xcvrResetPin>(*this, value); }
void PhyBcm::xcvrPresencePinIs(QsfpPin value) { kit::assign<Attr::xcvrPresencePin>(*this, value); }
void PhyBcm::xcvrIrqPinIs(QsfpPin value) { kit::assign<Attr::xcvrIrqPin>(*this, value); }

Vyr::Ptr<SerdesConfig> PhyBcm::lineSideSerdesConfigDel() {
   return kit::childDel<Attr::lineSideSerdesConfig>(*this);
}
Vyr::Ptr<SerdesConfig> PhyBcm::lineSideSerdesConfigIs() {
   return kit::childIs<Attr::lineSideSerdesConfig>(*this);
}
Vyr::Ptr<SerdesConfig> PhyBcm::newLineSideSerdesConfig() {
   return kit::newChild<Attr::lineSideSerdesConfig>(*this);
}

Vyr::Ptr<SerdesConfig> PhyBcm::systemSideSerdesConfigDel() {
   return kit::childDel<Attr::systemSideSerdesConfig>(*this);
}
Vyr::Ptr<SerdesConfig> PhyBcm::systemSideSerdesConfigIs() {
   return kit::childIs<Attr::systemSideSerdesConfig>(*this);
}
Vyr::Ptr<SerdesConfig> PhyBcm::newSystemSideSerdesConfig() {
   return kit::newChild<Attr::systemSideSerdesConfig>(*this);
}

Vyr::Ptr<XcvrController> PhyBcm::xcvrControllerDel() {
   return kit::childDel<Attr::xcvrController>(*this);
}
Vyr::Ptr<XcvrController> PhyBcm::xcvrControllerIs(Vyr::Name name) {
   return kit::childIs<Attr::xcvrController>(*this, name);
}
Vyr::Ptr<XcvrController> PhyBcm::newXcvrController(Vyr::Name name) {
   return kit::newChild<Attr::xcvrController>(*this, name);
}

Vyr::Ptr<Fru::ConnectionEndpoint> PhyBcm::txConnectionDel() {
   return kit::childDel<Attr::txConnection>(*this);
}
Vyr::Ptr<Fru::ConnectionEndpoint> PhyBcm::txConnectionIs(unsigned int id) {
   return kit::childIs<Attr::txConnection>(*this, id);
}
Vyr::Ptr<Fru::ConnectionEndpoint> PhyBcm::newTxConnection(unsigned int id) {
   return kit::newChild<Attr::txConnection>(*this, id);
}

Vyr::Ptr<Fru::ConnectionEndpoint> PhyBcm::rxConnectionDel() {
   return kit::childDel<Attr::rxConnection>(*this);
}
Vyr::Ptr<Fru::ConnectionEndpoint> PhyBcm::rxConnectionIs(unsigned int id) {
   return kit::childIs<Attr::rxConnection>(*this, id);
}
Vyr::Ptr<Fru::ConnectionEndpoint> PhyBcm::newRxConnection(unsigned int id) {
   return kit::newChild<Attr::rxConnection>(*this, id);
}

Vyr::Ptr<Fru::ConnectionEndpoint> PhyBcm::xcvrTxConnectionDel() {
   return kit::childDel<Attr::xcvrTxConnection>(*this);
}
Vyr::Ptr<Fru::ConnectionEndpoint> PhyBcm::xcvrTxConnectionIs(unsigned int id) {
   return kit::childIs<Attr::xcvrTxConnection>(*this, id);
}
Vyr::Ptr<Fru::ConnectionEndpoint> PhyBcm::newXcvrTxConnection(unsigned int id) {
   return kit::newChild<Attr::xcvrTxConnection>(*this, id);
}

Vyr::Ptr<Fru::ConnectionEndpoint> PhyBcm::xcvrRxConnectionDel() {
   return kit::childDel<Attr::xcvrRxConnection>(*this);
}
Vyr::Ptr<Fru::ConnectionEndpoint> PhyBcm::xcvrRxConnectionIs(unsigned int id) {
   return kit::childIs<Attr::xcvrRxConnection>(*this, id);
}
Vyr::Ptr<Fru::ConnectionEndpoint> PhyBcm::newXcvrRxConnection(unsigned int id) {
   return kit::newChild<Attr::xcvrRxConnection>(*this, id);
}

// PhyBcmDir

template class PhyDirectory<PhyBcm>;

Vyr::Ptr<PhyBcmDir> phyBcmDirFactory(Vyr::Name name) { return new PhyBcmDir(std::move(name)); }

// The unit

void vyrInitOstrel() {
   static bool declared = false;
   kit::Schema schema(declared);
   if (!schema) return;
   schema.prepare<PhyBase, PhyBcm, PhyBcm::QsfpPin, PhyBcmDir, SerdesConfig, Vyr::Entity>();
   schema.declare<SerdesConfig, PhyBcm, PhyBcmDir>({"Inventory", "PhyBcm"});
}

void loadOstrel() {
   kit::loadUnit<PhyBcm::QsfpPin, SerdesConfig, PhyBcm, PhyBcmDir>(vyrInitOstrel);
}

}  // namespace Inventory::PhyBcm
