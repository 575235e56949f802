// A map of counted objects that carry their own key and chain link.
//
//    for (auto const& phy : dir->phy()) ...     // members may come and go meanwhile
//
// A Member offers fwkKey(), fwkHmNext() and fwkHmNextIs(Member*); a Key offers hash(), == and <.
#pragma once

#include <cstddef>
#include <iterator>

#include "Vyr/core/HashMapGeneric.h"

namespace Vyr {

template <class Member, class Key>
class HashMapVTable final : public HashMapVTableGeneric {
 public:
   static HashMapVTable const& instance() {
      static constexpr HashMapVTable table;
      return table;
   }

   std::uint32_t hash(PtrInterface const* member) const override {
      return bitReverse(typed(member).fwkKey().hash());
   }
   bool keyEquals(void const* key, PtrInterface const* member) const override {
      return *static_cast<Key const*>(key) == typed(member).fwkKey();
   }
   bool keyLessThan(void const* key, PtrInterface const* a, PtrInterface const* b) const override {
      if (b) return typed(b).fwkKey() < typed(a).fwkKey();
      return !key || *static_cast<Key const*>(key) < typed(a).fwkKey();
   }
   void setNext(PtrInterface* member, PtrInterface* next) const override {
      static_cast<Member*>(member)->fwkHmNextIs(static_cast<Member*>(next));
   }
   PtrInterface* next(PtrInterface const* member) const override {
      return typed(member).fwkHmNext();
   }

 private:
   static Member const& typed(PtrInterface const* member) {
      return *static_cast<Member const*>(member);
   }
};

// Stands on a member and keeps it alive. If the map changes, the next step goes to whatever now
// follows that member's place, even if the member has left. The map must outlive the iterator.
template <class Member>
class VYR_API HashMapIterator {
 public:
   using value_type = Ptr<Member>;
   using difference_type = std::ptrdiff_t;
   using reference = Ptr<Member> const&;
   using pointer = Member*;
   using iterator_category = std::input_iterator_tag;

   // At the end.
   HashMapIterator() = default;
   HashMapIterator(HashMapGeneric const& map, PtrInterface* member, int bucket)
         : version_(map.version()),
           bucket_(bucket),
           map_(&map),
           current_(static_cast<Member*>(member)) {}

   explicit operator bool() const { return current_ != nullptr; }
   // Null at the end.
   Ptr<Member> const& operator*() const { return current_; }
   Member* operator->() const { return current_.get(); }
   bool operator==(HashMapIterator const& other) const { return current_ == other.current_; }

   // Does nothing at the end.
   HashMapIterator& operator++() {
      if (!current_) return *this;
      PtrInterface* next = nullptr;
      if (version_ == map_->version()) {
         next = current_->fwkHmNext();
         if (!next) next = map_->findNextBucket(&bucket_);
      } else {
         next = map_->findNextG(current_.get(), &bucket_);
         version_ = map_->version();
      }
      // Letting go of a member that has left can run observers, which may remove the next one.
      current_ = static_cast<Member*>(next);
      return *this;
   }
   HashMapIterator operator++(int) {
      HashMapIterator const before = *this;
      ++*this;
      return before;
   }

 private:
   std::uint32_t version_ = 0;
   int bucket_ = HashMapGeneric::noBucket;
   HashMapGeneric const* map_ = nullptr;
   Ptr<Member> current_;
};

// `Value` is what a member stands for: itself, unless it merely carries a datum.
template <class Member, class Key, class Value = Member>
class VYR_API HashMap : public HashMapGeneric {
 public:
   using Iterator = HashMapIterator<Member>;
   using IteratorConst = HashMapIterator<Member const>;

   HashMap() : HashMapGeneric(4, HashMapVTable<Member, Key>::instance()) {}

   // Null if the key is absent. The map keeps the reference.
   Member* find(Key const& key) const {
      auto* each = static_cast<Member*>(firstInChain(bitReverse(key.hash())));
      while (each && !(each->fwkKey() == key)) each = each->fwkHmNext();
      return each;
   }

   // Throws NameInUseException if the member's key is taken.
   void insert(Member& member) {
      Key const key = member.fwkKey();
      newMemberG(&member, &key);
   }
   // Returns the member that has left, or null if the key was absent.
   Ptr<Member> erase(Key const& key) {
      Ptr<Member> member = find(key);
      if (member) deleteMember(member);
      return member;
   }

   Iterator begin() const { return first<Iterator>(); }
   Iterator end() const { return {}; }
   IteratorConst cbegin() const { return first<IteratorConst>(); }
   IteratorConst cend() const { return {}; }
   // At the member with this key, or else at the one after its place.
   Iterator startAt(Key const& key) const {
      int bucket = noBucket;
      PtrInterface* const member = startAtHash(&key, bitReverse(key.hash()), &bucket);
      return {*this, member, bucket};
   }

 private:
   template <class Result>
   Result first() const {
      int bucket = noBucket;
      PtrInterface* const member = findNextG(nullptr, &bucket);
      return {*this, member, bucket};
   }
};

}  // namespace Vyr
