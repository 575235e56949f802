// Helpers that every test program can include, as "support/Observers.h": making notifiees.
#pragma once

#include <Vyr/core/Entity.h>

namespace support {

// A new notifiee, attached to `entity` and registered.
template <class Notifiee, class... Arguments>
Vyr::Ptr<Notifiee> observe(Vyr::Ptr<Vyr::Entity const> const& entity, Arguments&&... arguments) {
   Vyr::Ptr notifiee(new Notifiee(std::forward<Arguments>(arguments)...));
   notifiee->notifierIs(entity);
   notifiee->isRegisteredNotifieeIs(true);
   return notifiee;
}

}  // namespace support
