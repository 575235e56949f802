// The heap meter, and the operator new that counts for it.
#include "HeapMeter.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace {

// Never reset. Each meter subtracts the count it started with, so meters may overlap.
std::size_t allocationCount = 0;

std::size_t bytesInUse() {
   auto const heap = mallinfo2();
   // The allocator maps large blocks separately and leaves them out of `uordblks`, so `hblkhd` is
   // added.
   return heap.uordblks + heap.hblkhd;
}

}  // namespace

void* operator new(std::size_t size) {
   ++allocationCount;
   if (void* const memory = std::malloc(size)) return memory;
   throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t /*size*/) noexcept { std::free(memory); }

namespace bench {

HeapMeter::HeapMeter() : allocationsAtStart_(allocationCount), bytesAtStart_(bytesInUse()) {}

double HeapMeter::allocations() const {
   return static_cast<double>(allocationCount - allocationsAtStart_);
}

double HeapMeter::bytes() const {
   // Converted before subtracting: if the heap has shrunk, the unsigned difference would wrap
   // instead of going negative.
   return static_cast<double>(bytesInUse()) - static_cast<double>(bytesAtStart_);
}

}  // namespace bench
