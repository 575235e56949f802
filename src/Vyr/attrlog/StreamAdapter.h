// The framework's half of an adapter, which ties one object to one attribute-log output: its id
// there, its flow-out, and its place in the queue of flushes.
#pragma once

#include "Vyr/attrlog/FlowOut.h"
#include "Vyr/attrlog/FlushQueue.h"
#include "Vyr/attrlog/MsgChannel.h"
#include "Vyr/core/Entity.h"

namespace Vyr {

// Once it has an id, its demultiplexer owns it. It holds its output, and its entity unless it is
// weak.
class VYR_API StreamAdapter : public PtrInterface::NotifieeConst {
 public:
   enum class SyncMode : std::uint32_t {
      none = 0,
      synced = 1,   // the first copy is whole
      syncing = 2,  // the first copy is under way
   };
   enum class AttrTransactionType : std::uint8_t { begin = 0, pendingAbort = 1, end = 2 };
   // A link has no options to pass.
   enum class DeserializationOptions : std::uint32_t { none = 0 };

   using Out = NboAttrLog::Out;
   using In = NboAttrLog::In;
   using Demuxer = NboAttrLog::Demuxer;

   // What creators pass as the constructor's `value`. An adapter speaks one version of the records
   // and takes any value, so the number only says which version its creator had in mind.
   static constexpr unsigned formatVersion = 1;

   // Throws RangeException for a number that is no mode.
   static SyncMode SyncModeInstance(unsigned int number);

   ~StreamAdapter() override;
   bool isStreamAdapter() const override { return true; }

   // Runs after the sync mode has changed.
   virtual void handleSyncMode() {}
   // Sends what is owed from attribute `start` on, for as long as the output takes it. Returns the
   // id to resume at, or 0 when it has finished.
   virtual AttributeId handleAttrFlowOut(AttributeId /*start*/) { return 0; }
   // Gives up the interrupted pass of that flow-out.
   virtual void freeResyncState(Ptr<NboAttrLog::FlowOut> const& /*flowOut*/) {}
   // On the sending side: takes an id and enters the demultiplexer. Throws
   // EntityIdUnavailableException unless there is an open one.
   virtual void vyrOnInit();
   // Announces the entity's children and entries now, without waiting for a flush.
   virtual void vyrInstantiateSerialize() {}
   // Null without one.
   virtual Demuxer const* streamDemuxer() const;
   virtual Demuxer* streamDemuxer();
   virtual Entity const* vyrNotifierEntity() const = 0;
   virtual Entity* vyrNotifierEntity() = 0;
   // Has the peer create the entity, then owes its whole state.
   virtual void doSerializeOrphan() = 0;
   // Reads the body of one record. With a null `in` it is read from the reverse log and applied;
   // otherwise it is read from `in` and answered with the entity's present state.
   virtual void handleAttrDeserialization(AttributeId id, DeserializationOptions options,
                                          unsigned int size, Ptr<In> const& in) = 0;
   virtual void handleAttrTransaction(AttributeId id, AttrTransactionType type,
                                      unsigned int number) = 0;
   // The id that vyrOnInit() takes.
   virtual EntityId doAssignEntityId();
   // A new flow-out that owes the attributes from `first` on. The adapter does not keep it.
   virtual Ptr<NboAttrLog::FlowOut> flowOutIs(Ptr<Out> const& out, ConnectDesc const& description,
                                              bool skipFullPass, AttributeId first) = 0;
   // The id if the demultiplexer knows the adapter under it, else null.
   virtual EntityId realEntityId() const;
   // Acts as if the attribute had just changed. For a collection, `key` points at the key.
   virtual void doNotification(AttributeId id, void* key) = 0;
   // Throws InternalException if the adapter and its demultiplexer disagree.
   virtual void audit() const;
   // The demultiplexer says whether it knows the adapter.
   virtual void entityIdInitializedIs(bool initialized);
   virtual void syncModeIs(SyncMode mode);
   // Throws InternalException while the demultiplexer knows the adapter under another id.
   virtual void entityIdIs(EntityId const& id);
   virtual void streamDemuxerIs(Ptr<Demuxer> const& demuxer);
   // An adapter streams every attribute: setting a filter throws InternalException.
   virtual void filterDel() { filterIs(nullptr); }
   virtual void filterIs(Ptr<PtrInterface> const& filter) { setFilter(filter); }
   virtual void msgChannelIs(Ptr<MsgChannel::Constrainer::VyrEntry> const& entry);
   // Mutes the adapter, or lets it speak again.
   virtual void notificationDisabledDueToMsgChannelIs(bool disabled);
   // With null the adapter leaves its output for good; with its own output it owes everything
   // again. Its children's adapters leave either way. Throws InternalException for another output.
   virtual void doRemountSelf(Ptr<Out> const& out);
   virtual void setFilter(Ptr<PtrInterface> const& filter);
   // Deletes a child or an entry of the entity as a write of the peer's, which is not sent back.
   virtual void doDeleteChild(Entity& child) = 0;

   // Null for an adapter that has none.
   Ptr<Out> const& nboAttrLogOut() const { return out_; }
   Ptr<NboAttrLog::FlowOut> const& flowOut() const { return flowOut_; }
   Ptr<MsgChannel::Constrainer::VyrEntry> const& msgChannel() const { return msgChannel_; }
   EntityId entityId() const { return entityId_; }
   SyncMode syncMode() const { return syncMode_; }
   // Whether the id holds on every message channel of the connection.
   bool hasUnifiedEntityId() const { return hasUnifiedEntityId_; }
   void hasUnifiedEntityIdIs(bool unified) { hasUnifiedEntityId_ = unified; }

   // Whether a flush may go on.
   bool continueFlowOut() const { return out_ && out_->hasSufficientBuffer(); }
   // Owes the entity's whole state, in a fresh flow-out. Nothing is sent before the next flush, so
   // this never recurses.
   void doThis();
   // Makes sure that there is a flow-out in which to mark the attribute, and that a flush will
   // come.
   void scheduleFlowOut(AttributeId id);
   // Has the flush run once more from the start when it has finished, for what the present one has
   // left behind it.
   void scheduleFlowOutAgain();

   // On the binding side: takes the id that the peer announced, and enters the demultiplexer. With
   // `holdEntity`, an entity of the peer's stays alive until the peer says that it is gone.
   void doEntityIdIs(EntityId const& id, Ptr<Demuxer> const& demuxer, bool holdEntity);
   // Whether it holds its entity for the peer; it lets go when its demultiplexer does of it.
   bool holdsEntityForPeer() const { return heldForPeer_ != nullptr; }
   // Whether the entity is a root on this output, as published by either end.
   bool isRoot() const { return isRoot_; }
   // Completes the adapter of a child that this one has just announced.
   void doFixChildFlags(Ptr<StreamAdapter> const& child);

   // Whether a read-only peer may send this record all the same.
   bool readOnlyRemoteOk(AttributeId id) const { return id == ReservedAttr::resend; }
   // Throws ReadOnlyException. `attr` may be null.
   [[noreturn]] void doThrowReadOnly(Ptr<VyrAttr const> const& attr) const;
   // For a record that the type does not read: throws AttrLogRecordException.
   [[noreturn]] void doBaseVyrNboAttrLogSaMsg(AttributeId id, DeserializationOptions options,
                                              unsigned int size, Ptr<In> const& in) const;

 protected:
   // `out` and `owner`, a message-channel entry, may be null.
   StreamAdapter(Vyr_BitSet flags, unsigned value, Ptr<Out> const& out, PtrInterface* owner);

   // For messages: the entity's full name, or the start of a very long one.
   String8 entityName() const;

   WeakPtr<Demuxer> demuxer_;

 private:
   friend class NboAttrLog::Demuxer;
   friend class NboAttrLog::FlushQueue;

   void resumeFlowOut();

   EntityId entityId_;

   Ptr<Out> out_;
   Ptr<NboAttrLog::FlowOut> flowOut_;
   NboAttrLog::FlushQueue::Place place_;
   Ptr<MsgChannel::Constrainer::VyrEntry> msgChannel_;
   Ptr<Entity> heldForPeer_;
   SyncMode syncMode_ = SyncMode::none;
   bool entityIdInitialized_ = false;
   bool hasUnifiedEntityId_ = false;
   bool isRoot_ = false;
};

}  // namespace Vyr
