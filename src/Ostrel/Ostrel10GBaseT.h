// The 10GBASE-T PHY and its directory.
#pragma once

#include "Ostrel/Ostrel.h"

namespace Inventory::PhyBcm {

class VYR_API PhyBcm10GBaseT : public PhyBcm {
   KIT_ENTITY(PhyBcm10GBaseT, PhyBcm)

   class NotifieeConst;
   class Notifiee;
   using TempSensorMap = Vyr::HashMap<TempSensor, Hardware::SensorId, TempSensor>;

   PhyBcm10GBaseT(Vyr::Name name, Hardware::Mdio::PortAddr portAddr)
         : PhyBcm(std::move(name), portAddr) {}
   // Deletes the sensors, and notifies each deletion.
   ~PhyBcm10GBaseT() override;

   // The register that holds the PHY's sticky interrupt. The PHY counts it but does not own it.
   Vyr::Ptr<RegisterGpo> interruptSticky() const { return read(interruptSticky_); }
   void interruptStickyIs(Vyr::Ptr<RegisterGpo> const& target);

   // The PHY owns its sensors. These operations are those of a directory's `phy` (PhyDirectory.h),
   // except that a sensor has no argument that could conflict.
   TempSensorMap const& tempSensor() const { return tempSensor_; }
   Vyr::Ptr<TempSensor> tempSensor(Hardware::SensorId id) const;
   Vyr::Ptr<TempSensor> tempSensorIs(Hardware::SensorId id);
   Vyr::Ptr<TempSensor> newTempSensor(Hardware::SensorId id);
   Vyr::Ptr<TempSensor> tempSensorDel(Hardware::SensorId id);
   Vyr::Ptr<TempSensor> tempSensorDel(TempSensorMap::Iterator& it);
   void tempSensorDelAll();
   void tempSensorNotify(Hardware::SensorId id);

   // For the directory that holds it.
   PhyBcm10GBaseT* fwkHmNext() const { return fwkHmNext_.get(); }
   virtual void fwkHmNextIs(PhyBcm10GBaseT* next) { relink(fwkHmNext_, next); }

 private:
   Vyr::Ptr<PhyBcm10GBaseT> fwkHmNext_;
   Vyr::Ptr<RegisterGpo> interruptSticky_;
   TempSensorMap tempSensor_;
};

class VYR_API PhyBcm10GBaseT::NotifieeConst : public kit::NotifieeOf<PhyBcm10GBaseT, PhyBcm> {
 public:
   virtual void onInterruptSticky() {}
   // The sensor with this id has come or gone.
   virtual void onTempSensor(Hardware::SensorId /*id*/) {}
   // The model calls neither of these two.
   virtual void onTempSensorvyrImmediate() {}
   virtual void onTempSensor() {}

   kit::DeferredNotices<Hardware::SensorId> tempSensorDeferred;
};

class VYR_API PhyBcm10GBaseT::Notifiee : public PhyBcm10GBaseT::NotifieeConst {};

using PhyBcm10GBaseTDir = PhyDirectory<PhyBcm10GBaseT>;

// A new, empty directory that only the caller holds.
VYR_API Vyr::Ptr<PhyBcm10GBaseTDir> phyBcm10GBaseTDirFactory(Vyr::Name name);

}  // namespace Inventory::PhyBcm
