// The base of every counted object. Such an object is made with `new` and owned through Vyr::Ptr.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Vyr/core/Api.h"

namespace Vyr {

template <class T>
class VYR_API Borrowed;
class Entity;
class VyrType;
class WeakLink;

// The allocator of counted objects, and the switch that says how they count.
class VYR_API VFPtrInterface {
 public:
   // Makes counting atomic. Set it before a second thread touches any object or string. It makes
   // pointers safe to share, not the objects behind them.
   static bool enableThreadSafePointers;

   static void* operator new(std::size_t size) { return ::operator new(size); }
   static void operator delete(void* memory, std::size_t /*size*/) { ::operator delete(memory); }
};

// A word that changes atomically while the thread-safe switch is on, and plainly otherwise.
class VYR_API ReferenceWord {
 public:
   explicit constexpr ReferenceWord(std::uint32_t value) : word_(value) {}

   std::uint32_t value() const { return std::atomic_ref(word_).load(std::memory_order_relaxed); }

   // Both return the new value.
   VYR_INLINE std::uint32_t increment() const {
      if (VFPtrInterface::enableThreadSafePointers) [[unlikely]] {
         return std::atomic_ref(word_).fetch_add(1, std::memory_order_relaxed) + 1;
      }
      return ++word_;
   }
   VYR_INLINE std::uint32_t decrement() const {
      if (VFPtrInterface::enableThreadSafePointers) [[unlikely]] {
         return std::atomic_ref(word_).fetch_sub(1, std::memory_order_acq_rel) - 1;
      }
      return --word_;
   }

   void bitIs(std::uint32_t bit, bool on) const {
      if (((value() & bit) != 0) == on) return;
      if (on) {
         std::atomic_ref(word_).fetch_or(bit, std::memory_order_relaxed);
      } else {
         std::atomic_ref(word_).fetch_and(~bit, std::memory_order_relaxed);
      }
   }

 private:
   mutable std::uint32_t word_;
};

class VYR_API PtrInterface : public VFPtrInterface {
 public:
   class NotifieeConst;
   class Notifiee;

   PtrInterface(PtrInterface const&) = delete;
   PtrInterface& operator=(PtrInterface const&) = delete;

   virtual void hasNotificationActiveIs(bool active) { word_.bitIs(activeBit, active); }
   // The number of broken invariants: the framework's together with the class's own.
   virtual unsigned vyrAuditErrors(unsigned scope) const { return auditErrors(scope); }
   virtual unsigned auditErrors(unsigned /*scope*/) const { return 0; }
   // Runs when the last reference has gone, while the object is still whole. If a new reference
   // is taken and kept, the object lives on.
   virtual void zeroReferencesIs(bool /*zero*/) {}
   virtual VyrType const* fwkType() const;
   virtual ~PtrInterface() {
      if (weakLinks_) clearWeakLinks();
   }

   // Null unless this is an entity. It spares attaching a dynamic cast through every level.
   virtual Entity const* vyrAsEntity() const { return nullptr; }

   static VyrType* _fwkType();

   std::uint32_t references() const { return word_.value() & countMask; }
   bool hasNotificationActive() const { return (word_.value() & activeBit) != 0; }
   bool vyrMarkedForDeletion() const { return (word_.value() & markedBit) != 0; }
   void vyrMarkedForDeletionIs(bool marked) const { word_.bitIs(markedBit, marked); }

   // Keeps the object for the life of the process.
   void referencesLeak() const { newRef(); }

   // For the pointer classes. newRef() and dropRef() return the new count; dropRef() never
   // disposes of the object.
   VYR_INLINE std::uint32_t newRef() const { return word_.increment() & countMask; }
   VYR_INLINE std::uint32_t dropRef() const { return word_.decrement() & countMask; }
   VYR_INLINE void deleteRef() const noexcept {
      if (dropRef() == 0) handleZeroRef();
   }

 protected:
   PtrInterface() = default;

   // Disposes of the object: zeroReferencesIs(), then the destructor. A pointer that is taken and
   // dropped meanwhile does not dispose of it again.
   virtual void handleZeroRef() const noexcept;

 private:
   friend class WeakLink;
   template <class T>
   friend class Borrowed;

   static constexpr std::uint32_t countMask = 0x5fffffff;
   static constexpr std::uint32_t activeBit = 1U << 29;
   static constexpr std::uint32_t markedBit = 1U << 31;

   void clearWeakLinks() const noexcept;

   mutable WeakLink* weakLinks_ = nullptr;
   ReferenceWord word_{activeBit};
};

}  // namespace Vyr
