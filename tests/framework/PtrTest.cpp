// Counted and weak pointers.
#include <Vyr/core/Dir.h>
#include <Vyr/core/Exception.h>
#include <gmock/gmock.h>

namespace Vyr {
namespace {

TEST(Ptr, CountsWhateverTheOtherBitsOfTheWordSay) {
   Ptr entity(new Entity("a"));
   WeakPtr<Entity> weak[3];
   for (auto& each : weak) each = entity.get();
   // Clearing the middle one must leave its neighbours registered, as the last loop checks.
   weak[1] = nullptr;
   entity->vyrMarkedForDeletionIs(true);
   // The two are `entity` and the temporary copy. Neither the weak pointers nor the deletion mark
   // may show in the count.
   EXPECT_EQ(Ptr(entity)->references(), 2U);

   entity = nullptr;
   for (auto const& each : weak) EXPECT_EQ(each.get(), nullptr);
}

TEST(ValidPtr, RefusesNull) {
   EXPECT_THAT([] { ValidPtr<Entity>{Ptr<Entity>()}; },
               testing::ThrowsMessage<RangeException>(testing::StrEq("null ValidPtr")));
}

TEST(Dir, GivesEachEntityOnePlaceAndMakesNoCycle) {
   Ptr const outer(new Dir("outer"));
   Ptr const inner(new Dir("inner"));
   // Entering the same entity again changes nothing and gives the same result.
   EXPECT_EQ(outer->entryIs(inner), outer->entryIs(inner));
   EXPECT_THROW(outer->entryIs(new Entity("inner")), NameInUseException);
   // `inner` already has its place in `outer`, so a second directory must refuse it.
   EXPECT_THROW(Dir::root()->entryIs(inner), RangeException);
   EXPECT_THROW(inner->entryIs(outer), RangeException);
}

}  // namespace
}  // namespace Vyr
