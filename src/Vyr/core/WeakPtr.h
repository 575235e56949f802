// A pointer that holds no reference and reads null once its target is gone.
#pragma once

#include "Vyr/core/PtrInterface.h"

namespace Vyr {

// The weak pointers to one object form a chain that starts at the object. They allocate nothing,
// and belong to the thread that uses the object.
class VYR_API WeakLink {
 public:
   WeakLink() = default;
   WeakLink(WeakLink const&) = delete;
   WeakLink& operator=(WeakLink const&) = delete;
   ~WeakLink() { unlink(); }

   PtrInterface const* target() const { return target_; }
   void targetIs(PtrInterface const* target) noexcept {
      unlink();
      target_ = target;
      if (!target) return;
      toThis_ = &target->weakLinks_;
      next_ = *toThis_;
      if (next_) next_->toThis_ = &next_;
      *toThis_ = this;
   }

 private:
   void unlink() noexcept {
      if (!target_) return;
      *toThis_ = next_;
      if (next_) next_->toThis_ = toThis_;
   }

   PtrInterface const* target_ = nullptr;
   WeakLink* next_ = nullptr;
   WeakLink** toThis_ = nullptr;
};

template <class T>
class VYR_API WeakPtr {
 public:
   WeakPtr& operator=(T* target) noexcept {
      link_.targetIs(target);
      return *this;
   }

   T* get() const { return static_cast<T*>(const_cast<PtrInterface*>(link_.target())); }

 private:
   WeakLink link_;
};

}  // namespace Vyr
