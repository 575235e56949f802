// Resolving what an inbound record refers to.
#include "Vyr/attrlog/In.h"

#include "Vyr/attrlog/Demuxer.h"
#include "Vyr/introspection/VyrType.h"

namespace Vyr {

void NboAttrLog::In::throwBrokenFraming() {
   throw AttrLogFramingException("the peer sent bytes that are not a record");
}

void NboAttrLog::In::throwWrongType(char const* attribute, VyrType const& expected,
                                    Entity const& found) {
   // A view need not end in a null character, so the format takes each name with its length.
   std::string_view const want = expected.fullName().view();
   std::string_view const got = found.fwkType()->fullName().view();
   throw AttrLogEntityException(format("the target of %s is of type %.*s, not %.*s", attribute,
                                       static_cast<int>(got.size()), got.data(),
                                       static_cast<int>(want.size()), want.data()));
}

// Drops an oversized record without throwing, so that the records behind it can still be read. If
// it takes 1000 bytes with its framing and 300 have arrived, those 300 go now, skipIs() is given
// the other 700 and the result is false.
bool NboAttrLog::In::refuseRecord(std::size_t length, MsgHeader& header) {
   std::size_t const recordBytes = framingBytes + length;
   auto const available = static_cast<std::size_t>(received_ - unread_);
   std::size_t const dropped = std::min(recordBytes, available);
   position_ = limit_ = unread_ = unread_ + dropped;
   skipIs(recordBytes - dropped);
   if (demuxer_) {
      demuxer_->report(std::make_exception_ptr(AttrLogRecordException(
            format("a record of %zu bytes is longer than the peer may send", length))));
   }
   // Once the whole record is gone, the next one is tried at once and its fields replace those in
   // header.
   return skipping_ == 0 && nextRecord(header);
}

Ptr<Entity> NboAttrLog::In::nextEntity() {
   EntityId const id = nextEntityId();
   // The null id needs no demultiplexer, so it is settled before that check.
   if (id.isNull()) return nullptr;
   if (!demuxer_) throw AttrLogEntityException("the input has no demultiplexer");
   return demuxer_->target(id);
}

Ptr<NboAttrLog::Demuxer> demuxFor(Ptr<NboAttrLog::In const> const& in) {
   return in ? in->demuxer() : nullptr;
}

}  // namespace Vyr
