// Counted pointers.
//
//    Vyr::Ptr<Watcher> watcher(new Watcher);
//    if (auto phy = Vyr::dynamicCast<PhyBcm>(entity)) ...
#pragma once

#include <compare>
#include <concepts>
#include <cstddef>
#include <utility>

#include "Vyr/core/PtrInterface.h"

namespace Vyr {

[[noreturn]] VYR_API void throwNullValidPtr();

// Owns one reference to an object, or is null.
template <class T>
class VYR_API Ptr {
 public:
   Ptr() = default;
   Ptr(std::nullptr_t) {}
   Ptr(T* object) : object_(object) {
      if (object_) object_->newRef();
   }
   Ptr(Ptr const& other) : Ptr(other.object_) {}
   Ptr(Ptr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
   template <class U>
   requires std::convertible_to<U*, T*> Ptr(Ptr<U> const& other) : Ptr(other.get()) {}
   template <class U>
   requires std::convertible_to<U*, T*> Ptr(Ptr<U>&& other)
   noexcept : object_(std::exchange(other.object_, nullptr)) {}
   ~Ptr() {
      if (object_) object_->deleteRef();
   }

   // The old object is released last, so its destructor sees the new value.
   Ptr& operator=(Ptr other) noexcept {
      std::swap(object_, other.object_);
      return *this;
   }

   T* get() const { return object_; }
   T& operator*() const { return *object_; }
   T* operator->() const { return object_; }
   explicit operator bool() const { return object_ != nullptr; }

   template <class U>
   bool operator==(Ptr<U> const& other) const {
      return object_ == other.get();
   }
   template <class U>
   bool operator==(U* other) const {
      return object_ == other;
   }
   bool operator==(std::nullptr_t) const { return object_ == nullptr; }
   template <class U>
   std::strong_ordering operator<=>(Ptr<U> const& other) const {
      return std::compare_three_way()(object_, other.get());
   }

 private:
   template <class U>
   friend class Ptr;

   T* object_ = nullptr;
};

// A Ptr that is never made null: it throws RangeException instead.
template <class T>
class VYR_API ValidPtr : public Ptr<T> {
 public:
   template <std::convertible_to<Ptr<T>> Source>
   ValidPtr(Source source) : Ptr<T>(std::move(source)) {
      if (!this->get()) throwNullValidPtr();
   }
};

// Null unless the object is a T.
template <class T, class U>
auto dynamicCast(Ptr<U> const& pointer) {
   using Target = std::conditional_t<std::is_const_v<U>, T const, T>;
   return Ptr<Target>(dynamic_cast<Target*>(pointer.get()));
}

// Keeps an object alive for a scope without ever becoming its first owner. A constructor that
// lends counted pointers to `this` does so under one:
//
//    Vyr::Borrowed const self(this);
template <class T>
class VYR_API Borrowed {
 public:
   VYR_INLINE explicit Borrowed(T* object)
         : object_(object), owned_(object && object->newRef() > 1) {}
   Borrowed(Borrowed const&) = delete;
   Borrowed& operator=(Borrowed const&) = delete;
   VYR_INLINE ~Borrowed() {
      if (object_ && object_->dropRef() == 0) [[unlikely]] {
         if (owned_) static_cast<PtrInterface const*>(object_)->handleZeroRef();
      }
   }

   T* get() const { return object_; }
   T* operator->() const { return object_; }
   // Whether everyone who owned the object has let go of it since. Not for null.
   bool abandoned() const { return object_->references() == 1 && owned_; }

 private:
   T* object_;
   bool owned_;
};

}  // namespace Vyr
