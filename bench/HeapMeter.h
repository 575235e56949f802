// Measures what a piece of work takes from the heap.
#pragma once

#include <cstddef>

namespace bench {

// Both figures count from the meter's construction, for the whole process.
class HeapMeter {
 public:
   HeapMeter();

   // Calls of operator new.
   double allocations() const;
   // The growth of the heap in use, with the allocator's own overhead.
   double bytes() const;

 private:
   std::size_t allocationsAtStart_;
   std::size_t bytesAtStart_;
};

}  // namespace bench
