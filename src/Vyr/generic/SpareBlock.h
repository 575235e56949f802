// One block of memory that each thread keeps back for the next object of a class. A generic value
// mostly dies before the next is made, and the allocator would be a quarter of its cost.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

#include "Vyr/core/Api.h"

#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(address, size)
#define ASAN_UNPOISON_MEMORY_REGION(address, size)
#endif

namespace Vyr {

template <class T>
class VYR_HIDDEN SpareBlock {
 public:
   // Memory for a T. Throws std::bad_alloc.
   static void* take() {
      if (!slot_.block) return allocate();
      ASAN_UNPOISON_MEMORY_REGION(slot_.block, sizeof(T));
      return std::exchange(slot_.block, nullptr);
   }

   // Takes back what any thread has taken.
   static void give(void* block) noexcept {
      if (slot_.block || !slot_.open) return ::operator delete(block);
      ASAN_POISON_MEMORY_REGION(block, sizeof(T));
      slot_.block = block;
   }

 private:
   // It has no destructor, so it can still be used by those that run after the Keeper's.
   struct Slot {
      void* block;
      bool open;
   };

   // The slot is open from the thread's first allocation until its end.
   struct Keeper {
      Keeper() { slot_.open = true; }
      ~Keeper() {
         slot_.open = false;
         if (slot_.block) ::operator delete(take());
      }
   };

   [[gnu::noinline]] static void* allocate() {
      void* const block = ::operator new(sizeof(T));
      thread_local Keeper const keeper;
      return block;
   }

   [[gnu::tls_model("initial-exec")]] static inline thread_local constinit Slot slot_{};
};

}  // namespace Vyr
