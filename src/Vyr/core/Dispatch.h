// Change dispatch: how an entity calls one hook on its notifiees.
//
//    Vyr::notify<PhyBcm>(phy, 642, [](PhyBcm::NotifieeConst& each) { each.onLane(); });
//
// A hook may do anything: change the entity, register or release notifiees, release the entity.
// Notifiees that register during a walk are not called in it.
#pragma once

#include "Vyr/core/Entity.h"
#include "Vyr/core/Exception.h"

namespace Vyr {
namespace detail {

template <class Declarer, class Hook>
VYR_INLINE void callHook(Entity::NotifieeConst& notifiee, AttributeId id, Hook const& hook) {
   try {
      Expect const expect(Exception::Id::any);
      hook(static_cast<typename Declarer::NotifieeConst&>(notifiee));
   } catch (...) {
      notifiee.onNotificationException(id);
   }
}

// These two are out of line, so that a change which nobody observes sets up no stack frame.

template <class Declarer, class Hook>
[[gnu::noinline]] void callOnlyNotifiee(Entity const& entity, AttributeId id, Hook hook) {
   Entity::NotifieeConst& only = *entity.notifiees().head();
   if (!only.vyrObservesLevel(Declarer::level)) return;
   Borrowed const snapshot(&only);
   callHook<Declarer>(only, id, hook);
}

template <class Declarer, class Hook>
[[gnu::noinline]] void walkNotifiees(Entity const& entity, AttributeId id, Hook hook) {
   auto const hasHook = [](Entity::NotifieeConst const& each) {
      return each.vyrObservesLevel(Declarer::level);
   };
   for (SnapshotIterator each(entity.notifiees(), hasHook); each; ++each) {
      callHook<Declarer>(*each, id, hook);
   }
}

}  // namespace detail

// Calls `hook` on each notifiee that has the interface of Declarer. What a hook throws goes to
// that notifiee's onNotificationException(id); only what that throws ends the walk.
template <class Declarer, class Hook>
void notify(Declarer const& entity, AttributeId id, Hook hook) {
   if (entity.notifiees().count() == 0) [[likely]] {
      return;
   }
   if (entity.notifiees().count() == 1)
      return detail::callOnlyNotifiee<Declarer>(entity, id, std::move(hook));
   detail::walkNotifiees<Declarer>(entity, id, std::move(hook));
}

}  // namespace Vyr
