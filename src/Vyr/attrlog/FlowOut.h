// A flow-out: what one adapter still owes its output. Each type of adapter adds its dirty marks.
#pragma once

#include <memory>
#include <vector>

#include "Vyr/attrlog/Out.h"

namespace Vyr {

class StreamAdapter;

// Where an entity is mounted at either end. A link mounts by entity id and leaves both empty.
struct VYR_API ConnectDesc {
   EntityUriPath localPath;
   EntityUriPath remotePath;
};

namespace NboAttrLog {

class VYR_API FlowOut : public PtrInterface {
 public:
   enum class DataBit : std::uint8_t {
      skipFullPass = 0x4,  // of a collection, only the dirty keys are owed
      retry = 0x10,        // the flush must stop, and come back to the same attribute
   };

   // The two extremes of the first attribute id that is owed.
   static constexpr AttributeId owesEverything = 0;
   static constexpr AttributeId owesNothing = 0x7fffffff;

   // The adapter owns the flow-out, which needs no way back to it or to its output.
   FlowOut(Ptr<Out> const& /*out*/, Ptr<StreamAdapter> const& /*adapter*/,
           ConnectDesc const& /*description*/, bool skipFullPass, AttributeId /*first*/) {
      dataBits_.set(DataBit::skipFullPass, skipFullPass);
   }

   virtual bool hasDirtyAttributes() const { return !pendingAborts_.empty(); }

   // The attribute at which the flush stands.
   AttributeId attrId() const { return attrId_; }
   void attrIdIs(AttributeId id) { attrId_ = id; }

   Flags<DataBit> vyrDataBits() const { return dataBits_; }
   void vyrDataBitsIs(Flags<DataBit> bits) { dataBits_ = bits; }
   bool mustRetry() const { return dataBits_.has(DataBit::retry); }

   // The collections whose begin marker has gone out, but whose pass will never be finished.
   std::vector<AttributeId> const& pendingAbort() const { return pendingAborts_; }
   void pendingAbortIs(AttributeId id) {
      pendingAbortDel(id);
      pendingAborts_.push_back(id);
   }
   void pendingAbortDel(AttributeId id) { std::erase(pendingAborts_, id); }

   // The key at which an interrupted pass resumes, or null. The flow-out owns it, and throws
   // InternalException if it is given a second one.
   void* bookmark() const { return bookmark_.get(); }
   void bookmarkIs(std::nullptr_t) { bookmark_.reset(); }
   template <class Key>
   void bookmarkIs(Key* key) {
      Bookmark owned(key, [](void* untyped) { delete static_cast<Key*>(untyped); });
      if (bookmark_) throwInternalException("!rsc->bookmark()");
      bookmark_ = std::move(owned);
   }

 private:
   using Bookmark = std::unique_ptr<void, void (*)(void*)>;

   AttributeId attrId_ = ReservedAttr::none;
   Bookmark bookmark_{nullptr, nullptr};
   std::vector<AttributeId> pendingAborts_;
   Flags<DataBit> dataBits_;
};

// Takes the bookmark back; without one, the default key.
template <class Key>
Key vyrFlowOutBookmarkDeq(Ptr<FlowOut> const& flowOut) {
   Key key = flowOut->bookmark() ? *static_cast<Key*>(flowOut->bookmark()) : Key();
   flowOut->bookmarkIs(nullptr);
   return key;
}

}  // namespace NboAttrLog
}  // namespace Vyr
