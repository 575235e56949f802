// An entity's end of life, and the registration of its notifiees.
#include "Vyr/core/Entity.h"

#include <utility>
#include <vector>

#include "Vyr/core/Dispatch.h"

namespace Vyr {
namespace {

// The entities whose disposal was put off by the disposals now running on this thread.
struct Disposals {
   static constexpr int maxDepth = 64;

   int depth = 0;
   std::vector<Ptr<Entity const>> postponed;
};

thread_local Disposals* disposals = nullptr;

}  // namespace

// A peer can chain entities by their references to any length, so their disposal must not recurse
// without bound: the outermost disposal finishes what the deep ones put off.
void Entity::handleZeroRef() const noexcept {
   if (!disposals) {
      Disposals outermost;
      ScopedValue const running(disposals, &outermost);
      dispose();
      while (!outermost.postponed.empty()) {
         Ptr<Entity const> const last = std::move(outermost.postponed.back());
         outermost.postponed.pop_back();
      }
      return;
   }
   if (disposals->depth >= Disposals::maxDepth) {
      auto const waiting = disposals->postponed.size();
      ignoringExceptions([this] { disposals->postponed.emplace_back(this); });
      if (disposals->postponed.size() != waiting) return;
   }
   ScopedValue const deeper(disposals->depth, disposals->depth + 1);
   dispose();
}

// Its destruction begins here, and is called off if a hook of its last reference takes a new one.
void Entity::dispose() const noexcept {
   WeakPtr<Entity const> survivor;
   survivor = this;
   dying_ = true;
   PtrInterface::handleZeroRef();
   if (survivor.get()) dying_ = false;
}

Entity::~Entity() { notifiees_.clear(); }

void Entity::zeroReferencesIs(bool /*zero*/) {
   notify(*this, ReservedAttr::zeroReferences,
          [](NotifieeConst& each) { each.onZeroReferences(); });
}

unsigned Entity::vyrAuditErrors(unsigned scope) const {
   unsigned errors = auditErrors(scope);
   std::uint32_t linked = 0;
   for (auto const* each = notifiees_.head(); each; each = notifiees_.next(*each), ++linked) {
      if (!each->isRegisteredNotifiee() || each->vyrRawNotifier() != this) ++errors;
   }
   return linked == notifiees_.count() ? errors : errors + 1;
}

namespace {
thread_local Entity::LeavingScope const* leaving = nullptr;
}

Entity const* Entity::vyrLeaving(Entity const& parent) {
   return leaving && &leaving->parent() == &parent ? leaving->child() : nullptr;
}

bool Entity::vyrNoticeUnderWay(Entity const& parent) {
   return leaving && &leaving->parent() == &parent;
}

Entity::LeavingScope::LeavingScope(Entity const* child, Entity const& parent)
      : child_(child), parent_(parent), outer_(std::exchange(leaving, this)) {}

Entity::LeavingScope::~LeavingScope() { leaving = outer_; }

void Entity::parentIs(Ptr<Entity> const& parent) {
   if (parent == parent_.get()) return;
   parent_ = parent.get();
   handleParent(parent);
}

bool Entity::vyrIsDeleted() const {
   for (Entity const* each = this; each; each = each->vyrRawParent()) {
      if (!each->vyrRawParent() && each->parentAttrId_ != ReservedAttr::none) return true;
   }
   return false;
}

// The stale mark is the parent's business. An entity that has left it may still be referenced, and
// must not be silenced by a resynchronisation that will never name it again.
void Entity::handleParent(Ptr<Entity> const& /*parent*/) {
   for (auto* each = notifiees_.head(); each; each = notifiees_.next(*each)) {
      if (auto* reactor = each->vyrRawReactor()) reactor->vyr_bitSet().clear(Flag::stale);
   }
}

String8 Entity::attributeString(AttributeId id) const {
   if (id == ReservedAttr::name) return "name";
   if (id == ReservedAttr::hasAttrLogInterface) return "vyrHasAttrLogInterface";
   return format("%d", id);
}

void Entity::vyrNotifieeAdapterIs(Ptr<Entity const> const& successor) {
   Borrowed const self(this);
   for (SnapshotIterator each(notifiees_, [](auto const&) { return true; }); each; ++each) {
      if (auto const reactor = each->vyrReactor()) reactor->notifierIs(successor);
   }
}

Entity::NotifieeConst::~NotifieeConst() { unlink(); }

void Entity::NotifieeConst::isRegisteredNotifieeIs(bool registered) const {
   if (registered == isRegisteredNotifiee()) return;
   unlink();
   PtrInterface::NotifieeConst::isRegisteredNotifieeIs(registered);
   link();
}

void Entity::NotifieeConst::notifierIs(Ptr<PtrInterface const> const& notifier) {
   if (notifier == vyrRawNotifier()) return;
   Entity const* next = notifier ? notifier->vyrAsEntity() : nullptr;
   int const levels = next ? vyrLevelsObserved(*next) : 0;
   if (levels == 0) next = nullptr;
   if (next == entity()) return;

   Borrowed const old(entity());  // it may die, but only once this notifiee has moved
   unlink();
   PtrInterface::NotifieeConst::notifierIs(next);
   observedLevels_ = static_cast<std::uint8_t>(levels);
   link();
}

// A state adapter must hear a change before any hook that could make another one.
void Entity::NotifieeConst::link() const {
   if (!entity() || !isRegisteredNotifiee()) return;
   Borrowed const self(const_cast<NotifieeConst*>(this));  // it may be under construction
   if (vyrAdapterOf(vyrReactor().get())) {
      entity()->notifiees_.pushFront(*self.get());
   } else {
      entity()->notifiees_.pushBack(*self.get());
   }
}

void Entity::NotifieeConst::unlink() const {
   if (entity() && isRegisteredNotifiee()) entity()->notifiees_.remove(*this);
}

}  // namespace Vyr
