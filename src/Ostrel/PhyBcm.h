// A PHY of the family, and the transceiver pins that its signals can be wired to.
#pragma once

#include <iosfwd>

#include "Inventory/PhyBase.h"
#include "Ostrel/SerdesConfig.h"

namespace Inventory::PhyBcm {

class VYR_API PhyBcm : public PhyBase {
   KIT_ENTITY(PhyBcm, PhyBase)

   class NotifieeConst;
   class Notifiee;

   // A pin attribute can hold any 32-bit number: a newer peer may know more pins.
   enum QsfpPin : int { noPin, gpio0, modAbs, intL };
   using QsfpPin_GenericIf_ = kit::GenericEnumerator<QsfpPin>;

   // Both throw RangeException for anything but an enumerator's exact value or name.
   static QsfpPin QsfpPinInstance(unsigned int number);
   static QsfpPin QsfpPinInstance(Vyr::String8 name);
   static Vyr::VyrType* _fwkType_QsfpPin();

   PhyBcm(Vyr::Name name, Hardware::Mdio::PortAddr portAddr) : PhyBase(std::move(name), portAddr) {}
   // Deletes the children, and notifies each deletion.
   ~PhyBcm() override;

   unsigned char lane() const { return read(lane_); }
   unsigned char physicalLane() const { return read(physicalLane_); }
   unsigned char phyPort() const { return read(phyPort_); }
   unsigned char phyChipId() const { return read(phyChipId_); }
   unsigned char fapId() const { return read(fapId_); }
   Vyr::Ptr<SerdesConfig> lineSideSerdesConfig() const { return read(lineSideSerdesConfig_); }
   Vyr::Ptr<SerdesConfig> systemSideSerdesConfig() const { return read(systemSideSerdesConfig_); }
   QsfpPin xcvrResetPin() const { return read(xcvrResetPin_); }
   QsfpPin xcvrPresencePin() const { return read(xcvrPresencePin_); }
   QsfpPin xcvrIrqPin() const { return read(xcvrIrqPin_); }
   Vyr::Ptr<XcvrController> xcvrController() const { return read(xcvrController_); }
   Vyr::Ptr<Fru::ConnectionEndpoint> txConnection() const { return read(txConnection_); }
   Vyr::Ptr<Fru::ConnectionEndpoint> rxConnection() const { return read(rxConnection_); }
   Vyr::Ptr<Fru::ConnectionEndpoint> xcvrTxConnection() const { return read(xcvrTxConnection_); }
   Vyr::Ptr<Fru::ConnectionEndpoint> xcvrRxConnection() const { return read(xcvrRxConnection_); }

   // No value is refused. The PHY owns its children: `...Is` returns the child, after creating it
   // or replacing one that has another key; `...Del` hands the child over without a parent, or
   // returns null if there is none.
   virtual void laneIs(unsigned char value);
   virtual void physicalLaneIs(unsigned char value);
   virtual void phyPortIs(unsigned char value);
   virtual void phyChipIdIs(unsigned char value);
   virtual void fapIdIs(unsigned char value);
   virtual Vyr::Ptr<SerdesConfig> lineSideSerdesConfigDel();
   virtual Vyr::Ptr<SerdesConfig> lineSideSerdesConfigIs();
   virtual Vyr::Ptr<SerdesConfig> systemSideSerdesConfigDel();
   virtual Vyr::Ptr<SerdesConfig> systemSideSerdesConfigIs();
   virtual void xcvrResetPinIs(QsfpPin value);
   virtual void xcvrPresencePinIs(QsfpPin value);
   virtual void xcvrIrqPinIs(QsfpPin value);
   virtual Vyr::Ptr<XcvrController> xcvrControllerDel();
   virtual Vyr::Ptr<XcvrController> xcvrControllerIs(Vyr::Name name);
   virtual Vyr::Ptr<Fru::ConnectionEndpoint> txConnectionDel();
   virtual Vyr::Ptr<Fru::ConnectionEndpoint> txConnectionIs(unsigned int id);
   virtual Vyr::Ptr<Fru::ConnectionEndpoint> rxConnectionDel();
   virtual Vyr::Ptr<Fru::ConnectionEndpoint> rxConnectionIs(unsigned int id);
   virtual Vyr::Ptr<Fru::ConnectionEndpoint> xcvrTxConnectionDel();
   virtual Vyr::Ptr<Fru::ConnectionEndpoint> xcvrTxConnectionIs(unsigned int id);
   virtual Vyr::Ptr<Fru::ConnectionEndpoint> xcvrRxConnectionDel();
   virtual Vyr::Ptr<Fru::ConnectionEndpoint> xcvrRxConnectionIs(unsigned int id);

   // A child that has this PHY as its parent but that only the caller holds. Nobody is notified.
   Vyr::Ptr<SerdesConfig> newLineSideSerdesConfig();
   Vyr::Ptr<SerdesConfig> newSystemSideSerdesConfig();
   Vyr::Ptr<XcvrController> newXcvrController(Vyr::Name name);
   Vyr::Ptr<Fru::ConnectionEndpoint> newTxConnection(unsigned int id);
   Vyr::Ptr<Fru::ConnectionEndpoint> newRxConnection(unsigned int id);
   Vyr::Ptr<Fru::ConnectionEndpoint> newXcvrTxConnection(unsigned int id);
   Vyr::Ptr<Fru::ConnectionEndpoint> newXcvrRxConnection(unsigned int id);

   // For the directory that holds it.
   Vyr::Name const& fwkKey() const { return nameAsKey(); }
   PhyBcm* fwkHmNext() const { return fwkHmNext_.get(); }
   void fwkHmNextIs(PhyBcm* next) { relink(fwkHmNext_, next); }

 private:
   Vyr::Ptr<PhyBcm> fwkHmNext_;
   unsigned char lane_ = 0;
   unsigned char physicalLane_ = 0;
   unsigned char phyPort_ = 0;
   unsigned char phyChipId_ = 0;
   unsigned char fapId_ = 0;
   Vyr::Ptr<SerdesConfig> lineSideSerdesConfig_;
   Vyr::Ptr<SerdesConfig> systemSideSerdesConfig_;
   QsfpPin xcvrResetPin_ = noPin;
   QsfpPin xcvrPresencePin_ = noPin;
   QsfpPin xcvrIrqPin_ = noPin;
   Vyr::Ptr<XcvrController> xcvrController_;
   Vyr::Ptr<Fru::ConnectionEndpoint> txConnection_;
   Vyr::Ptr<Fru::ConnectionEndpoint> rxConnection_;
   Vyr::Ptr<Fru::ConnectionEndpoint> xcvrTxConnection_;
   Vyr::Ptr<Fru::ConnectionEndpoint> xcvrRxConnection_;
};

class VYR_API PhyBcm::NotifieeConst : public kit::NotifieeOf<PhyBcm, PhyBase> {
 public:
   virtual void onLane() {}
   virtual void onPhysicalLane() {}
   virtual void onPhyPort() {}
   virtual void onPhyChipId() {}
   virtual void onFapId() {}
   virtual void onLineSideSerdesConfig() {}
   virtual void onSystemSideSerdesConfig() {}
   virtual void onXcvrResetPin() {}
   virtual void onXcvrPresencePin() {}
   virtual void onXcvrIrqPin() {}
   virtual void onXcvrController() {}
   virtual void onTxConnection() {}
   virtual void onRxConnection() {}
   virtual void onXcvrTxConnection() {}
   virtual void onXcvrRxConnection() {}
};

class VYR_API PhyBcm::Notifiee : public PhyBcm::NotifieeConst {};

// The enumerator's name; for any other value n, "PhyBcm::QsfpPin(n)".
VYR_API Vyr::String8 stringValue(PhyBcm::QsfpPin value);
// stringValue() in single quotes.
VYR_API Vyr::String8 valueToStrep(PhyBcm::QsfpPin const& value);
// stringValue(), whatever the stream's width.
VYR_API std::ostream& operator<<(std::ostream& stream, PhyBcm::QsfpPin const& value);
// Reads one token and moves `it` behind it. Throws RangeException unless it names an enumerator.
VYR_API PhyBcm::QsfpPin sequenceToValue(Vyr::String8::IteratorConst& it,
                                        Vyr::String8::IteratorConst const& end,
                                        PhyBcm::QsfpPin* /*type*/);

}  // namespace Inventory::PhyBcm
