// What the framework does for every entity's state adapter.
#include "Vyr/attrlog/EntityAdapter.h"

namespace Vyr {

void EntityAdapter::onNotificationException(AttributeId /*id*/) {
   // Call this only while the exception is being handled: otherwise std::current_exception is
   // null, and report ignores null.
   if (Ptr<Demuxer> const demuxer = demuxer_.get()) demuxer->report(std::current_exception());
}

void EntityAdapter::onZeroReferences() { streamDemuxerIs(nullptr); }

void EntityAdapter::handleAttrTransaction(AttributeId id, AttrTransactionType type,
                                          unsigned int /*number*/) {
   NboAttrLog::FlowIn* const flow = demuxer_.get() ? demuxer_.get()->flowIn(entityId()) : nullptr;
   // A flow for another attribute, or one with a pending string, stays open even on pendingAbort.
   if (!flow || flow->aid() != id || flow->pendingString()) return;
   if (flow->handlingTransaction() || type == AttrTransactionType::pendingAbort) {
      // Drops the demultiplexer's reference, which may free the flow, so `flow` must not be used
      // afterwards.
      demuxer_.get()->flowInDel(entityId());
   }
}

void EntityAdapter::sendTransactionMarker(AttributeId id, AttrTransactionType type,
                                          unsigned int number) {
   // The header's attribute slot holds the reserved marker, so the id of the attribute concerned
   // follows it in the body.
   writeRecord(requiredOutput(),
               NboAttrLog::MsgHeader::encoded(entityId(), ReservedAttr::transactionMarker), id,
               static_cast<std::uint8_t>(type), number);
}

void EntityAdapter::throwReadOnlyPeer(String8 const& subject, Out const& out) {
   throwInternalException("write-update from readonly proxy: " + subject +
                          " peerName: " + out.peerName());
}

void EntityAdapter::throwMissing(char const* what) const {
   // From requiredOutput, for example, this reads "the state adapter has no output".
   throw AttrLogEntityException(format("the state adapter has no %s", what));
}

}  // namespace Vyr
