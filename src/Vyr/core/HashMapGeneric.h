// The untyped storage of a hash map whose members carry their own chain link. HashMap is its typed
// face.
//
// Members are ordered by bit-reversed hash, then by key, and a bucket is the top bits of that
// hash. So growing never changes the order, and a walk can be resumed at any key, present or not,
// without repeating or skipping a member.
#pragma once

#include <cstdint>
#include <memory>

#include "Vyr/core/Ptr.h"

namespace Vyr {

// Moves bit i to bit 31 - i.
constexpr std::uint32_t bitReverse(std::uint32_t x) {
   x = __builtin_bswap32(x);
   x = (x & 0x0f0f0f0fU) << 4 | (x >> 4 & 0x0f0f0f0fU);
   x = (x & 0x33333333U) << 2 | (x >> 2 & 0x33333333U);
   return (x & 0x55555555U) << 1 | (x >> 1 & 0x55555555U);
}

// What the storage needs to know of its members and their keys.
class VYR_API HashMapVTableGeneric {
 public:
   // Bit-reversed.
   virtual std::uint32_t hash(PtrInterface const* member) const = 0;
   virtual bool keyEquals(void const* key, PtrInterface const* member) const = 0;
   // Whether `a` comes after: after `b` if there is one, else after `key` if there is one.
   virtual bool keyLessThan(void const* key, PtrInterface const* a,
                            PtrInterface const* b) const = 0;
   virtual void setNext(PtrInterface* member, PtrInterface* next) const = 0;
   virtual PtrInterface* next(PtrInterface const* member) const = 0;

 protected:
   ~HashMapVTableGeneric() = default;
};

class VYR_API HashMapGeneric {
 public:
   static constexpr int noBucket = -1;

   // `buckets`, a power of two, are allocated with the first member and freed with the last.
   HashMapGeneric(std::uint32_t buckets, HashMapVTableGeneric const& operations);
   HashMapGeneric(HashMapGeneric const&) = delete;
   HashMapGeneric& operator=(HashMapGeneric const&) = delete;
   ~HashMapGeneric() { emptyAllBuckets(); }

   std::uint32_t size() const { return size_; }
   bool empty() const { return size_ == 0; }
   // The modification counter: it changes with every insertion and removal.
   std::uint32_t version() const { return version_; }
   std::uint32_t bucketCount() const { return std::uint32_t{1} << exponent_; }
   int bucketOf(std::uint32_t hash) const {
      return static_cast<int>(std::uint64_t{hash} >> (32 - exponent_));
   }
   // How many buckets the map has looked into in search of a member, for tests of its cost.
   std::uint64_t bucketsVisited() const { return bucketsVisited_; }

   // Takes a reference to `member`, whose key is `*key`. Throws NameInUseException if the key is
   // taken; if it throws, the members are what they were.
   void newMemberG(Ptr<PtrInterface> const& member, void const* key);
   // Releases `member` and clears its link. Does nothing if it is not in the map.
   void deleteMember(Ptr<PtrInterface> const& member);
   void emptyAllBuckets() noexcept;

   // These return null at the end, and tell the bucket of their result (else noBucket) if asked.
   //
   // The member after the place of `previous`, which may have left; the first for null.
   PtrInterface* findNextG(PtrInterface const* previous, int* bucket) const;
   // The first member in a bucket after `*bucket`.
   PtrInterface* findNextBucket(int* bucket) const;
   // The member with `*key`, or else the one after its place.
   PtrInterface* startAtHash(void const* key, std::uint32_t hash, int* bucket) const;

 protected:
   PtrInterface* firstInChain(std::uint32_t hash) const {
      return buckets_ ? buckets_[static_cast<std::size_t>(bucketOf(hash))].get() : nullptr;
   }

 private:
   // Two neighbours in one chain; either may be null.
   struct Place {
      PtrInterface* before;
      PtrInterface* member;
      unsigned depth = 0;  // how many come before `member`
   };

   template <class Predicate>
   Place firstFrom(std::uint32_t hash, Predicate amongEqualHashes) const;
   Place placeOfKey(void const* key, std::uint32_t hash) const;
   PtrInterface* memberOrNextBucket(PtrInterface* member, std::uint32_t hash, int* bucket) const;
   void link(PtrInterface* before, std::uint32_t hash, PtrInterface* member);
   void doubleBuckets();

   void skipEmptyBuckets();

   std::uint32_t version_ = 0;
   std::uint32_t size_ = 0;
   // The bucket of the first member, so that a walk from the start need not pass the buckets that
   // have been emptied before it: draining a map from its front costs no more than filling it.
   int first_ = 0;
   mutable std::uint64_t bucketsVisited_ = 0;
   std::int8_t exponent_;
   std::int8_t firstExponent_;
   std::unique_ptr<Ptr<PtrInterface>[]> buckets_;
   HashMapVTableGeneric const& operations_;
};

}  // namespace Vyr
