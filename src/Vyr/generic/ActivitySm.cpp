// Holding notices back, merging them and delivering them.
#include "Vyr/generic/ActivitySm.h"

#include <algorithm>
#include <limits>

namespace Vyr {

bool ActivitySm::waits(AttributeId id) const {
   return std::find(waiting_.begin(), waiting_.end(), id) != waiting_.end();
}

void ActivitySm::add(AttributeId id) {
   if (!waits(id)) waiting_.push_back(id);
}

// Even when nothing is held any more, a notice joins an earlier one of its attribute that has not
// been delivered yet. A keyed one must: it has just overwritten the earlier one's key.
bool ActivitySm::take(AttributeId id, unsigned char* keyedCount) {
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
      // A replay says all that the other notices would.
      AttributeId const lowest = *std::min_element(waiting_.begin(), waiting_.end());
      AttributeId const id = isReplay(lowest) ? lowest : waiting_.front();
      waiting_.erase(waiting_.begin(), isReplay(id) ? waiting_.end() : waiting_.begin() + 1);

      notifiee.pendingAttrIdIs(id);
      try {
         notifiee.handleNotification(nullptr);
      } catch (...) {
         if (alive.get()) notifiee.onNotificationException(id);
      }
   }
}

bool PtrInterface::NotifieeConst::vyrOnAttribute(AttributeId id, unsigned char* keyedCount) {
   ActivitySm* const sm = activityPtr();
   return sm && sm->take(id, keyedCount);
}

void PtrInterface::NotifieeConst::redispatch(ActivitySm* sm) {
   if (sm) sm->deliverTo(*this);
}

}  // namespace Vyr
