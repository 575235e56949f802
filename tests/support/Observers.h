// Helpers that every test program can include, as "support/Observers.h": making notifiees.
#pragma once

#include <Ostrel/PhyBcm.h>

#include <functional>

namespace support {

// A new notifiee, attached to `entity` and registered.
template <class Notifiee, class... Arguments>
Vyr::Ptr<Notifiee> observe(Vyr::Ptr<Vyr::Entity const> const& entity, Arguments&&... arguments) {
   Vyr::Ptr notifiee(new Notifiee(std::forward<Arguments>(arguments)...));
   notifiee->notifierIs(entity);
   notifiee->isRegisteredNotifieeIs(true);
   return notifiee;
}

// One that does not keep the entity alive.
template <class Notifiee, class... Arguments>
Vyr::Ptr<Notifiee> observeWeakly(Vyr::Ptr<Vyr::Entity const> const& entity,
                                 Arguments&&... arguments) {
   auto notifiee = observe<Notifiee>(entity, std::forward<Arguments>(arguments)...);
   notifiee->isWeakReferenceIs(true);
   return notifiee;
}

// A PHY's observer whose hooks are variables.
struct PhyHook : Inventory::PhyBcm::PhyBcm::Notifiee {
   void onTxConnection() override { txConnection(); }
   void onZeroReferences() override { zeroReferences(); }

   std::function<void()> txConnection = [] {};
   std::function<void()> zeroReferences = [] {};
};

}  // namespace support
