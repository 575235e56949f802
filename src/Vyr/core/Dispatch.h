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

// The walks are out of line, so that a change which nobody observes sets up no stack frame. The
// first two are the general one written out for the usual lists: an adapter, an observer, or both.
//
// Each lends the entity to its hooks: one that is under construction has no owner yet, and a hook
// that takes a pointer to it and drops it again must not dispose of it.

template <class Declarer, class Hook>
[[gnu::noinline]] void walkOneNotifiee(Entity const& entity, AttributeId id, Hook hook) {
   Entity::NotifieeConst& only = *entity.notifiees().head();
   if (!only.vyrObservesLevel(Declarer::level)) return;
   Borrowed const lent(&entity);
   Borrowed const snapshot(&only);
   callHook<Declarer>(only, id, hook);
}

template <class Declarer, class Hook>
[[gnu::noinline]] void walkTwoNotifiees(Entity const& entity, AttributeId id, Hook hook) {
   Entity::NotifieeConst& first = *entity.notifiees().head();
   Entity::NotifieeConst& second = *entity.notifiees().tail();
   bool const secondHasHook = second.vyrObservesLevel(Declarer::level);
   Borrowed const lent(&entity);
   Borrowed const waiting(&second);
   if (first.vyrObservesLevel(Declarer::level)) [[likely]] {
      Borrowed const current(&first);
      callHook<Declarer>(first, id, hook);
   }
   if (secondHasHook && !waiting.abandoned()) [[likely]] {
      callHook<Declarer>(second, id, hook);
   }
}

template <class Declarer, class Hook>
[[gnu::noinline]] void walkNotifiees(Entity const& entity, AttributeId id, Hook hook) {
   auto const hasHook = [](Entity::NotifieeConst const& each) {
      return each.vyrObservesLevel(Declarer::level);
   };
   Borrowed const lent(&entity);
   for (SnapshotIterator each(entity.notifiees(), hasHook); each; ++each) {
      callHook<Declarer>(*each, id, hook);
   }
}

}  // namespace detail

// Calls `hook` on each notifiee that has the interface of Declarer. What a hook throws goes to
// that notifiee's onNotificationException(id); only what that throws ends the walk.
template <class Declarer, class Hook>
void notify(Declarer const& entity, AttributeId id, Hook hook) {
   std::uint32_t const count = entity.notifiees().count();
   if (count == 0) [[likely]] {
      return;
   }
   if (count == 1) return detail::walkOneNotifiee<Declarer>(entity, id, std::move(hook));
   if (count == 2) return detail::walkTwoNotifiees<Declarer>(entity, id, std::move(hook));
   detail::walkNotifiees<Declarer>(entity, id, std::move(hook));
}

}  // namespace Vyr
