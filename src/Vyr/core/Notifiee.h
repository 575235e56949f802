// The base of every observer: what it observes, whether it counts it, and whether it listens.
#pragma once

#include <cstdint>

#include "Vyr/core/ActivitySm.h"
#include "Vyr/core/AttributeId.h"
#include "Vyr/core/Flags.h"
#include "Vyr/core/Ptr.h"
#include "Vyr/core/String.h"
#include "Vyr/core/WeakPtr.h"

namespace Vyr {

class ActivityConfig;

// The bits of a notifiee's flag word. All but wasRegistered speak of state adapters.
enum class Flag : std::uint32_t {
   readOnly = 0x4,              // this end sends no writes
   peerReadOnly = 0x8,          // this end refuses the peer's writes
   applyingWrite = 0x10,        // the next notification is the peer's own write
   stale = 0x20,                // not yet heard of again in a resynchronisation
   weak = 0x40,                 // the adapter does not keep its entity alive
   muted = 0x100,               // changes are not sent
   notInherited = 0x400,        // free for the adapter's creator; no child inherits it
   mountOnlyA = 0x800,          // likewise, but a child that is mounted inherits it
   mountOnlyB = 0x1000,         // likewise
   syncChange = 0x2000,         // a sync-mode record is being applied
   wasRegistered = 0x80000,     // registered when it was last deactivated
   flowOutOnDemand = 0x100000,  // the flow-out is made when needed and dropped when flushed
   spareA = 0x200000,           // free for the adapter itself
   flushing = 0x400000,         // a flush of this adapter is under way
   spareB = 0x1000000,          // free for the adapter itself
   announceOnce = 0x2000000,    // a child that has an adapter is not announced again
   streaming = 0x4000000,       // streaming is on
   backlog = 0x8000000,         // the adapter waits for a flush
};

class VYR_API PtrInterface::NotifieeConst : public PtrInterface {
 public:
   class Vyr_BitSet : public Flags<Flag> {
    public:
      using Flags::Flags;
      constexpr Vyr_BitSet() = default;
      constexpr Vyr_BitSet(Flags flags) : Flags(flags) {}

      // The bits that one notifiee can hand to another; the rest is each one's own state.
      static constexpr Vyr_BitSet notificationBitMask() {
         return Flags(~Word()).without({Flag::flowOutOnDemand, Flag::spareA, Flag::flushing,
                                        Flag::spareB, Flag::streaming});
      }
      constexpr Vyr_BitSet notificationFlags() const { return only(notificationBitMask()); }
      constexpr void notificationFlagsIs(Vyr_BitSet flags) {
         *this = without(notificationBitMask()).with(flags.notificationFlags());
      }
   };

   // Deactivating unregisters; activating registers again if the notifiee was registered before.
   void hasNotificationActiveIs(bool active) override;
   ~NotifieeConst() override {
      if (!isWeakReference_ && notifier_.get()) notifier_.get()->deleteRef();
   }

   // Who acts on the notifications: the notifiee itself, or the owner of a relay (null once that
   // owner is gone).
   virtual Ptr<NotifieeConst> vyrReactor() const;
   virtual NotifieeConst* vyrRawReactor() const;
   virtual bool isStreamAdapter() const;
   // Only a registered notifiee is called.
   virtual void isRegisteredNotifieeIs(bool registered) const;
   virtual void vyr_bitSetIs(Vyr_BitSet flags);
   // The notifier's name; empty without a notifier.
   virtual Name name() const;
   // Observes `notifier`, or nothing if it is null. Holds a reference to it unless weak.
   virtual void notifierIs(Ptr<PtrInterface const> const& notifier);

   // Delivers the notice that was held back under pendingAttrId().
   virtual void handleNotification(ActivityConfig* config);
   // Takes a notice for which the class has no handler of its own.
   virtual void handleDefault(ActivityConfig* config, AttributeId id, bool isReplay);
   virtual void onAttribute(AttributeId id);
   virtual void onNotification() {}
   virtual void onCollectionNotification(String8 key);

   // Called from the catch block when a hook has thrown, so `throw;` yields the exception. By
   // default the form with the id leads to the form without, which drops the exception. One that
   // is thrown from here leaves the setter, whose change stays made.
   virtual void onNotificationException();
   virtual void onNotificationException(AttributeId id);
   virtual void handleNotificationException(AttributeId id);
   virtual void handleNotificationException() {}

   // The notifier has lost its last reference. Only a weak notifiee can hear this.
   virtual void onZeroReferences() {}

   // Where held-back notices wait; null for a notifiee that holds none back.
   virtual ActivitySm* activityPtr() const { return nullptr; }
   virtual ActivitySm* vyrFwkActivity() { return activityPtr(); }
   virtual ActivitySm const* vyrFwkActivity() const { return activityPtr(); }
   virtual ActivitySm* actsm() { return vyrFwkActivity(); }

   // Marks the notifiee, and any relay it owns, as about to be deleted; or takes that back.
   virtual void vyrDoZombieReactors(bool zombie);
   // Tells a relay that its owner is going away.
   virtual void vyrReactorDel() {}

   Vyr_BitSet& vyr_bitSet() { return flags_; }
   Vyr_BitSet const& vyr_bitSet() const { return flags_; }
   bool isRegisteredNotifiee() const { return isRegistered_; }
   Ptr<PtrInterface const> notifier() const { return notifier_.get(); }
   PtrInterface const* vyrRawNotifier() const { return notifier_.get(); }

   // A weak notifiee does not keep its notifier alive, and is left with none when that dies.
   bool isWeakReference() const { return isWeakReference_; }
   void isWeakReferenceIs(bool weak);

   AttributeId pendingAttrId() const { return pendingAttrId_; }
   void pendingAttrIdIs(AttributeId id) { pendingAttrId_ = id; }

   // Offers a notice to be held back, and says whether it was; see ActivitySm::take().
   bool vyrOnAttribute(AttributeId id, unsigned char* keyedCount) {
      ActivitySm* const sm = activityPtr();
      return sm && sm->take(id, keyedCount);
   }
   // Between the steps of a replay, delivers what has come due meanwhile. `sm` may be null.
   void redispatch(ActivitySm* sm) {
      if (sm) sm->deliverTo(*this);
   }

 protected:
   NotifieeConst() = default;

 private:
   Vyr_BitSet flags_{Flag::streaming};
   // Tracked weakly even while it is counted, for a notifiee that attaches to a dying object.
   WeakPtr<PtrInterface const> notifier_;
   AttributeId pendingAttrId_ = ReservedAttr::none;
   bool isWeakReference_ = false;
   mutable bool isRegistered_ = false;
   // Set by a state adapter's constructor alone, so that no other notifiee can pass for one.
   friend class Entity;
   bool isStateAdapter_ = false;
};

class VYR_API PtrInterface::Notifiee : public PtrInterface::NotifieeConst {};

using Vyr_BitSet = PtrInterface::NotifieeConst::Vyr_BitSet;

}  // namespace Vyr
