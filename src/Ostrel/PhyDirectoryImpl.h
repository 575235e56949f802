// The operations of a directory, for each model unit to instantiate.
#pragma once

#include "Ostrel/PhyDirectoryAttributes.h"
#include "kit/Descriptor.h"
#include "kit/Mutators.h"

namespace Inventory::PhyBcm {

KIT_DEFINE_ENTITY(PhyDirectory<Phy>, template <class Phy>)

template <class Phy>
PhyDirectory<Phy>::PhyDirectory(Vyr::Name name) : Entity(std::move(name)) {}

template <class Phy>
PhyDirectory<Phy>::~PhyDirectory() {
   // This has to happen in the destructor's body, while phy_ still exists: members are destroyed
   // after it.
   kit::deleteOwned(*this);
}

template <class Phy>
Vyr::Ptr<Phy> PhyDirectory<Phy>::phy(Vyr::Name name) const {
   return kit::entry<typename Attr::phy>(*this, name);
}

template <class Phy>
Vyr::Ptr<Phy> PhyDirectory<Phy>::phyIs(Vyr::Name name, Hardware::Mdio::PortAddr portAddr) {
   // The name is the key; the port address serves to create the PHY, or to check one that is
   // found.
   return kit::entryIs<typename Attr::phy>(*this, name, portAddr);
}

template <class Phy>
Vyr::Ptr<Phy> PhyDirectory<Phy>::newPhy(Vyr::Name name, Hardware::Mdio::PortAddr portAddr) {
   return kit::newEntry<typename Attr::phy>(*this, name, portAddr);
}

template <class Phy>
Vyr::Ptr<Phy> PhyDirectory<Phy>::phyDel(Vyr::Name name) {
   return kit::entryDel<typename Attr::phy>(*this, name);
}

template <class Phy>
Vyr::Ptr<Phy> PhyDirectory<Phy>::phyDel(typename PhyMap::Iterator& it) {
   // Goes by the PHY on which the iterator stands, not by a name, and leaves `it` itself where it
   // is.
   return kit::memberDel<typename Attr::phy>(*this, *it);
}

template <class Phy>
void PhyDirectory<Phy>::phyDelAll() {
   kit::entryDelAll<typename Attr::phy>(*this);
}

template <class Phy>
void PhyDirectory<Phy>::phyNotify(Vyr::Name name) {
   // Since newPhy() inserts silently, its caller can use this to announce the PHY afterwards.
   kit::notify<typename Attr::phy>(*this, name);
}

}  // namespace Inventory::PhyBcm
