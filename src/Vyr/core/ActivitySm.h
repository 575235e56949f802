// The notices that a notifiee holds back, until it wants them.
#pragma once

#include <vector>

#include "Vyr/core/AttributeId.h"
#include "Vyr/core/PtrInterface.h"

namespace Vyr {

// Keeps each attribute's id once, in the order of the first changes. Its notifiee owns it.
class VYR_API ActivitySm : public PtrInterface {
 public:
   bool held() const { return held_; }
   void heldIs(bool held) { held_ = held; }

   // Says whether the notice is to wait, and if so keeps it. A keyed notice is counted in
   // `*keyedCount`, up to 255; for any other that is null.
   bool take(AttributeId id, unsigned char* keyedCount) {
      return (held_ || !waiting_.empty() || keyedCount) && takeIfNeeded(id, keyedCount);
   }

   // Has the id wait, unless it already does.
   void add(AttributeId id);

   // Hands the waiting notices to the notifiee's handleNotification(), until there are none, they
   // are held again, or the notifiee is gone. What that throws goes to onNotificationException().
   void deliverTo(PtrInterface::NotifieeConst& notifiee);

 private:
   bool waits(AttributeId id) const;
   bool takeIfNeeded(AttributeId id, unsigned char* keyedCount);

   bool held_ = false;
   std::vector<AttributeId> waiting_;
};

}  // namespace Vyr
