// A directory: it owns the PHYs of one type, by name.
#pragma once

#include "Inventory/Keys.h"
#include "Vyr/core/HashMap.h"
#include "kit/Entity.h"

namespace Inventory::PhyBcm {

// PhyBcmDir, PhyBcm84328Dir and PhyBcm10GBaseTDir are this template.
template <class Phy>
class VYR_API PhyDirectory : public Vyr::Entity {
   KIT_ENTITY(PhyDirectory, Vyr::Entity)

   class NotifieeConst;
   class Notifiee;
   using PhyMap = Vyr::HashMap<Phy, Vyr::Name, Phy>;

   explicit PhyDirectory(Vyr::Name name);
   // Deletes the PHYs, and notifies each deletion.
   ~PhyDirectory() override;

   // For size() and range-for. The order is the map's own.
   PhyMap const& phy() const { return phy_; }
   // Null if the name is absent.
   Vyr::Ptr<Phy> phy(Vyr::Name name) const;

   // Finds the PHY, or creates it and notifies. Throws NameInUseException, and changes nothing, if
   // the name exists with another port address.
   Vyr::Ptr<Phy> phyIs(Vyr::Name name, Hardware::Mdio::PortAddr portAddr);
   // Creates and inserts without a version step or a notification. Throws NameInUseException if the
   // name exists.
   Vyr::Ptr<Phy> newPhy(Vyr::Name name, Hardware::Mdio::PortAddr portAddr);

   // Removes the PHY, notifies, and hands it over without a parent. If there is no such PHY in the
   // directory, returns null and changes nothing. The iterator stays valid.
   Vyr::Ptr<Phy> phyDel(Vyr::Name name);
   Vyr::Ptr<Phy> phyDel(typename PhyMap::Iterator& it);
   void phyDelAll();

   // Calls onPhy(name) on the notifiees.
   void phyNotify(Vyr::Name name);

 private:
   PhyMap phy_;
};

template <class Phy>
class VYR_API PhyDirectory<Phy>::NotifieeConst : public kit::NotifieeOf<PhyDirectory, Vyr::Entity> {
 public:
   // The PHY of this name has come or gone.
   virtual void onPhy(Vyr::Name /*name*/) {}
   // The model calls neither of these two.
   virtual void onPhyvyrImmediate() {}
   virtual void onPhy() {}

   kit::DeferredNotices<Vyr::Name> phyDeferred;
};

template <class Phy>
class VYR_API PhyDirectory<Phy>::Notifiee : public NotifieeConst {};

}  // namespace Inventory::PhyBcm
