// Insertion, removal, growth and ordered search of the hash map's storage.
#include "Vyr/core/HashMapGeneric.h"

#include <bit>

#include "Vyr/core/Exception.h"

namespace Vyr {

HashMapGeneric::HashMapGeneric(std::uint32_t buckets, HashMapVTableGeneric const& operations)
      : exponent_(static_cast<std::int8_t>(std::countr_zero(std::bit_ceil(buckets)))),
        firstExponent_(exponent_),
        operations_(operations) {}

// The first member of the chain that has a greater hash, or an equal one and the predicate's
// approval.
template <class Predicate>
HashMapGeneric::Place HashMapGeneric::firstFrom(std::uint32_t hash,
                                                Predicate amongEqualHashes) const {
   Place place{nullptr, firstInChain(hash)};
   for (; place.member; place = {place.member, operations_.next(place.member), place.depth + 1}) {
      std::uint32_t const memberHash = operations_.hash(place.member);
      if (memberHash > hash || (memberHash == hash && amongEqualHashes(place.member))) break;
   }
   return place;
}

HashMapGeneric::Place HashMapGeneric::placeOfKey(void const* key, std::uint32_t hash) const {
   return firstFrom(hash, [&](PtrInterface const* each) {
      return operations_.keyEquals(key, each) || operations_.keyLessThan(key, each, nullptr);
   });
}

void HashMapGeneric::link(PtrInterface* before, std::uint32_t hash, PtrInterface* member) {
   if (before) {
      operations_.setNext(before, member);
   } else {
      buckets_[bucketOf(hash)] = member;
   }
}

void HashMapGeneric::newMemberG(Ptr<PtrInterface> const& member, void const* key) {
   if (!buckets_) buckets_ = std::make_unique<Ptr<PtrInterface>[]>(bucketCount());
   std::uint32_t const hash = operations_.hash(member.get());
   Place place = placeOfKey(key, hash);
   // A map that is filled in the order of a larger one, as a replica is, has all its members in its
   // first few buckets. So a long chain is a reason to grow too, within a bound on the memory.
   constexpr unsigned longChain = 5;
   constexpr unsigned maxBucketsPerMember = 16;
   if (size_ == bucketCount() ||
       (place.depth >= longChain && bucketCount() / maxBucketsPerMember < size_ / 2)) {
      doubleBuckets();
      place = placeOfKey(key, hash);
   }
   if (place.member && operations_.keyEquals(key, place.member)) {
      throwNameInUseException("the collection already has a member with this key");
   }
   operations_.setNext(member.get(), place.member);
   link(place.before, hash, member.get());
   if (size_ == 0 || bucketOf(hash) < first_) first_ = bucketOf(hash);
   ++size_;
   ++version_;
}

void HashMapGeneric::deleteMember(Ptr<PtrInterface> const& member) {
   std::uint32_t const hash = operations_.hash(member.get());
   Place const place = firstFrom(hash, [&](PtrInterface const* each) { return member == each; });
   if (member != place.member) return;

   link(place.before, hash, operations_.next(place.member));
   operations_.setNext(place.member, nullptr);
   ++version_;
   if (--size_ == 0) {
      buckets_.reset();
      exponent_ = firstExponent_;
      first_ = 0;
   } else {
      skipEmptyBuckets();
   }
}

void HashMapGeneric::skipEmptyBuckets() {
   for (; !buckets_[first_]; ++first_) ++bucketsVisited_;
}

// Each chain falls into a front and a back part, so one cut per chain is all the relinking.
void HashMapGeneric::doubleBuckets() {
   std::size_t const oldCount = bucketCount();
   auto const old = std::exchange(buckets_, std::make_unique<Ptr<PtrInterface>[]>(oldCount * 2));
   ++exponent_;
   ++version_;
   for (std::size_t index = 0; index < oldCount; ++index) {
      Place cut{nullptr, old[index].get()};
      while (cut.member && bucketOf(operations_.hash(cut.member)) % 2 == 0) {
         cut = {cut.member, operations_.next(cut.member)};
      }
      buckets_[2 * index + 1] = cut.member;
      if (!cut.before) continue;
      if (cut.member) operations_.setNext(cut.before, nullptr);
      buckets_[2 * index] = old[index];
   }
   if (size_ != 0) {
      first_ *= 2;
      skipEmptyBuckets();
   }
}

// The map is empty before the first member is released, since a destructor may look at it.
void HashMapGeneric::emptyAllBuckets() noexcept {
   while (buckets_) {
      std::size_t const count = bucketCount();
      auto const old = std::move(buckets_);
      exponent_ = firstExponent_;
      size_ = 0;
      first_ = 0;
      ++version_;
      for (std::size_t index = 0; index < count; ++index) {
         for (Ptr<PtrInterface> member = std::move(old[index]); member;) {
            Ptr<PtrInterface> next = operations_.next(member.get());
            operations_.setNext(member.get(), nullptr);
            member = std::move(next);
         }
      }
   }
}

PtrInterface* HashMapGeneric::findNextBucket(int* bucket) const {
   for (int index = *bucket + 1; buckets_ && index < static_cast<int>(bucketCount()); ++index) {
      ++bucketsVisited_;
      if (!buckets_[index]) continue;
      *bucket = index;
      return buckets_[index].get();
   }
   *bucket = noBucket;
   return nullptr;
}

PtrInterface* HashMapGeneric::memberOrNextBucket(PtrInterface* member, std::uint32_t hash,
                                                 int* bucket) const {
   int index = bucketOf(hash);
   if (!member) member = findNextBucket(&index);
   if (bucket) *bucket = index;
   return member;
}

PtrInterface* HashMapGeneric::findNextG(PtrInterface const* previous, int* bucket) const {
   if (!previous) {
      if (bucket) *bucket = size_ == 0 ? noBucket : first_;
      return size_ == 0 ? nullptr : buckets_[first_].get();
   }
   std::uint32_t const hash = operations_.hash(previous);
   Place const place = firstFrom(hash, [&](PtrInterface const* each) {
      return operations_.keyLessThan(nullptr, each, previous);
   });
   return memberOrNextBucket(place.member, hash, bucket);
}

PtrInterface* HashMapGeneric::startAtHash(void const* key, std::uint32_t hash, int* bucket) const {
   return memberOrNextBucket(placeOfKey(key, hash).member, hash, bucket);
}

}  // namespace Vyr
