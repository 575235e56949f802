// Notices: held back, merged and replayed, and with a client that does its worst in the callback.
#include "Client.h"
#include "Ostrel/Ostrel10GBaseTAttributes.h"
#include "kit/genericif/GenericIf.h"

namespace Inventory::PhyBcm {
namespace {

using testing::SizeIs;

// Changes a PHY directly or through its view and compares what the view's client heard with the
// notices that should have come. The listener records a notice as text, such as lane or
// tempSensor[3], and runs its then hook in the callback. A held view keeps notices back until
// heldIs(false) delivers them. Calling heard() also empties the record, so a check sees what came
// since the one before.
struct Notices : testing::Test {
   Vyr::Ptr<PhyBcm10GBaseT> phy = new PhyBcm10GBaseT("phy0", PortAddr(3));
   Generic view = viewOf(phy);
   Listener client{view};
};

TEST_F(Notices, HeldBackAreDeliveredOnceEachInTheOrderOfTheFirstChanges) {
   view->heldIs(true);
   phy->laneIs(1);
   phy->tempSensorIs(SensorId(3));
   phy->descriptionIs("x");
   // Lane is already waiting, so this second change adds no notice and leaves lane ahead of
   // tempSensor[3].
   phy->laneIs(2);
   EXPECT_THAT(client.heard(), IsEmpty());
   view->heldIs(false);
   EXPECT_THAT(client.heard(), ElementsAre("lane", "tempSensor[3]", "description"));
   phy->tempSensorDel(SensorId(3));
   EXPECT_THAT(client.heard(), ElementsAre("tempSensor[3]"));
}

TEST_F(Notices, SeveralKeyedOnesBecomeOneWithoutAKey) {
   for (int const count : {2, 256, 257}) {
      view->heldIs(true);
      // The key is the same each time, yet the merged notice has none. In eight bits, counts of
      // 256 and 257 would wrap to 0 and 1 and pass for no notice or a single keyed one.
      for (int i = 0; i < count; ++i) phy->tempSensorNotify(SensorId(1));
      view->heldIs(false);
      EXPECT_THAT(client.heard(), ElementsAre("tempSensor")) << count;
   }
}

TEST_F(Notices, AChangeDuringADeliveryLosesNoWaitingKey) {
   // Sensor 4 arrives while the notice for sensor 3 still waits behind lane. One key cannot stand
   // for both, so the notice that follows has none.
   client.then = [&] { phy->tempSensorIs(SensorId(4)); };
   view->heldIs(true);
   phy->laneIs(1);
   phy->tempSensorIs(SensorId(3));
   view->heldIs(false);
   EXPECT_THAT(client.heard(), ElementsAre("lane", "tempSensor"));

   phy->tempSensorDel(SensorId(3));
   view->heldIs(true);
   phy->tempSensorDel(SensorId(4));
   view->replay(Vyr::Replay::attributes);
   client.heard();
   view->heldIs(false);
   EXPECT_THAT(client.heard(), testing::Contains("tempSensor"));
}

TEST_F(Notices, ACallbackThatThrowsOrHoldsAgainLosesNone) {
   client.then = [&] {
      // The hold is back in place before the exception leaves, so fapId has to wait for the next
      // release instead of following lane.
      view->heldIs(true);
      throw std::runtime_error("client");
   };
   view->heldIs(true);
   phy->laneIs(1);
   phy->fapIdIs(1);
   view->heldIs(false);
   EXPECT_THAT(client.heard(), ElementsAre("lane"));
   view->heldIs(false);
   EXPECT_THAT(client.heard(), ElementsAre("fapId"));
}

TEST_F(Notices, AReplayReportsEveryAttributeInOrder) {
   std::vector<std::string> all;
   for (Vyr::AttributeId id = 0; id < 1000; ++id) {
      auto const attr = view->type()->attribute(id);
      if (attr && attr->isWritable()) all.emplace_back(attr->name().view());
   }
   ASSERT_THAT(all, SizeIs(kit::All<PhyBcm10GBaseT>::size));
   view->replay(Vyr::Replay::everything);
   EXPECT_EQ(client.heard(), all);

   view->heldIs(true);
   phy->laneIs(1);
   view->replay(Vyr::Replay::attributes);
   EXPECT_THAT(client.heard(), IsEmpty());
   view->heldIs(false);
   all.pop_back();  // the collection has not changed
   EXPECT_EQ(client.heard(), all);
}

TEST_F(Notices, AReplayThatAnExceptionEndsLosesNoChange) {
   client.then = [] { throw std::runtime_error("client"); };
   view->heldIs(true);
   phy->laneIs(1);
   phy->tempSensorIs(SensorId(3));
   view->replay(Vyr::Replay::everything);
   view->heldIs(false);
   // Nothing changed the description, so its notice comes from the replay, which the exception
   // cuts short there. The two real changes still arrive, the sensor with its key.
   EXPECT_THAT(client.heard(), ElementsAre("description", "lane", "tempSensor[3]"));
}

TEST(NamedHandlers, AreHeldBackExceptForAWholeCollection) {
   Vyr::Ptr const view(new PhyBcm10GBaseT::GenericIf_(new PhyBcm10GBaseT("p", PortAddr(3)), false));
   Listener client(view);
   view->heldIs(true);
   view->onUNum();
   view->onTempSensor(SensorId(3));
   // Without a key the handler speaks for the whole collection and reaches the client during the
   // hold; the keyed call before it keeps waiting.
   view->onTempSensor();
   EXPECT_THAT(client.heard(), ElementsAre("tempSensor"));
   view->heldIs(false);
   EXPECT_THAT(client.heard(), ElementsAre("uNum", "tempSensor[3]"));
   EXPECT_EQ(view->pendingAttrId(), 0);
}

TEST(ReleasingTheViewInItsCallback, EndsTheNoticesAndFreesTheEntity) {
   using Phy = PhyBcm10GBaseT;
   void (*const causes[])(Generic const&, Phy&) = {
         [](auto const& view, Phy&) { set(view, "lane", byte(1)); },
         [](auto const& view, Phy&) { set(view, "tempSensor", list(valueOf(SensorId(1)))); },
         [](auto const&, Phy& phy) { phy.lineSideSerdesConfigIs(); },
         [](auto const& view, Phy&) { view->replay(Vyr::Replay::everything); },
         [](auto const& view, Phy& phy) {
            // Two notices wait here, so one is still due when the first callback drops the view.
            // The expected count of one means that it is not delivered.
            view->heldIs(true);
            phy.tempSensorIs(SensorId(1));
            phy.laneIs(1);
            view->heldIs(false);
         },
   };
   for (auto const cause : causes) {
      Vyr::WeakPtr<Phy> phy;
      phy = new Phy("phy0", PortAddr(3));
      Generic view = Vyr::VyrType::genericIf(phy.get(), false);
      Listener client(view);
      client.then = [&] { view = nullptr; };
      cause(view, *phy.get());
      EXPECT_THAT(client.heard(), SizeIs(1));
      EXPECT_EQ(phy.get(), nullptr);
   }
}

TEST(Callback, MayRemoveItselfAndGetsAKeyAsConstAsItsView) {
   for (bool const isConst : {false, true}) {
      auto const dir = phyBcmDirFactory("card");
      Generic const view = viewOf(dir, isConst);
      std::vector<bool> keys;
      // The name is long enough that common string implementations put it on the heap. The
      // callback reads it after removing itself, so its captures have to last until the call
      // returns. The PHY added then finds no callback, hence one key for two PHYs.
      view->callbackIs([&, name = std::string(40, 'a')](Vyr::AttributeId, auto const& key) {
         view->callbackIs(nullptr);
         keys.push_back(key->isConst());
         dir->phyIs(name, PortAddr(2));
      });
      dir->phyIs("p", PortAddr(1));
      EXPECT_THAT(keys, ElementsAre(isConst));
      EXPECT_EQ(dir->phy().size(), 2U);
   }
}

}  // namespace
}  // namespace Inventory::PhyBcm
