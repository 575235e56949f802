// Resolving what an inbound record refers to.
#include "Vyr/attrlog/In.h"

#include "Vyr/attrlog/Demuxer.h"

namespace Vyr {

void NboAttrLog::In::throwBrokenFraming() {
   throw AttrLogFramingException("the peer sent bytes that are not a record");
}

Ptr<Entity> NboAttrLog::In::nextEntity() {
   EntityId const id = nextEntityId();
   if (id.isNull()) return nullptr;
   if (!demuxer_) throw AttrLogEntityException("the input has no demultiplexer");
   return demuxer_->target(id);
}

Ptr<NboAttrLog::Demuxer> demuxFor(Ptr<NboAttrLog::In const> const& in) {
   return in ? in->demuxer() : nullptr;
}

}  // namespace Vyr
