// Walking a collection through its owner's view.
#include "Client.h"

namespace Inventory::PhyBcm {
namespace {

// The keys from here to the end.
std::string rest(Vyr::GenericIf::AttributeIteratorConst it) {
   // The iterator is taken by value, so the caller's own stays where it was.
   std::string keys;
   for (; it; ++it) keys += it.key()->strRep().view();
   return keys;
}

struct Iteration : testing::Test {
   Iteration() {
      for (unsigned char sensor = 0; sensor < 4; ++sensor) phy->tempSensorIs(sensor);
   }

   Vyr::GenericIf::AttributeIterator at(unsigned char sensor) const {
      return view->attributeIteratorKey(id, valueOf(SensorId(sensor)));
   }

   // The order of these members matters: `view` is made from `phy`, and `id` is looked up in
   // `view`.
   Vyr::Ptr<PhyBcm10GBaseT> phy = new PhyBcm10GBaseT("phy0", PortAddr(3));
   Generic view = viewOf(phy);
   Vyr::AttributeId const id = view->attributeId("tempSensor");
};

TEST_F(Iteration, FollowsTheMapFromItsStartOrFromExactlyTheKey) {
   // Reversing the bits of the keys explains the order: as two bits, 0, 2, 1, 3 become 0, 1, 2, 3.
   EXPECT_EQ(rest(view->attributeIterator(id)), "0213");
   EXPECT_EQ(rest(at(2)), "213");
   // A missing key gives the end, not the next key in order.
   EXPECT_EQ(rest(at(4)), "");
   EXPECT_THAT([&] { view->attributeIteratorKey(id, nullptr); },
               Raises<Vyr::TypeException>("sensorId"));
   // The number is right but the type is not: a plain byte does not pass for a SensorId.
   EXPECT_THAT([&] { view->attributeIteratorKey(id, byte(2)); }, Raises<Vyr::TypeException>("U8"));
   EXPECT_THAT([&] { view->attributeIterator(642); }, Raises<Vyr::OpNotSupportedException>("lane"));
}

TEST_F(Iteration, KeysAreAlwaysConstAndMembersAsTheirOwner) {
   auto const dir = phyBcmDirFactory("card");
   auto const member = dir->phyIs("p", PortAddr(1));
   for (bool const isConst : {false, true}) {
      auto const it = viewOf(dir, isConst)->attributeIteratorKey(258, named("p"));
      EXPECT_TRUE(it.key()->isConst());
      // The member takes its constness from the view of the directory, whereas the key is const
      // either way.
      EXPECT_EQ(it.obj()->isConst(), isConst);
      EXPECT_EQ(entityOf(it.obj()), member.get());
   }
}

TEST_F(Iteration, GoesOnFromThePlaceOfAMemberThatHasLeft) {
   auto it = at(2);
   phy->tempSensorDel(SensorId(2));
   phy->tempSensorIs(SensorId(4));  // before it
   phy->tempSensorIs(SensorId(6));  // after it
   // The iterator still shows the sensor that was removed.
   EXPECT_EQ(get(it.obj(), "sensorId")->strRep(), "2");
   // With three bits reversed, 4 falls between 0 and 2, and 6 between 2 and 1. So the walk from 2
   // misses 4 but meets 6.
   EXPECT_EQ(rest(it), "2613");
   EXPECT_EQ(rest(++it), "613");  // the copy went its own way
}

TEST_F(Iteration, SurvivesItsViewBeingMovedAndReleased) {
   auto const it = at(1);
   phy = nullptr;
   // Empties the fixture's `view`, detaches the old view from its entity and then drops it. `it`
   // must go on without help from either.
   std::exchange(view, nullptr)->notifierIs(nullptr);
   EXPECT_EQ(rest(it), "13");
}

TEST_F(Iteration, StaysAtTheEndAndStartsThereWithoutAnEntity) {
   // Two ways to reach the end: stepping past 3, the last in order, and asking for a key that is
   // missing.
   std::vector ends{++at(3), at(4)};
   // Without an entity, even a key that was found before gives the end and does not throw.
   view->notifierIs(nullptr);
   ends.push_back(at(1));
   ends.push_back(view->attributeIterator(id));
   for (auto& it : ends) {
      // Stepping on from the end is allowed and stays there.
      EXPECT_FALSE(++it);
      EXPECT_EQ(it.key(), nullptr);
      EXPECT_EQ(it.obj(), nullptr);
   }
}

}  // namespace
}  // namespace Inventory::PhyBcm
