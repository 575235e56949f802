// An inbound flow: what is remembered of one entity between two records, while a string arrives in
// pieces or a collection between its markers.
#pragma once

#include <optional>

#include "Vyr/attrlog/StringPieces.h"

namespace Vyr::NboAttrLog {

class VYR_API FlowIn : public PtrInterface {
 public:
   // The attribute that the flow is about.
   AttributeId aid() const { return aid_; }
   void aidIs(AttributeId id) { aid_ = id; }

   // The end marker has come, and the flow closes once it is handled.
   bool handlingTransaction() const { return handlingTransaction_; }
   void handlingTransactionIs(bool handling) { handlingTransaction_ = handling; }

   // The flow itself is changing its attribute, so the adapter does not send those changes. A link
   // never sets this: it applies each record under Flag::applyingWrite instead.
   bool applying() const { return applying_; }
   void applyingIs(bool applying) { applying_ = applying; }

   std::optional<String8::Iterator>& pendingString() { return pendingString_; }

 private:
   AttributeId aid_ = ReservedAttr::none;
   bool handlingTransaction_ = false;
   bool applying_ = false;
   std::optional<String8::Iterator> pendingString_;
};

template <std::same_as<String8::Iterator> Iterator>
Iterator& vyrFlowInIteratorIs(Ptr<FlowIn> const& flow, AttributeId id, Iterator const& iterator) {
   flow->aidIs(id);
   return flow->pendingString().emplace(iterator);
}

template <std::same_as<String8::Iterator> Iterator>
void vyrFlowInIteratorDel(Ptr<FlowIn> const& flow, AttributeId /*id*/) {
   flow->pendingString().reset();
   flow->aidIs(ReservedAttr::none);
}

// The pending string of this attribute; a new one if there is none, or with `afresh`. If another
// attribute's is pending, that is dropped and AttrLogRecordException thrown.
template <std::same_as<String8::Iterator> Iterator>
Iterator& vyrFlowInIterator(Ptr<FlowIn> const& flow, AttributeId id, bool afresh) {
   if (afresh || !flow->pendingString()) return vyrFlowInIteratorIs(flow, id, Iterator());
   if (flow->aid() == id) return *flow->pendingString();
   vyrFlowInIteratorDel<Iterator>(flow, flow->aid());
   throw AttrLogRecordException("a piece of one string came while another was pending");
}

}  // namespace Vyr::NboAttrLog
