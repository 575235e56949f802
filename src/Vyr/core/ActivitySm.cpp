// Holding notices back, merging them and delivering them.
#include "Vyr/core/ActivitySm.h"

#include <algorithm>
#include <limits>

#include "Vyr/core/Notifiee.h"

namespace Vyr {

void ActivitySm::add(AttributeId id) {
   if (!waits(id)) waiting_.push_back(id);
}

bool ActivitySm::waits(AttributeId id) const {
   return std::find(waiting_.begin(), waiting_.end(), id) != waiting_.end();
}

// Even when nothing is held any more, a notice joins an earlier one of its attribute that has yet
// to be delivered. A keyed one must: it has just overwritten the earlier one's key.
bool ActivitySm::takeIfNeeded(AttributeId id, unsigned char* keyedCount) {
   if (!held_ && !(keyedCount ? *keyedCount != 0 : waits(id))) return false;
   add(id);
   if (keyedCount && *keyedCount < std::numeric_limits<unsigned char>::max()) ++*keyedCount;
   return true;
}

// A notice leaves the queue before it is delivered, so its handler's offer is declined.
void ActivitySm::deliverTo(PtrInterface::NotifieeConst& notifiee) {
   WeakPtr<PtrInterface::NotifieeConst> alive;
   alive = &notifiee;
   while (alive.get() && !held_ && !waiting_.empty()) {
      // The widest replay goes first, and says all that the other notices would.
      auto next = std::min_element(waiting_.begin(), waiting_.end());
      if (!isReplay(*next)) next = waiting_.begin();
      AttributeId const id = *next;
      waiting_.erase(next);
      std::vector<AttributeId> covered;
      if (isReplay(id)) covered.swap(waiting_);

      notifiee.pendingAttrIdIs(id);
      try {
         notifiee.handleNotification(nullptr);
      } catch (...) {
         if (!alive.get()) return;
         for (AttributeId const each : covered) add(each);  // it may not have come to them
         notifiee.onNotificationException(id);
      }
   }
}

}  // namespace Vyr
