// The demultiplexer's sending side: running flushes, and announcing entities that no flush has
// reached.
#include <algorithm>

#include "Vyr/attrlog/EntityAdapter.h"
#include "Vyr/introspection/VyrType.h"

namespace Vyr::NboAttrLog {

void Demuxer::createFlowOut(Ptr<StreamAdapter> const& adapter, ConnectDesc const& description,
                            bool skipFullPass, AttributeId first) {
   if (adapter->flowOut_) return;
   adapter->flowOut_ =
         adapter->flowOutIs(adapter->nboAttrLogOut(), description, skipFullPass, first);
   if (first != FlowOut::owesNothing) queue_.owe(*adapter, first);
}

void Demuxer::flush() {
   if (!released_.empty()) letGoOfReleased();
   std::size_t stuck = 0;
   while (stuck < queue_.size() && out_->hasSufficientBuffer() && state_ != State::closed) {
      stuck = flushFront() ? 0 : stuck + 1;
   }
}

// Says whether the adapter got any further.
bool Demuxer::flushFront() {
   Ptr<StreamAdapter> const adapter = queue_.front();
   FlushQueue::Place const before = adapter->place_;
   std::size_t const bytesBefore = out_->pendingBytes();

   // In the middle of a record its handlers would stay silent, and what they owe would be lost.
   if (adapter->vyr_bitSet().has({Flag::applyingWrite, Flag::syncChange})) {
      queue_.passOver(*adapter);
      return false;
   }

   AttributeId resumeAt = 0;
   std::exception_ptr error;
   try {
      auto const copying = queue_.firstCopyScope(before.inFirstCopy);
      resumeAt = adapter->handleAttrFlowOut(before.resumeAt);
   } catch (...) {
      // One attribute that cannot be sent must not hold up the rest.
      error = std::current_exception();
      AttributeId const failed = adapter->flowOut_ ? adapter->flowOut_->attrId() : 0;
      resumeAt = std::max(failed, before.resumeAt) + 1;
   }

   queue_.flushed(*adapter, resumeAt);
   if (!adapter->place_.isQueued && adapter->vyr_bitSet().has(Flag::flowOutOnDemand)) {
      adapter->flowOut_ = nullptr;
   }
   bool const progressed =
         resumeAt == 0 || resumeAt != before.resumeAt || out_->pendingBytes() != bytesBefore;
   report(error);
   return progressed;
}

Ptr<Demuxer::Adapter> Demuxer::announce(Entity& entity, bool orphan) {
   if (entity.vyrIsDying()) return nullptr;  // its adapter would outlive it
   Ptr<Adapter> known = entity.vyrNboAttrLogSa(out_);
   if (known && !known->realEntityId().isNull()) return known;
   if (isAwaited(entity))
      throw AwaitedEntityException(entity.fullName() + " is the peer's to announce");

   Entity* const parent = entity.vyrRawParent();
   Borrowed const lent(parent);  // it may have no owner yet
   if (parent && parent->vyrHasAttrLogInterface() && !isAboveLoneEntity(*parent)) {
      Ptr<Adapter> const above = announce(*parent, orphan);
      if (Ptr<Adapter> mounted = above ? mount(entity, *above) : nullptr) return mounted;
   }
   return orphan ? announceOrphan(entity) : nullptr;
}

// Null for a child that names its parent without being held by it.
Ptr<Demuxer::Adapter> Demuxer::mount(Entity& child, Adapter& parentAdapter) {
   Entity const& parent = parentAdapter.requiredEntity();
   Ptr<VyrAttr const> attr = child.parentAttr();
   if (!attr) {  // the schema was never declared
      attr = new VyrAttr(parent.attributeString(child.parentAttrId()), parent.fwkType(),
                         child.fwkType(), {}, child.parentAttrId());
   }

   try {
      // The child inherits the parent's flags, but not what the parent is in the middle of.
      Vyr_BitSet& flags = parentAdapter.vyr_bitSet();
      ScopedValue const idle(flags,
                             flags.without({Flag::applyingWrite, Flag::stale, Flag::syncChange}));
      parent.fwkType()->childAttrLogIs(attr, &child, out_);
   } catch (AttrLogEntityException const&) {
      return nullptr;
   }
   Ptr<Adapter> adapter = child.vyrNboAttrLogSa(out_);
   parentAdapter.doFixChildFlags(adapter);
   adapter->doThis();
   return adapter;
}

Ptr<Demuxer::Adapter> Demuxer::announceOrphan(Entity& entity) {
   Ptr<Adapter> adapter = attach(entity);
   adapter->vyrOnInit();
   adapter->doSerializeOrphan();
   return adapter;
}

Ptr<Demuxer::Adapter> Demuxer::announceAlone(Entity& entity) {
   if (isAboveLoneEntity(entity)) {
      throw AttrLogEntityException(entity.fullName() +
                                   " contains an entity that is already a root");
   }
   Ptr<Adapter> adapter = announceOrphan(entity);
   Entity const* const parent = entity.vyrRawParent();
   if (parent && parent->vyrHasAttrLogInterface()) loneEntities_.emplace_back(&entity);
   return adapter;
}

void Demuxer::awaitedRootIs(Entity const& root) { awaitedRoots_.emplace_back(&root); }

void Demuxer::awaitedRootDel(Entity const& root) {
   if (std::erase(awaitedRoots_, &root) == 0) return;
   for (auto const& [id, reference] : std::exchange(putOff_, {})) {
      if (Ptr<StreamAdapter> const adapter = reactor(id)) {
         try {
            adapter->doNotification(reference, nullptr);
         } catch (...) {
            report(std::current_exception());
         }
      }
   }
}

bool Demuxer::isAwaited(Entity const& entity) const {
   for (Entity const* each = &entity; each; each = each->vyrRawParent()) {
      if (std::find(awaitedRoots_.begin(), awaitedRoots_.end(), each) != awaitedRoots_.end()) {
         return true;
      }
   }
   return false;
}

void Demuxer::putOff(StreamAdapter& adapter, AttributeId reference) {
   putOff_.emplace(adapter.entityId(), reference);
}

// The peer has such an entity without a parent, and has no way to give it one.
bool Demuxer::isAboveLoneEntity(Entity const& entity) const {
   for (auto const& lone : loneEntities_) {
      for (Entity const* each = lone->vyrRawParent(); each; each = each->vyrRawParent()) {
         if (each == &entity) return true;
      }
   }
   return false;
}

}  // namespace Vyr::NboAttrLog
