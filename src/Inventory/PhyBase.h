// A component on an MDIO bus, and what every PHY has whatever its family.
//
// A reference attribute counts its target but does not become its parent; null clears it.
#pragma once

#include "Inventory/ComponentBase.h"
#include "Inventory/Parts.h"

namespace Inventory {
namespace Mdio {

class VYR_API Device : public ComponentBase {
   KIT_ENTITY(Device, ComponentBase)

   class NotifieeConst;
   class Notifiee;

   Device(Vyr::Name name, Hardware::Mdio::PortAddr portAddr)
         : ComponentBase(std::move(name)), portAddr_(portAddr) {}

   Hardware::Mdio::PortAddr portAddr() const { return read(portAddr_); }
   Vyr::Ptr<Bus> upstreamBus() const { return read(upstreamBus_); }

   virtual void upstreamBusIs(Vyr::Ptr<Bus> const& target);

 private:
   Hardware::Mdio::PortAddr portAddr_;
   Vyr::Ptr<Bus> upstreamBus_;
};

class VYR_API Device::NotifieeConst : public kit::NotifieeOf<Device, ComponentBase> {
 public:
   virtual void onUpstreamBus() {}
};

class VYR_API Device::Notifiee : public Device::NotifieeConst {};

}  // namespace Mdio

class VYR_API PhyBase : public Mdio::Device {
   KIT_ENTITY(PhyBase, Mdio::Device)

   class NotifieeConst;
   class Notifiee;

   PhyBase(Vyr::Name name, Hardware::Mdio::PortAddr portAddr) : Device(std::move(name), portAddr) {}
   // Deletes the MAC connection, and notifies that.
   ~PhyBase() override;

   Vyr::Ptr<EthPort> port() const { return read(port_); }
   Vyr::Ptr<Gpo> reset() const { return read(reset_); }
   Vyr::Ptr<IntCtrl> interruptController() const { return read(interruptController_); }
   Vyr::String8 minBlobVersion() const { return read(minBlobVersion_); }
   Vyr::Ptr<Vyr::Entity> xcvrSlot() const { return read(xcvrSlot_); }
   Vyr::Ptr<Fru::ConnectionEndpoint> macConnection() const { return read(macConnection_); }
   Vyr::String8 ledName() const { return read(ledName_); }
   Vyr::String8 phyConfigStatusName() const { return read(phyConfigStatusName_); }

   virtual void portIs(Vyr::Ptr<EthPort> const& target);
   virtual void resetIs(Vyr::Ptr<Gpo> const& target);
   virtual void interruptControllerIs(Vyr::Ptr<IntCtrl> const& target);
   virtual void minBlobVersionIs(Vyr::String8 const& value);
   virtual void xcvrSlotIs(Vyr::Ptr<Vyr::Entity> const& target);
   // Returns the end point that the PHY no longer owns, or null if it had none.
   virtual Vyr::Ptr<Fru::ConnectionEndpoint> macConnectionDel();
   // Finds the end point, replaces one that has another id, or creates it. The PHY owns it.
   virtual Vyr::Ptr<Fru::ConnectionEndpoint> macConnectionIs(unsigned int id);
   virtual void ledNameIs(Vyr::String8 const& value);
   virtual void phyConfigStatusNameIs(Vyr::String8 const& value);

 private:
   Vyr::Ptr<EthPort> port_;
   Vyr::Ptr<Gpo> reset_;
   Vyr::Ptr<IntCtrl> interruptController_;
   Vyr::String8 minBlobVersion_;
   Vyr::Ptr<Vyr::Entity> xcvrSlot_;
   Vyr::Ptr<Fru::ConnectionEndpoint> macConnection_;
   Vyr::String8 ledName_;
   Vyr::String8 phyConfigStatusName_;
};

class VYR_API PhyBase::NotifieeConst : public kit::NotifieeOf<PhyBase, Mdio::Device> {
 public:
   virtual void onPort() {}
   virtual void onReset() {}
   virtual void onInterruptController() {}
   virtual void onMinBlobVersion() {}
   virtual void onXcvrSlot() {}
   virtual void onMacConnection() {}
   virtual void onLedName() {}
   virtual void onPhyConfigStatusName() {}
};

class VYR_API PhyBase::Notifiee : public PhyBase::NotifieeConst {};

}  // namespace Inventory
