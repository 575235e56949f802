// The keyed collections: a directory's PHYs, and a PHY's sensors.
#include <Vyr/core/Dir.h>

#include "Recorder.h"

namespace Inventory::PhyBcm {
namespace {

template <class Dir>
class Directory : public testing::Test {
 protected:
   Ptr<Dir> const dir = Vyr::dynamicCast<Dir>(Dir::_fwkType()->newEntity("linecard1", nullptr));
   Ptr<Recorder<Dir>> const recorder = record(dir);
};

using Directories = testing::Types<PhyBcmDir, PhyBcm84328Dir, PhyBcm10GBaseTDir>;
TYPED_TEST_SUITE(Directory, Directories);

// Both phyIs calls step the version, to 2, though the second just returns the PHY it finds and
// only one of them is heard. The lookups and the phyDel that finds nothing leave the version
// alone.
TYPED_TEST(Directory, CreatesFindsAndDeletes) {
   auto& dir = *this->dir;
   auto const phy = dir.phyIs("a", 3);
   EXPECT_EQ(phy->parent(), &dir);
   EXPECT_EQ(phy->parentAttrId(), 258);
   EXPECT_EQ(phy->fullName(), "linecard1/phy/a");
   EXPECT_EQ(dir.phyIs("a", 3), phy);
   EXPECT_EQ(dir.phy("a"), phy);
   EXPECT_EQ(dir.phy("b"), nullptr);
   EXPECT_EQ(dir.phyDel("b"), nullptr);
   EXPECT_EQ(dir.version(), 2U);
   EXPECT_EQ(dir.readCount(), 2U);
   EXPECT_THAT(this->recorder->heard(), ElementsAre("phy 'a'"));

   // The hook runs once the PHY is out of the collection and has lost its parent. Its exception is
   // reported under 258, the attribute's id, and neither undoes the deletion nor keeps phyDel from
   // returning the PHY.
   this->recorder->inHook = [&] {
      EXPECT_EQ(dir.phy("a"), nullptr);
      EXPECT_EQ(phy->parent(), nullptr);
      throwSomething();
   };
   EXPECT_EQ(dir.phyDel("a"), phy);
   EXPECT_EQ(dir.version(), 3U);
   EXPECT_THAT(this->recorder->heard(), ElementsAre("phy 'a'", "threw 258"));
}

using PhyCollection = Directory<PhyBcmDir>;

// phyIs finds or creates, so it refuses a known name if the address differs, here 4 against 3;
// newPhy refuses the name even with the same address. newPhy neither steps the version nor
// notifies, hence 0 and silence at the end.
TEST_F(PhyCollection, RefusesANameUnderAnotherAddress) {
   dir->newPhy("a", 3);
   EXPECT_THAT([&] { dir->phyIs("a", 4); },
               ThrowsMessage<Vyr::NameInUseException>(
                     StrEq("Reinstantiating the entity with name 'a' where constructor parameter "
                           "attribute _portAddr has a different value of 4 than the current value "
                           "of 3 not allowed")));
   EXPECT_THROW(dir->newPhy("a", 3), Vyr::NameInUseException);
   EXPECT_EQ(dir->phy().size(), 1U);
   EXPECT_EQ(dir->version(), 0U);
   EXPECT_THAT(recorder->heard(), IsEmpty());
}

TEST_F(PhyCollection, DeletesAllInTheOrderOfIteration) {
   for (int i = 0; i < 20; ++i) dir->newPhy(std::to_string(i), 3);
   Heard inOrder;
   for (auto const& phy : dir->phy()) inOrder.push_back(("phy '" + phy->name() + "'").c_str());

   dir->phyDelAll();
   EXPECT_EQ(recorder->heard(), inOrder);
   EXPECT_EQ(dir->version(), 20U);
   EXPECT_TRUE(dir->phy().empty());
}

TEST_F(PhyCollection, DeletesNothingThroughAnIteratorWhoseMemberHasLeft) {
   dir->newPhy("a", 3);
   auto it = dir->phy().begin();
   EXPECT_EQ(dir->phyDel(it), *it);
   EXPECT_EQ(dir->phyDel(it), nullptr);
   auto const namesake = dir->newPhy("a", 3);
   // The iterator stands for the PHY it was taken on, not for the name: the namesake has the same
   // key but stays. Stepping the iterator forward does not lead to the namesake either.
   EXPECT_EQ(dir->phyDel(it), nullptr);
   EXPECT_EQ(dir->phyDel(++it), nullptr);

   EXPECT_EQ(dir->phy("a"), namesake);
   EXPECT_EQ(dir->version(), 1U);
   EXPECT_THAT(recorder->heard(), ElementsAre("phy 'a'"));
}

TEST_F(PhyCollection, HasPathsBelowTheRootDirectory) {
   auto const config = dir->phyIs("a/b", 3)->lineSideSerdesConfigIs();
   // The root does not belong to the fixture, so the entry is removed again below, and the path
   // loses its leading slash. The slash within the name a/b stays in fullName but becomes %2F in
   // uriPath, where it would otherwise read as a separator.
   Vyr::Dir::root()->entryIs(dir);
   EXPECT_EQ(config->fullName(), "/linecard1/phy/a/b/lineSideSerdesConfig");
   EXPECT_EQ(config->uriPath().text(), "/linecard1/phy/a%2Fb/lineSideSerdesConfig");
   EXPECT_EQ(Vyr::Dir::root()->entryDel("linecard1"), dir);
   EXPECT_EQ(dir->fullName(), "linecard1");
}

TEST(Sensors, AreCreatedFoundAndDeleted) {
   auto const phy = newPhy<PhyBcm10GBaseT>();
   auto const recorder = record(phy);
   auto const sensor = phy->tempSensorIs(0);
   EXPECT_EQ(sensor->parent(), phy);
   EXPECT_EQ(sensor->parentAttrId(), 771);
   EXPECT_EQ(phy->tempSensorIs(0), sensor);
   EXPECT_EQ(phy->tempSensor(0), sensor);
   EXPECT_EQ(phy->tempSensorDel(1), nullptr);
   EXPECT_EQ(phy->version(), 2U);
   EXPECT_THAT(recorder->heard(), ElementsAre("tempSensor 0"));

   auto it = phy->tempSensor().begin();
   EXPECT_EQ(phy->tempSensorDel(it), sensor);
   EXPECT_EQ(phy->tempSensorDel(it), nullptr);
   EXPECT_EQ(sensor->parent(), nullptr);
   EXPECT_THAT(recorder->heard(), ElementsAre("tempSensor 0"));

   for (unsigned char const id : {1, 2, 3, 4}) phy->newTempSensor(id);
   phy->tempSensorDelAll();
   // Two tempSensorIs calls, one deletion through the iterator and four by tempSensorDelAll make
   // 7; newTempSensor adds none. The sensors go in the collection's own order, which follows
   // neither the ids nor their creation.
   EXPECT_EQ(phy->version(), 7U);
   EXPECT_THAT(recorder->heard(),
               ElementsAre("tempSensor 4", "tempSensor 2", "tempSensor 1", "tempSensor 3"));
}

TEST(ChainLink, StepsTheVersionEvenIfItStaysTheSame) {
   auto const phy = newPhy<PhyBcm84328>();
   phy->fwkHmNextIs(nullptr);
   EXPECT_EQ(phy->version(), 1U);
}

}  // namespace
}  // namespace Inventory::PhyBcm
