// A singly linked list whose link lies in the entry, and the snapshot by which it is walked while
// its entries run code that may change it.
#pragma once

#include <cstdint>
#include <memory>

#include "Vyr/core/Ptr.h"

namespace Vyr {

// Holds no references: an entry must leave before it dies. T has a member `T* listNext_`.
template <class T>
class VYR_API ListRaw {
 public:
   // Changes with every insertion, removal and clearing.
   std::uint32_t version() const { return version_; }
   std::uint32_t count() const { return count_; }
   T* head() const { return head_; }
   T* tail() const { return tail_; }
   static T* next(T const& entry) { return entry.listNext_; }

   void pushFront(T& entry) {
      entry.listNext_ = head_;
      head_ = &entry;
      if (!tail_) tail_ = &entry;
      ++version_;
      ++count_;
   }

   void pushBack(T& entry) {
      entry.listNext_ = nullptr;
      (tail_ ? tail_->listNext_ : head_) = &entry;
      tail_ = &entry;
      ++version_;
      ++count_;
   }

   // Does nothing if the entry is not in the list.
   void remove(T const& entry) {
      T* previous = nullptr;
      for (T* each = head_; each != &entry; each = each->listNext_) {
         if (!each) return;
         previous = each;
      }
      (previous ? previous->listNext_ : head_) = entry.listNext_;
      if (tail_ == &entry) tail_ = previous;
      ++version_;
      --count_;
   }

   void clear() {
      while (head_) head_ = std::exchange(head_->listNext_, nullptr);
      tail_ = nullptr;
      ++version_;
      count_ = 0;
   }

 private:
   std::uint32_t version_ = 0;
   std::uint32_t count_ = 0;
   T* head_ = nullptr;
   T* tail_ = nullptr;
};

// Walks the entries that a list had when the walk began, head to tail, and keeps each alive until
// its turn is over. An entry that its owners let go of before its turn is passed over. The list
// itself may die during the walk.
template <class T>
class SnapshotIterator {
 public:
   // Takes only the entries for which `wanted` is true. Allocates only for a long list.
   template <class Predicate>
   SnapshotIterator(ListRaw<T> const& list, Predicate wanted) {
      if (list.count() > inlineCapacity) [[unlikely]] {
         current_ = overflow_ = new Slot[list.count()];
      }
      Slot* end = current_;
      for (T* each = list.head(); each; each = list.next(*each)) {
         if (wanted(*each)) [[likely]] {
            std::construct_at(&(end++)->entry, each);
         }
      }
      end_ = end;
   }
   SnapshotIterator(SnapshotIterator const&) = delete;
   SnapshotIterator& operator=(SnapshotIterator const&) = delete;
   // Always inline: every walk of three or more notifiees ends here, and a call makes a change with
   // eight observers measurably slower.
   VYR_INLINE ~SnapshotIterator() {
      while (current_ != end_) release();
      delete[] overflow_;
   }

   explicit operator bool() const { return current_ != end_; }
   T& operator*() const { return *current_->entry.get(); }
   T* operator->() const { return current_->entry.get(); }

   SnapshotIterator& operator++() {
      release();
      while (__builtin_expect(current_ != end_ && current_->entry.abandoned(), false)) release();
      return *this;
   }

 private:
   static constexpr std::uint32_t inlineCapacity = 16;

   union Slot {
      Slot() {}
      ~Slot() {}
      Borrowed<T> entry;
   };

   void release() { std::destroy_at(&(current_++)->entry); }

   Slot inline_[inlineCapacity];
   Slot* overflow_ = nullptr;
   Slot* current_ = inline_;
   Slot* end_;
};

}  // namespace Vyr
