// The hash map, against an ordered set that says what its order must be.
#include <Vyr/core/Exception.h>
#include <Vyr/core/HashMap.h>
#include <gtest/gtest.h>

#include <random>
#include <set>

namespace Vyr {
namespace {

// Three keys share each hash.
struct Key {
   // Keys 3, 4 and 5 all hash to 1, so the map has to tell apart and order keys whose hashes are
   // equal.
   std::uint32_t hash() const { return value / 3; }
   auto operator<=>(Key const&) const = default;

   unsigned value;
};

// The map chains its members through the members themselves, by these two accessors. The link is a
// counted pointer, so a member keeps its successor alive.
struct Member : PtrInterface {
   explicit Member(Key key) : key(key) {}

   Key fwkKey() const { return key; }
   Member* fwkHmNext() const { return next.get(); }
   void fwkHmNextIs(Member* member) { next = member; }

   Key key;
   Ptr<Member> next;
};

struct MapOrder {
   bool operator()(Key a, Key b) const {
      // Orders by the reversed bits of the hash, then by key. Hashes 0, 1, 2, 3 come out as 0, 2,
      // 1, 3, so keys 0 to 11 run 0 1 2, 6 7 8, 3 4 5, 9 10 11. The bucket count plays no part, so
      // growth must not reorder a walk.
      return std::pair(bitReverse(a.hash()), a) < std::pair(bitReverse(b.hash()), b);
   }
};

static_assert(bitReverse(1) == 0x80000000 && bitReverse(0x12345678) == 0x1e6a2c48);

TEST(HashMap, AWalkKeepsItsPlaceThroughGrowthAndRemoval) {
   // The fixed seed makes a failure repeatable.
   std::mt19937 random(1);
   // Few keys make duplicates and an empty map common, while many make the map grow.
   for (unsigned const keys : {2, 10, 100, 1000}) {
      HashMap<Member, Key> map;
      std::set<Key, MapOrder> expected;
      auto const standsAt = [&](auto const& it, auto place) {
         return place == expected.end() ? !it : it && it->key == *place;
      };

      // Lives across steps, so the member it stands on may have been erased, or its key inserted
      // again, before it moves on.
      auto walk = map.end();
      for (int step = 0; step < 20'000; ++step) {
         Key const key{static_cast<unsigned>(random() % keys)};
         ASSERT_EQ(map.find(key) != nullptr, expected.contains(key));
         ASSERT_TRUE(standsAt(map.startAt(key), expected.lower_bound(key)));

         if (random() % 2 == 0) {
            // Worked out before `walk` moves, from the key it stands on. upper_bound needs no such
            // key in the set, so this holds after an erasure too. A walk that has ended starts
            // over.
            auto const next = walk ? expected.upper_bound(walk->key) : expected.begin();
            walk = walk ? ++walk : map.begin();
            ASSERT_TRUE(standsAt(walk, next));
         } else if (random() % 3 == 0) {
            Ptr const gone = map.erase(key);
            ASSERT_EQ(gone != nullptr, expected.erase(key) == 1);
            // An erased member must have let go of its successor.
            ASSERT_TRUE(!gone || !gone->next);
         } else if (Ptr const member(new Member(key)); expected.insert(key).second) {
            map.insert(*member);
         } else {
            // The set already had the key, so the map must refuse the second member, and the size
            // check below shows that it was not added.
            ASSERT_THROW(map.insert(*member), NameInUseException);
         }
         ASSERT_EQ(map.size(), expected.size());
         ASSERT_GE(map.bucketCount(), map.size());
      }
   }
}

// The work is counted in buckets: a walk from the start must not pass those emptied before it.
TEST(HashMap, DrainsFromItsFrontInLinearTime) {
   constexpr unsigned keys = 1 << 14;
   HashMap<Member, Key> map;
   for (unsigned value = 0; value < keys; ++value) map.insert(*Ptr(new Member(Key{value})));
   // Two visits for each bucket. Rescanning the emptied front for each member would cost about the
   // square of the bucket count.
   std::uint64_t const allowance = 2 * std::uint64_t{map.bucketCount()};

   // The counter is a running total, so only differences mean anything.
   std::uint64_t const filled = map.bucketsVisited();
   while (auto const first = map.begin()) map.erase(first->key);
   EXPECT_LE(map.bucketsVisited() - filled, allowance);

   for (unsigned value = 0; value < keys; ++value) map.insert(*Ptr(new Member(Key{value})));
   std::uint64_t const refilled = map.bucketsVisited();
   // Here one iterator erases the member it stands on and then steps from it, where the loop above
   // began anew each time.
   for (auto each = map.begin(); each; ++each) map.erase(each->key);
   EXPECT_TRUE(map.empty());
   EXPECT_LE(map.bucketsVisited() - refilled, allowance);
}

}  // namespace
}  // namespace Vyr
