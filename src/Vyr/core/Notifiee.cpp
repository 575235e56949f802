// The default behaviour of a notifiee.
#include "Vyr/core/Notifiee.h"

#include "Vyr/core/Entity.h"

namespace Vyr {

using NotifieeConst = PtrInterface::NotifieeConst;

void NotifieeConst::hasNotificationActiveIs(bool active) {
   if (active == hasNotificationActive()) return;
   PtrInterface::hasNotificationActiveIs(active);
   if (!active) {
      flags_.set(Flag::wasRegistered, isRegistered_);
      isRegisteredNotifieeIs(false);
   } else if (flags_.has(Flag::wasRegistered)) {
      isRegisteredNotifieeIs(true);
   }
}

Ptr<NotifieeConst> NotifieeConst::vyrReactor() const { return vyrRawReactor(); }
NotifieeConst* NotifieeConst::vyrRawReactor() const { return const_cast<NotifieeConst*>(this); }
bool NotifieeConst::isStreamAdapter() const { return false; }
void NotifieeConst::isRegisteredNotifieeIs(bool registered) const { isRegistered_ = registered; }
void NotifieeConst::vyr_bitSetIs(Vyr_BitSet flags) { flags_ = flags; }
void NotifieeConst::vyrDoZombieReactors(bool zombie) { vyrMarkedForDeletionIs(zombie); }

Name NotifieeConst::name() const {
   Entity const* const entity = notifier_.get() ? notifier_.get()->vyrAsEntity() : nullptr;
   return entity ? entity->name() : Name();
}

void NotifieeConst::notifierIs(Ptr<PtrInterface const> const& notifier) {
   PtrInterface const* const old = notifier_.get();
   if (notifier == old) return;
   notifier_ = notifier.get();
   if (isWeakReference_) return;
   if (notifier) notifier->newRef();
   if (old) old->deleteRef();
}

void NotifieeConst::isWeakReferenceIs(bool weak) {
   if (std::exchange(isWeakReference_, weak) == weak || !notifier_.get()) return;
   if (weak) {
      notifier_.get()->deleteRef();
   } else {
      notifier_.get()->newRef();
   }
}

void NotifieeConst::handleNotification(ActivityConfig* config) {
   if (pendingAttrId_ == ReservedAttr::none) return;
   handleDefault(config, pendingAttrId_, isReplay(pendingAttrId_));
}

void NotifieeConst::handleDefault(ActivityConfig* /*config*/, AttributeId id, bool isReplay) {
   if (!isReplay) onAttribute(id);
}

void NotifieeConst::onAttribute(AttributeId /*id*/) { onNotification(); }
void NotifieeConst::onCollectionNotification(String8 /*key*/) { onNotification(); }

void NotifieeConst::onNotificationException() { handleNotificationException(); }
void NotifieeConst::onNotificationException(AttributeId id) { handleNotificationException(id); }
void NotifieeConst::handleNotificationException(AttributeId /*id*/) { onNotificationException(); }

}  // namespace Vyr
