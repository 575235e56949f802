// Message channels: groups of adapters that share one entry, by which their creator can tell how
// far the group has got. A link uses none.
#pragma once

#include "Vyr/attrlog/Record.h"
#include "Vyr/core/Entity.h"

namespace Vyr::MsgChannel {

enum class Mode {
   idle = 0,
   updated = 1,      // a string, a reference, a child or an entry has arrived
   syncChanged = 3,  // a sync-mode record has arrived
};

struct Constrainer {
   // The `owner` of an adapter. Its children inherit it.
   class VYR_API VyrEntry : public PtrInterface {
    public:
      Mode mode() const { return mode_; }
      void modeIs(Mode mode) { mode_ = mode; }

    private:
      Mode mode_ = Mode::idle;
   };
};

// Lives while a record creates a child or an entry, so that a hook can ask whose doing that is.
class VYR_API DeserializingEidAnchor {
 public:
   DeserializingEidAnchor(EntityId const& childId, Entity* parent);

   // The innermost on this thread, or null.
   static DeserializingEidAnchor const* current();

   EntityId childId() const { return childId_; }
   Entity* parent() const { return parent_; }

 private:
   EntityId childId_;
   Entity* parent_;
   ScopedValue<DeserializingEidAnchor const*> current_;
};

}  // namespace Vyr::MsgChannel
