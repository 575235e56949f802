// The demultiplexer's table of adapters, and its rules for the ids that a peer uses.
#include "Vyr/attrlog/Demuxer.h"

#include <algorithm>
#include <new>

#include "Vyr/attrlog/EntityAdapter.h"

namespace Vyr {
namespace NboAttrLog {
namespace {

constexpr std::uint64_t highRange = std::uint64_t{1} << 63;
constexpr std::uint64_t firstId = 3;  // the first odd number that is not reserved

[[noreturn]] void refuse(EntityId id, char const* reason) {
   throw AttrLogEntityException(
         format("entity id %#llx %s", static_cast<unsigned long long>(id.value()), reason));
}

}  // namespace

Demuxer::Demuxer(Ptr<Out> out, IdRange range, Vyr_BitSet adapterFlags, ErrorHandler onError)
      : out_(std::move(out)),
        adapterFlags_(adapterFlags),
        onError_(std::move(onError)),
        nextId_(range == IdRange::high ? highRange + firstId : firstId) {
   if (!out_ || !out_->reverseLog() || out_->reverseLog()->demuxer_) {
      throwInternalException("a demultiplexer needs a connection of its own");
   }
   out_->reverseLog()->demuxer_ = this;
}

// Every adapter falls silent before the first is released, since that may free entities. What
// they held for the peer is let go of, and what of it the peer has deleted is out of reach, once it
// lies outside every root. What lies below a root may still be expected by a new connection, and
// what never had a place, such as a reference's target outside every root, is this end's own now:
// a new connection sends it as a new object, and its references with it. Silent adapters have left
// their entities' lists, so the roots are looked for first.
Demuxer::~Demuxer() {
   letGoOfReleased();  // what was let go of earlier, while the roots were all still known
   out_->reverseLog()->demuxer_ = nullptr;
   while (!queue_.empty()) queue_.remove(*queue_.front());
   std::vector<Ptr<Entity>> held;
   ignoringExceptions([&] { held.reserve(reactors_.size()); });
   if (held.capacity() >= reactors_.size()) {
      reactors_.forEach([&](StreamAdapter& adapter) {
         if (Ptr<Entity> entity = std::exchange(adapter.heldForPeer_, nullptr)) {
            held.push_back(std::move(entity));
         }
      });
   }
   for (Ptr<Entity> const& each : held) {
      if (each->vyrIsDeleted() && each->vyrIsOutOfReach()) {
         ignoringExceptions([&] { released_.push_back(each); });
      }
   }
   reactors_.forEach([](StreamAdapter& adapter) { adapter.hasNotificationActiveIs(false); });
   letGoOfReleased();
   reactors_.forEach([](StreamAdapter& adapter) {
      adapter.entityIdInitializedIs(false);
      adapter.demuxer_ = nullptr;
   });
   state_ = State::closed;
   reactors_.clear();
}

void Demuxer::report(std::exception_ptr const& error) noexcept {
   if (!error) return;
   auto const tell = [this](Exception const& exception) {
      if (onError_) onError_(exception);
   };
   ignoringExceptions([&] {
      try {
         std::rethrow_exception(error);
      } catch (std::bad_alloc const&) {
         ranOutOfMemory_ = true;
         state_ = State::closed;
      } catch (Exception const& exception) {
         tell(exception);
      } catch (std::exception const& exception) {
         tell(InternalException(exception.what()));
      } catch (...) {
         tell(InternalException("an observer threw an exception of unknown type"));
      }
   });
}

// Adapters and ids.

Ptr<Demuxer::Adapter> Demuxer::attach(Entity& entity) {
   return entity.vyrNboAttrLogSaIs(adapterFlags_, StreamAdapter::formatVersion, out_, nullptr);
}

void Demuxer::reactorIs(EntityId const& id, StreamAdapter& adapter) {
   if (adapter.realEntityId() == id) return;
   Borrowed const moving(&adapter);
   reactorDel(adapter.realEntityId());
   // The loser is kept until the record is over: freeing its entity would run observers now.
   if (Ptr<StreamAdapter> loser = forget(id)) {
      loser->hasNotificationActiveIs(false);
      displaced_ = std::move(loser);
   }
   adapter.entityIdIs(id);
   reactors_.insert(id, adapter);
   adapter.entityIdInitializedIs(true);
}

// No record can name the entity under this id again, so the adapter no longer holds it for the
// peer. It may still be in a root, or held by another connection; if not, its references go.
Ptr<StreamAdapter> Demuxer::forget(EntityId const& id) noexcept {
   Ptr<StreamAdapter> adapter = id.isNull() ? nullptr : reactors_.erase(id);
   if (!adapter) return adapter;
   adapter->entityIdInitializedIs(false);
   queue_.remove(*adapter);
   flowIns_.erase(id);
   if (Ptr<Entity> held = std::exchange(adapter->heldForPeer_, nullptr)) {
      try {
         released_.push_back(std::move(held));
      } catch (...) {
         report(std::current_exception());
      }
   }
   return adapter;
}

// Cutting references runs observers, which may release more.
void Demuxer::letGoOfReleased() noexcept {
   while (!released_.empty()) {
      std::vector<Ptr<Entity>> const released = std::exchange(released_, {});
      for (Ptr<Entity> const& each : released) {
         try {
            each->vyrLetGoIfOutOfReach();
         } catch (...) {
            report(std::current_exception());
         }
      }
   }
}

Ptr<StreamAdapter> Demuxer::reactorDel(EntityId const& id) noexcept {
   Ptr<StreamAdapter> adapter = forget(id);
   try {
      if (adapter && isOwn(id) && state_ != State::closed) retiredIds_.push_back(id);
   } catch (...) {
      report(std::current_exception());
   }
   return adapter;
}

EntityId Demuxer::nextEntityId() {
   if (state_ != State::open) throw EntityIdUnavailableException("the connection is not open");
   return std::exchange(nextId_, EntityId(nextId_.value() + 2));
}

bool Demuxer::isOwn(EntityId const& id) const {
   return id.isOdd() && !id.isReserved() &&
          (id.value() & highRange) == (nextId_.value() & highRange);
}

void Demuxer::rootIs(StreamAdapter& adapter) { adapter.isRoot_ = true; }

// Receiving.

Ptr<Entity> Demuxer::target(EntityId const& id) const {
   if (StreamAdapter* const adapter = reactor(id)) return adapter->vyrNotifierEntity();
   if (answering_) return nullptr;
   if (isOwn(id) && id < nextId_) throw FreedEntityException("the target has been freed");
   refuse(id, "is unknown");
}

Demuxer::Publisher Demuxer::publisherOf(Entity const& entity) const {
   for (Entity const* each = &entity; each; each = each->vyrRawParent()) {
      Ptr<Adapter> const adapter = each->vyrNboAttrLogSa(out_);
      if (adapter && adapter->isRoot_) {
         return isOwn(adapter->realEntityId()) ? Publisher::thisEnd : Publisher::peer;
      }
   }
   return Publisher::none;
}

bool Demuxer::isUnderRoot(Entity const& entity) const {
   return publisherOf(entity) != Publisher::none;
}

// An entity outside every root gives its id up. That is how an end that has deleted an entry gets
// it back, when the peer still has it. The peer holds what it has of this end's until the gone
// record arrives, and may announce it again meanwhile; the deletion that came before the gone
// record takes it away there.
bool Demuxer::checkAnnouncement(EntityId const& id, Entity const* parent,
                                Entity const* current) const {
   if (id.isReserved()) refuse(id, "is reserved");
   StreamAdapter const* const adapter = reactor(id);
   if (!adapter && isOwn(id)) {
      if (id < nextId_) return false;
      refuse(id, "is not the peer's to issue");
   }
   Entity const* const holder = adapter ? adapter->vyrNotifierEntity() : nullptr;
   if (!holder || holder == current) return true;

   bool inUse = isUnderRoot(*holder);
   for (Entity const* each = parent; each && !inUse; each = each->vyrRawParent())
      inUse = each == holder;
   if (inUse) refuse(id, "belongs to another entity");
   return true;
}

bool Demuxer::checkEphemeralEntityDeletion(Entity* current, EntityId const& id, bool deleteIt) {
   Ptr<Adapter> const adapter = current ? current->vyrNboAttrLogSa(out_) : nullptr;
   if (!adapter || adapter->realEntityId().isNull() || adapter->entityId() == id) return false;
   if (!deleteIt) return true;

   Ptr<Entity> const parent = current->parent();
   Ptr<Adapter> const applying = parent ? parent->vyrNboAttrLogSa(out_) : nullptr;
   deleteFromParent(*current);
   if (applying) applying->vyr_bitSet().set(Flag::applyingWrite);
   return true;
}

void Demuxer::deleteFromParent(Entity& child) {
   Ptr<Entity> const parent = child.parent();
   if (Ptr<Adapter> const adapter = parent ? parent->vyrNboAttrLogSa(out_) : nullptr) {
      adapter->doDeleteChild(child);
   }
}

FlowIn* Demuxer::findFlowIn(EntityId const& id) const {
   auto const found = flowIns_.find(id);
   return found == flowIns_.end() ? nullptr : found->second.get();
}

Ptr<FlowIn> Demuxer::flowInIs(EntityId const& id) {
   if (FlowIn* const existing = flowIn(id)) return existing;
   return flowIns_.emplace(id, Ptr(new FlowIn)).first->second;
}

std::vector<Ptr<Demuxer>> DemuxerManager::nboDemuxerIterator(StreamAdapter& adapter) const {
   std::vector<Ptr<Demuxer>> found;
   auto const add = [&](StreamAdapter& each) {
      Demuxer* const demuxer = each.streamDemuxer();
      if (demuxer && std::find(found.begin(), found.end(), demuxer) == found.end()) {
         found.emplace_back(demuxer);
      }
      return false;
   };
   add(adapter);
   if (Entity const* const entity = adapter.vyrNotifierEntity()) visitAdaptersUntil(*entity, add);
   return found;
}

}  // namespace NboAttrLog

NboAttrLog::DemuxerManager const& globalNboAttrLogDemuxerManager() {
   static constexpr NboAttrLog::DemuxerManager manager;
   return manager;
}

}  // namespace Vyr
