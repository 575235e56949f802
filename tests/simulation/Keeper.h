// An application's observer that keeps one child or entry of its entity: whenever it hears that it
// is gone, it makes it again with the arguments that it had. Keepers of one place at both ends of a
// link make it again alike, each as it hears the other's end delete it.
#pragma once

#include <Ostrel/PhyBcm.h>
#include <kit/Relay.h>

#include <tuple>

namespace simulation {

class Keeper : public kit::RelayOwner<Vyr::PtrInterface::NotifieeConst> {
 public:
   // The entity, while it lives; the keeper never keeps it alive.
   Vyr::PtrInterface const* entity() const { return relay()->vyrRawNotifier(); }

 protected:
   Keeper() = default;
};

template <class T, kit::InstantiatingAttribute A>
class KeeperOf final : public Keeper {
 public:
   using Arguments = typename kit::Constructor<typename A::Type>::Values;

   // Keeps what `owner` holds under A, and for a collection under the first of `arguments`.
   KeeperOf(Vyr::Ptr<T> const& owner, Arguments arguments) : arguments_(std::move(arguments)) {
      Vyr::Borrowed const self(this);
      relayIs(new kit::Relay<T, KeeperOf>(owner, this));
   }

   template <class B, class... Key>
   void handle(Key const&... /*key*/) {
      if constexpr (std::is_same_v<A, B>) {
         auto* const owner = static_cast<T*>(const_cast<Vyr::PtrInterface*>(entity()));
         if (!owner || isHeld(*owner)) return;
         auto const made =
               std::apply([&](auto const&... each) { return A::is(*owner, each...); }, arguments_);
         // Every keeper of a PHY sets its lane too, so that what it makes again is not as made.
         if constexpr (std::is_base_of_v<Inventory::PhyBcm::PhyBcm, typename A::Type>) {
            made->laneIs(3);
         }
      }
   }

 private:
   bool isHeld(T& owner) const {
      if constexpr (kit::CollectionAttribute<A>) {
         return A::get(owner, std::get<0>(arguments_)) != nullptr;
      } else {
         return A::get(owner) != nullptr;
      }
   }

   Arguments arguments_;
};

}  // namespace simulation
