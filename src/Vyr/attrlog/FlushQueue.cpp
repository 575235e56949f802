// The order of flushes.
#include "Vyr/attrlog/FlushQueue.h"

#include "Vyr/attrlog/StreamAdapter.h"

namespace Vyr::NboAttrLog {

// An adapter that is already queued keeps its place. Flag::backlog is set and cleared together
// with isQueued.
void FlushQueue::link(StreamAdapter& adapter) noexcept {
   Place& place = adapter.place_;
   if (std::exchange(place.isQueued, true)) return;
   place.previous = back_;
   place.next = nullptr;
   (back_ ? back_->place_.next : front_) = &adapter;
   back_ = &adapter;
   ++size_;
   adapter.vyr_bitSet().set(Flag::backlog);
}

void FlushQueue::unlink(StreamAdapter& adapter) noexcept {
   Place& place = adapter.place_;
   if (!std::exchange(place.isQueued, false)) return;
   (place.previous ? place.previous->place_.next : front_) = place.next;
   (place.next ? place.next->place_.previous : back_) = place.previous;
   --size_;
   adapter.vyr_bitSet().clear(Flag::backlog);
}

// With resumeAt at 40, a change to attribute 12 asks for another run, while 40 or 55 still lies
// ahead of the resumed flush.
void FlushQueue::owe(StreamAdapter& adapter, AttributeId id) noexcept {
   link(adapter);
   if (id < adapter.place_.resumeAt) adapter.place_.runsAgain = true;
}

void FlushQueue::oweBehind(StreamAdapter& adapter) noexcept {
   link(adapter);
   adapter.place_.runsAgain = true;
}

void FlushQueue::oweEverything(StreamAdapter& adapter) noexcept {
   link(adapter);
   Place& place = adapter.place_;
   place.resumeAt = 0;
   // Starting again at 0 covers whatever an extra run would have sent.
   place.runsAgain = false;
   if (copying_ && !std::exchange(place.inFirstCopy, true)) ++unfinishedCopies_;
}

void FlushQueue::remove(StreamAdapter& adapter) noexcept {
   unlink(adapter);
   if (adapter.place_.inFirstCopy) --unfinishedCopies_;
   adapter.place_ = {};
}

// resumeAt, runsAgain and inFirstCopy survive the move, because linking touches only the
// neighbours and isQueued.
void FlushQueue::passOver(StreamAdapter& adapter) noexcept {
   unlink(adapter);
   link(adapter);
}

void FlushQueue::flushed(StreamAdapter& adapter, AttributeId resumeAt) noexcept {
   if (resumeAt != 0) {
      passOver(adapter);
      adapter.place_.resumeAt = resumeAt;
      return;
   }
   // Read first, because remove() resets the place. The extra run then starts at 0 and no longer
   // counts as part of a first copy.
   bool const runsAgain = adapter.place_.runsAgain;
   remove(adapter);
   if (runsAgain) link(adapter);
}

}  // namespace Vyr::NboAttrLog
