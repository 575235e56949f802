// Payload sections, and the end of a record that cannot be sent.
#include "Vyr/attrlog/Out.h"

namespace Vyr::NboAttrLog {

void Out::currentPayloadSectionIs(PayloadSection section) {
   if (section_ != noSection) endSection();
   write(static_cast<std::uint8_t>(section));
   extend(lengthBytes);
   section_ = draft().size();
}

void Out::endSection() {
   std::byte* at = &draft()[section_ - lengthBytes];
   store(at, static_cast<std::uint32_t>(draft().size() - section_));
   section_ = noSection;
}

void Out::throwBadRecord() {
   discardDraft();
   throw AttrLogRecordException("the record has no header, or is too long");
}

}  // namespace Vyr::NboAttrLog
