// The anchor of the record that is creating an entity on this thread.
#include "Vyr/attrlog/MsgChannel.h"

namespace Vyr::MsgChannel {
namespace {
thread_local DeserializingEidAnchor const* innermost = nullptr;
}

DeserializingEidAnchor::DeserializingEidAnchor(EntityId const& childId, Entity* parent)
      : childId_(childId), parent_(parent), current_(innermost, this) {}

DeserializingEidAnchor const* DeserializingEidAnchor::current() { return innermost; }

}  // namespace Vyr::MsgChannel
