// The demultiplexer of one connection: it owns the adapters by their entity ids, says which ids the
// peer may use for what, and decides whose turn it is to flush.
#pragma once

#include <exception>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "Vyr/attrlog/FlowIn.h"
#include "Vyr/attrlog/ReactorTable.h"
#include "Vyr/attrlog/StreamAdapter.h"

namespace Vyr {
namespace NboAttrLog {

class VYR_API Demuxer : public PtrInterface {
 public:
   using Adapter = Entity::VyrNboAttrLogSa;
   using ErrorHandler = std::function<void(Exception const&)>;

   enum class State { fresh = 0, open = 1, closed = 2 };
   // The two ends of a connection issue odd ids from different halves of the range.
   enum class IdRange { low, high };

   // Serves `out` and its reverse log, which it must have. `adapterFlags` go to the adapters that
   // it creates itself. `onError` may be empty.
   Demuxer(Ptr<Out> out, IdRange range, Vyr_BitSet adapterFlags, ErrorHandler onError);
   // Detaches every adapter. The entities stay as they are.
   ~Demuxer() override;

   State state() const { return state_; }
   void stateIs(State state) { state_ = state; }

   // Tells onError, and drops whatever that throws. Running out of memory closes the connection
   // instead: what was lost is unknown, so only a new one can heal the replica.
   void report(std::exception_ptr const& error) noexcept;
   bool ranOutOfMemory() const { return ranOutOfMemory_; }

   std::uint64_t unknownEnums() const { return unknownEnums_; }
   void unknownEnumsInc(unsigned int count) { unknownEnums_ += count; }

   // Adapters and ids.

   // Null for an unknown id. The demultiplexer keeps the reference.
   StreamAdapter* reactor(EntityId const& id) const { return reactors_.find(id); }
   ReactorTable const& reactors() const { return reactors_; }
   // Owns the adapter under this id, and no longer under any other. Whoever had the id loses it.
   void reactorIs(EntityId const& id, StreamAdapter& adapter);
   // Lets go of the adapter and of what it owed, and returns it; null for an unknown id.
   Ptr<StreamAdapter> reactorDel(EntityId const& id) noexcept;
   // The entity's adapter on this connection, found or created. A new one has no id yet.
   Ptr<Adapter> attach(Entity& entity);

   // An id that was never issued before. Throws EntityIdUnavailableException unless open.
   virtual EntityId nextEntityId();
   bool isOwn(EntityId const& id) const;
   // Ids of this end whose adapters have left, oldest first, for the caller to tell the peer.
   std::vector<EntityId> takeRetiredIds() { return std::exchange(retiredIds_, {}); }

   // The tree below a root cannot lose its ids to an announcement.
   void rootIs(StreamAdapter& adapter);
   // Which end published the root that holds the entity.
   enum class Publisher { none, thisEnd, peer };
   Publisher publisherOf(Entity const& entity) const;

   // Sending.

   // Gives the adapter a flow-out, unless it has one.
   void createFlowOut(Ptr<StreamAdapter> const& adapter, ConnectDesc const& description,
                      bool skipFullPass, AttributeId first);
   FlushQueue& flushQueue() { return queue_; }
   bool owesNothing() const { return queue_.empty() && state_ != State::closed; }
   // Flushes adapters in turn until the output is full or none of them can get any further.
   void flush();

   // The entity's adapter. If it has none it is announced, below an ancestor that has one or, with
   // `orphan`, below its topmost ancestor, and owes its whole state; else the result is null. An
   // entity whose destruction has begun is never announced: one below it counts as topmost.
   // Throws AwaitedEntityException for one that is awaited.
   Ptr<Adapter> announce(Entity& entity, bool orphan);
   // Announces the entity without its ancestors, for good: none of them is announced later. Throws
   // AttrLogEntityException if it is above an entity that was.
   Ptr<Adapter> announceAlone(Entity& entity);

   // A root that the peer is to announce, and all that lies below it, is awaited until that root
   // has arrived whole: this end announces none of it, and puts off a reference to what has no id.
   void awaitedRootIs(Entity const& root);
   // Sends again the references that were put off, unless they are still awaited.
   void awaitedRootDel(Entity const& root);
   void putOff(StreamAdapter& adapter, AttributeId reference);

   // Receiving.

   // While this scope lives, records are answered rather than applied.
   ScopedValue<bool> answeringScope() { return {answering_, true}; }
   bool answering() const { return answering_; }

   // The target of a reference. An unknown id throws AttrLogEntityException, except while
   // answering, when it reads as null.
   Ptr<Entity> target(EntityId const& id) const;
   // Throws AttrLogEntityException unless the peer may announce this id, below `parent` and in the
   // place of `current`. Either may be null. False for an id that this end has issued and freed
   // since: the announcement has crossed the gone record, and is to be skipped without a report.
   [[nodiscard]] bool checkAnnouncement(EntityId const& id, Entity const* parent,
                                        Entity const* current) const;
   // Whether `current`, which may be null, is another object than the one announced under `id`.
   // With `deleteIt` it is then deleted, and its parent's adapter is left applying a write.
   bool checkEphemeralEntityDeletion(Entity* current, EntityId const& id, bool deleteIt);
   // Has the parent's adapter, if there is one, delete the child as a write of the peer's.
   void deleteFromParent(Entity& child);

   // The place of a child or an entry that a record replaces, while the deletion with which the
   // replacement begins is applied. The owner's adapter notes there whether this end writes that
   // place meanwhile.
   struct Replacement {
      StreamAdapter const* owner;
      AttributeId attribute;
      void const* key;  // of the collection's key type; null for a child
      bool overwritten = false;
   };
   Replacement* replacement() const { return replacement_; }
   // Points the demultiplexer, which may be null, at a replacement for a scope.
   class ReplacementScope {
    public:
      ReplacementScope(Demuxer* demuxer, Replacement& replacement)
            : demuxer_(demuxer),
              outer_(demuxer ? std::exchange(demuxer->replacement_, &replacement) : nullptr) {}
      ReplacementScope(ReplacementScope const&) = delete;
      ReplacementScope& operator=(ReplacementScope const&) = delete;
      ~ReplacementScope() {
         if (demuxer_) demuxer_->replacement_ = outer_;
      }

    private:
      Demuxer* demuxer_;
      Replacement* outer_;
   };
   // To be called between records: frees what lost its id to the last one, and lets go of what is
   // out of reach now.
   void betweenRecords() {
      if (displaced_) displaced_ = nullptr;
      if (!released_.empty()) letGoOfReleased();
   }

   // The inbound flow of an entity, or null. The demultiplexer keeps the reference.
   FlowIn* flowIn(EntityId const& id) const { return flowIns_.empty() ? nullptr : findFlowIn(id); }
   Ptr<FlowIn> flowInIs(EntityId const& id);
   void flowInDel(EntityId const& id) { flowIns_.erase(id); }

 private:
   FlowIn* findFlowIn(EntityId const& id) const;
   Ptr<StreamAdapter> forget(EntityId const& id) noexcept;
   void letGoOfReleased() noexcept;
   bool flushFront();
   Ptr<Adapter> mount(Entity& child, Adapter& parent);
   Ptr<Adapter> announceOrphan(Entity& entity);
   bool isAboveLoneEntity(Entity const& entity) const;
   bool isAwaited(Entity const& entity) const;
   bool isUnderRoot(Entity const& entity) const;

   State state_ = State::fresh;
   FlushQueue queue_;
   std::map<EntityId, Ptr<FlowIn>> flowIns_;
   ReactorTable reactors_;
   Ptr<Out> out_;
   Vyr_BitSet adapterFlags_;
   ErrorHandler onError_;
   EntityId nextId_;
   std::vector<EntityId> retiredIds_;
   std::vector<Ptr<Entity const>> loneEntities_;
   std::vector<Ptr<Entity const>> awaitedRoots_;
   std::set<std::pair<EntityId, AttributeId>> putOff_;
   Ptr<StreamAdapter> displaced_;
   // What the demultiplexer's adapters held for the peer until it let go of them. Between records,
   // before a flush, and at the end, each lets go of its references if it is out of reach.
   std::vector<Ptr<Entity>> released_;
   Replacement* replacement_ = nullptr;
   std::uint64_t unknownEnums_ = 0;
   bool answering_ = false;
   bool ranOutOfMemory_ = false;
};

// The demultiplexers of the process.
class VYR_API DemuxerManager {
 public:
   // That of `adapter`, and those of its entity's other adapters. No other can hold the entity, and
   // any other may be running on another thread.
   std::vector<Ptr<Demuxer>> nboDemuxerIterator(StreamAdapter& adapter) const;
};

}  // namespace NboAttrLog

VYR_API NboAttrLog::DemuxerManager const& globalNboAttrLogDemuxerManager();

}  // namespace Vyr
