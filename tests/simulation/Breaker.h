// An application's observer of a directory that breaks the cycles of references through what its
// end has made: as each PHY of its own leaves the directory, it clears the PHY's references, before
// the end can let go of it. Where two ends have made a PHY alike, they settle on one entity, which
// each holds as its own, so each breaks the cycles through it.
#pragma once

#include "Actor.h"
#include "Keeper.h"
#include "support/Replication.h"

namespace simulation {

template <class T>
class BreakerOf final : public Keeper {
 public:
   explicit BreakerOf(Vyr::Ptr<T> const& directory) {
      Vyr::Borrowed const self(this);
      relayIs(new kit::Relay<T, BreakerOf>(directory, this));
   }

   template <class B, class... Key>
   void handle(Key const&... /*key*/) {
      if constexpr (kit::CollectionAttribute<B>) {
         auto const* const owner = static_cast<T const*>(entity());
         Vyr::Entity const* const leaving = owner ? Vyr::Entity::vyrLeaving(*owner) : nullptr;
         if (!leaving || leaving->vyrIsReplica()) return;
         support::withAttributes(const_cast<Vyr::Entity&>(*leaving), [](auto& typed, auto list) {
            list.forEach([&]<class A>() {
               if constexpr (kit::ReferenceAttribute<A>) {
                  try {
                     A::is(typed, nullptr);
                  } catch (ObserversOwn const&) {
                  }
               }
            });
         });
      }
   }
};

}  // namespace simulation
