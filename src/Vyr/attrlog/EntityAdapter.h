// The base of every entity type's state adapter: the questions that its handlers and its reader ask
// of the framework.
#pragma once

#include "Vyr/attrlog/Demuxer.h"
#include "Vyr/attrlog/StreamAdapter.h"

namespace Vyr {

class VYR_API Entity::VyrNboAttrLogSa : public StreamAdapter {
 public:
   // Says for a scope whether the adapter is being flushed.
   class HandlingScheduledFlowOutAnchor {
    public:
      HandlingScheduledFlowOutAnchor(StreamAdapter& adapter, bool flushing)
            : flags_(adapter.vyr_bitSet()), before_(flags_.has(Flag::flushing)) {
         flags_.set(Flag::flushing, flushing);
      }
      HandlingScheduledFlowOutAnchor(HandlingScheduledFlowOutAnchor const&) = delete;
      HandlingScheduledFlowOutAnchor& operator=(HandlingScheduledFlowOutAnchor const&) = delete;
      ~HandlingScheduledFlowOutAnchor() { flags_.set(Flag::flushing, before_); }

    private:
      Vyr_BitSet& flags_;
      bool before_;
   };

   // A handler has thrown, so a change was not sent: the demultiplexer reports that.
   using StreamAdapter::onNotificationException;
   void onNotificationException(AttributeId id) override;
   // The entity is about to die: the demultiplexer lets go of the adapter.
   void onZeroReferences() override;

   Entity const* vyrNotifierEntity() const final {
      return static_cast<Entity const*>(vyrRawNotifier());
   }
   Entity* vyrNotifierEntity() final {
      return const_cast<Entity*>(static_cast<Entity const*>(vyrRawNotifier()));
   }
   // Closes the inbound flow of a transaction that has ended or been aborted.
   void handleAttrTransaction(AttributeId id, AttrTransactionType type,
                              unsigned int number) override;

   // These throw AttrLogEntityException if the adapter has none. It keeps the reference.
   Entity& requiredEntity() {
      if (!vyrNotifierEntity()) [[unlikely]] {
         throwMissing("entity");
      }
      return *vyrNotifierEntity();
   }
   Ptr<Out> const& requiredOutput() const {
      if (!nboAttrLogOut()) throwMissing("output");
      return nboAttrLogOut();
   }
   Demuxer& requiredDemuxer() const {
      if (!demuxer_.get()) throwMissing("demultiplexer");
      return *demuxer_.get();
   }

   // Whether an inbound flow is making the present change of this attribute.
   VYR_INLINE bool handlingFlowInFor(AttributeId id) const {
      NboAttrLog::FlowIn const* const flow =
            demuxer_.get() ? demuxer_.get()->flowIn(entityId()) : nullptr;
      return flow && flow->applying() && flow->aid() == id;
   }

   // The replacement that a record of this connection has under way, or null.
   VYR_INLINE Demuxer::Replacement* replacementUnderWay() const {
      return demuxer_.get() ? demuxer_.get()->replacement() : nullptr;
   }

   // Whether a change may be sent now; if not, a flush is scheduled, and there is a flow-out in
   // which to mark it. Outside a flush nothing overtakes what any adapter of the connection already
   // owes, or a busy entity could keep the buffer full for good. The caller's view of the buffer is
   // not needed.
   VYR_INLINE bool prepareImmediateTransmission(AttributeId id, bool /*bufferIsShort*/) {
      if (vyr_bitSet().has(Flag::flushing)) return true;
      Demuxer const* const demuxer = demuxer_.get();
      if (continueFlowOut() && (!demuxer || demuxer->owesNothing())) [[likely]] {
         return true;
      }
      scheduleFlowOut(id);
      return false;
   }

   // Whether an observer made the entity as it heard the peer delete what stood in its place, and
   // the peer has announced nothing in that place since.
   bool isRemade() const { return remade_; }
   void isRemadeIs(bool remade) { remade_ = remade; }

   // Whether the adapter is exempt from both read-only flags; `convert` makes it so.
   bool convertedToWritable(bool convert) { return writable_ = writable_ || convert; }

   // Whether the peer may not send this record; the check throws InternalException then.
   bool refusesFromPeer(AttributeId id) {
      return vyr_bitSet().has(Flag::peerReadOnly) && !readOnlyRemoteOk(id) &&
             !convertedToWritable(false);
   }
   VYR_INLINE void checkPeerMaySend(AttributeId id) {
      if (refusesFromPeer(id)) [[unlikely]] {
         throwReadOnlyPeer(entityName(), *requiredOutput());
      }
   }
   [[noreturn]] static void throwReadOnlyPeer(String8 const& subject, Out const& out);

   void sendTransactionMarker(AttributeId id, AttrTransactionType type, unsigned int number);

 protected:
   VyrNboAttrLogSa(Vyr_BitSet flags, unsigned value, Ptr<Out> const& out, PtrInterface* owner)
         : StreamAdapter(flags, value, out, owner) {
      vyrAdapterMark(*this);
   }

 private:
   [[noreturn]] void throwMissing(char const* what) const;

   bool writable_ = false;
   bool remade_ = false;
};

using EntityAdapter = Entity::VyrNboAttrLogSa;

// Calls `visitor` with each active adapter of the entity, latest first, until it returns true. The
// visitor must leave the entity's notifiees as they are.
template <class Visitor>
void visitAdaptersUntil(Entity const& entity, Visitor visitor) {
   for (auto* each = entity.notifiees().head(); each; each = entity.notifiees().next(*each)) {
      EntityAdapter* const adapter = Entity::vyrAdapterOf(each->vyrRawReactor());
      if (adapter && visitor(*adapter)) return;
   }
}

}  // namespace Vyr
