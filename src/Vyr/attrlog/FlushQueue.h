// The adapters that owe their output something, first in, first out.
//
// A flush that stops goes to the back and later resumes where it stopped; if something was deferred
// behind that point, it runs once more from the start when it has finished. Resuming at the lowest
// dirty id instead would let one busy attribute starve the rest.
#pragma once

#include <cstddef>

#include "Vyr/core/Api.h"
#include "Vyr/core/AttributeId.h"
#include "Vyr/core/Flags.h"

namespace Vyr {

class StreamAdapter;

namespace NboAttrLog {

// It links the adapters through a member of theirs, so it neither allocates nor counts them.
class VYR_API FlushQueue {
 public:
   struct Place {
      StreamAdapter* previous = nullptr;
      StreamAdapter* next = nullptr;
      AttributeId resumeAt = 0;
      bool isQueued = false;
      bool runsAgain = false;
      bool inFirstCopy = false;
   };

   bool empty() const { return size_ == 0; }
   std::size_t size() const { return size_; }
   StreamAdapter* front() const { return front_; }

   void owe(StreamAdapter& adapter, AttributeId id) noexcept;
   // Owes something behind the place where its flush stands, whatever the attribute.
   void oweBehind(StreamAdapter& adapter) noexcept;
   void oweEverything(StreamAdapter& adapter) noexcept;
   void remove(StreamAdapter& adapter) noexcept;
   // Sends it to the back as it is.
   void passOver(StreamAdapter& adapter) noexcept;
   // Takes the result of the adapter's flush: the id to resume at, or 0 if it has finished.
   void flushed(StreamAdapter& adapter, AttributeId resumeAt) noexcept;

   // An adapter that comes to owe everything while this scope lives is part of a first copy, until
   // it has finished one flush.
   ScopedValue<bool> firstCopyScope(bool copying) { return {copying_, copying}; }
   bool firstCopyUnderWay() const { return unfinishedCopies_ != 0; }

 private:
   void link(StreamAdapter& adapter) noexcept;
   void unlink(StreamAdapter& adapter) noexcept;

   std::size_t size_ = 0;
   StreamAdapter* front_ = nullptr;
   StreamAdapter* back_ = nullptr;
   std::size_t unfinishedCopies_ = 0;
   bool copying_ = false;
};

}  // namespace NboAttrLog
}  // namespace Vyr
