// An adapter's dealings with its demultiplexer.
#include "Vyr/attrlog/StreamAdapter.h"

#include "Vyr/attrlog/EntityAdapter.h"
#include "Vyr/introspection/VyrAttr.h"

namespace Vyr {

using NboAttrLog::FlowOut;

StreamAdapter::StreamAdapter(Vyr_BitSet flags, unsigned /*value*/, Ptr<Out> const& out,
                             PtrInterface* owner)
      : out_(out), msgChannel_(dynamic_cast<MsgChannel::Constrainer::VyrEntry*>(owner)) {
   vyr_bitSet() = flags.with(Flag::streaming).without(Flag::backlog);
   if (out && out->reverseLog()) demuxer_ = out->reverseLog()->demuxer();
}

StreamAdapter::~StreamAdapter() {
   if (place_.isQueued) demuxer_.get()->flushQueue().remove(*this);
}

StreamAdapter::SyncMode StreamAdapter::SyncModeInstance(unsigned int number) {
   if (number > static_cast<unsigned>(SyncMode::syncing)) {
      throwRangeException(format("unknown SyncMode %u", number));
   }
   return static_cast<SyncMode>(number);
}

void StreamAdapter::syncModeIs(SyncMode mode) {
   if (std::exchange(syncMode_, mode) != mode) handleSyncMode();
}

NboAttrLog::Demuxer const* StreamAdapter::streamDemuxer() const { return demuxer_.get(); }
NboAttrLog::Demuxer* StreamAdapter::streamDemuxer() { return demuxer_.get(); }

void StreamAdapter::streamDemuxerIs(Ptr<Demuxer> const& demuxer) {
   Demuxer* const old = demuxer_.get();
   if (demuxer == old) return;
   Borrowed const self(this);
   if (old && entityIdInitialized_) old->reactorDel(entityId_);
   if (old) old->flushQueue().remove(*this);
   demuxer_ = demuxer.get();
   resumeFlowOut();
}

// What was deferred while the adapter could not be flushed is still owed.
void StreamAdapter::resumeFlowOut() {
   if (demuxer_.get() && flowOut_ && flowOut_->hasDirtyAttributes()) {
      demuxer_.get()->flushQueue().owe(*this, FlowOut::owesEverything);
   }
}

// Ids.

EntityId StreamAdapter::doAssignEntityId() {
   if (!demuxer_.get()) throw EntityIdUnavailableException(entityName() + " has no connection");
   return demuxer_.get()->nextEntityId();
}

void StreamAdapter::vyrOnInit() {
   if (entityIdInitialized_) return;
   EntityId const id = doAssignEntityId();
   demuxer_.get()->reactorIs(id, *this);
}

void StreamAdapter::doEntityIdIs(EntityId const& id, Ptr<Demuxer> const& demuxer, bool holdEntity) {
   if (!demuxer) throw AttrLogEntityException(entityName() + " has no connection to be bound on");
   streamDemuxerIs(demuxer);
   demuxer->reactorIs(id, *this);
   heldForPeer_ = holdEntity && !demuxer->isOwn(id) ? vyrNotifierEntity() : nullptr;
   if (heldForPeer_) heldForPeer_->vyrIsReplicaIs(true);
   vyr_bitSet().set(Flag::backlog, place_.isQueued);
}

void StreamAdapter::entityIdIs(EntityId const& id) {
   if (entityIdInitialized_ && id != entityId_) {
      throwInternalException(entityName() + " already has an entity id");
   }
   entityId_ = id;
}

void StreamAdapter::entityIdInitializedIs(bool initialized) { entityIdInitialized_ = initialized; }
EntityId StreamAdapter::realEntityId() const {
   return entityIdInitialized_ ? entityId_ : EntityId();
}

void StreamAdapter::audit() const {
   Demuxer const* const demuxer = demuxer_.get();
   if (entityIdInitialized_ != (demuxer && demuxer->reactor(entityId_) == this)) {
      throwInternalException(entityName() + " is not where its entity id says");
   }
}

// What is owed.

void StreamAdapter::doThis() {
   Borrowed const self(this);  // it may be under construction
   Ptr<FlowOut> const fresh = flowOutIs(out_, ConnectDesc(), false, FlowOut::owesEverything);
   if (flowOut_) {
      for (AttributeId const id : flowOut_->pendingAbort()) fresh->pendingAbortIs(id);
      if (flowOut_->bookmark()) fresh->pendingAbortIs(flowOut_->attrId());
      freeResyncState(flowOut_);
   }
   flowOut_ = fresh;
   if (demuxer_.get()) demuxer_.get()->flushQueue().oweEverything(*this);
}

void StreamAdapter::scheduleFlowOut(AttributeId id) {
   Demuxer* const demuxer = demuxer_.get();
   if (!flowOut_) {
      Borrowed const self(this);  // it may be under construction
      if (demuxer) {
         demuxer->createFlowOut(this, ConnectDesc(), false, FlowOut::owesNothing);
      } else {
         flowOut_ = flowOutIs(out_, ConnectDesc(), false, FlowOut::owesNothing);
      }
      flowOut_->attrIdIs(id);
   }
   if (demuxer) demuxer->flushQueue().owe(*this, id);
}

void StreamAdapter::scheduleFlowOutAgain() {
   if (Demuxer* const demuxer = demuxer_.get()) demuxer->flushQueue().oweBehind(*this);
}

// A child that is announced in answer to the peer needs its state sent: the peer has lost it.
void StreamAdapter::doFixChildFlags(Ptr<StreamAdapter> const& child) {
   child->vyr_bitSet().set(Flag::flowOutOnDemand, vyr_bitSet().has(Flag::flowOutOnDemand));
   child->vyr_bitSet().set(Flag::backlog, child->place_.isQueued);
   if (vyr_bitSet().has(Flag::flushing)) return;
   if (demuxer_.get() && demuxer_.get()->answering()) child->doThis();
}

// A derived class detaches its children's adapters first: it finds them by the output.
void StreamAdapter::doRemountSelf(Ptr<Out> const& out) {
   if (!out) {
      hasNotificationActiveIs(false);
      streamDemuxerIs(nullptr);
      out_ = nullptr;  // so that no handler writes under the id that it has given up
   } else if (out == out_) {
      doThis();
   } else {
      throwInternalException(entityName() + " cannot move to another output");
   }
}

void StreamAdapter::msgChannelIs(Ptr<MsgChannel::Constrainer::VyrEntry> const& entry) {
   msgChannel_ = entry;
}

void StreamAdapter::notificationDisabledDueToMsgChannelIs(bool disabled) {
   vyr_bitSet().set(Flag::muted, disabled);
   if (!disabled) resumeFlowOut();
}

// Refusals.

// A message for each refused record must cost no more than the record, whatever the name.
String8 StreamAdapter::entityName() const {
   constexpr std::size_t quoted = 200;
   Entity const* const entity = vyrNotifierEntity();
   if (!entity) return "an adapter without entity";
   String8 name = entity->fullName();
   if (name.size() <= quoted) return name;
   return String8(name.view().substr(0, quoted)) + "...";
}

void StreamAdapter::setFilter(Ptr<PtrInterface> const& filter) {
   if (filter) throwInternalException("an adapter cannot be filtered");
}

void StreamAdapter::doThrowReadOnly(Ptr<VyrAttr const> const& attr) const {
   throw ReadOnlyException("change not sent by a read-only end: " +
                           (attr ? attr->name() : Name("an attribute")) + " of " + entityName());
}

void StreamAdapter::doBaseVyrNboAttrLogSaMsg(AttributeId id, DeserializationOptions /*options*/,
                                             unsigned int /*size*/, Ptr<In> const& /*in*/) const {
   throw AttrLogRecordException(format("unknown attribute %d of ", id) + entityName());
}

}  // namespace Vyr
