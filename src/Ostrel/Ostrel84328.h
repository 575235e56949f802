// The 84328 PHY and its directory.
#pragma once

#include "Ostrel/Ostrel.h"

namespace Inventory::PhyBcm {

class VYR_API PhyBcm84328 : public PhyBcm {
   KIT_ENTITY(PhyBcm84328, PhyBcm)

   class NotifieeConst;
   class Notifiee;

   PhyBcm84328(Vyr::Name name, Hardware::Mdio::PortAddr portAddr)
         : PhyBcm(std::move(name), portAddr) {}

   // The register that holds the PHY's sticky interrupt. The PHY counts it but does not own it.
   Vyr::Ptr<RegisterGpo> interruptSticky() const { return read(interruptSticky_); }
   void interruptStickyIs(Vyr::Ptr<RegisterGpo> const& target);

   // For the directory that holds it.
   PhyBcm84328* fwkHmNext() const { return fwkHmNext_.get(); }
   virtual void fwkHmNextIs(PhyBcm84328* next) { relink(fwkHmNext_, next); }

 private:
   Vyr::Ptr<PhyBcm84328> fwkHmNext_;
   Vyr::Ptr<RegisterGpo> interruptSticky_;
};

class VYR_API PhyBcm84328::NotifieeConst : public kit::NotifieeOf<PhyBcm84328, PhyBcm> {
 public:
   virtual void onInterruptSticky() {}
};

class VYR_API PhyBcm84328::Notifiee : public PhyBcm84328::NotifieeConst {};

using PhyBcm84328Dir = PhyDirectory<PhyBcm84328>;

// A new, empty directory that only the caller holds.
VYR_API Vyr::Ptr<PhyBcm84328Dir> phyBcm84328DirFactory(Vyr::Name name);

}  // namespace Inventory::PhyBcm
