// The two ends of an entity's life, and what its notifiees and children are left with.
#include "Recorder.h"
#include "Vyr/core/Dir.h"

namespace Inventory::PhyBcm {
namespace {

// Runs `body` in its constructor, when nobody owns it yet.
template <class T>
struct Constructing : T {
   template <class... Arguments>
   explicit Constructing(std::function<void(T&)> const& body, Arguments... arguments)
         : T(arguments...) {
      // The count of references is still zero here: a Ptr can take the pointer only after the
      // constructor returns.
      body(*this);
   }
};

template <class T, class... Arguments>
void expectToSurviveConstruction(std::function<void(T&)> const& body, Arguments... arguments) {
   Vyr::WeakPtr<T> alive;
   auto const watched = [&](T& self) {
      alive = &self;
      body(self);
   };
   Ptr const made(new Constructing<T>(watched, arguments...));
   ASSERT_TRUE(alive.get());
   EXPECT_EQ(made->references(), 1U);
}

TEST(Lifetime, NoOperationDisposesOfAnEntityThatHasNoOwnerYet) {
   Ptr const observer(new Recorder<PhyBcm>);
   observer->inHook = [&] { observer->notifier(); };
   observer->isWeakReferenceIs(true);
   observer->isRegisteredNotifieeIs(true);

   std::function<void(PhyBcm10GBaseT&)> const bodies[] = {
         [](auto& phy) { phy.lineSideSerdesConfigIs(); },
         [](auto& phy) { phy.newTxConnection(1); },
         [](auto& phy) { phy.tempSensorIs(1), phy.tempSensorDelAll(); },
         [](auto& phy) { EXPECT_EQ(phy.newTempSensor(1)->fullName(), "p/tempSensor/1"); },
         [](auto& phy) { EXPECT_EQ(phy.macConnectionIs(1)->parentAttr()->id(), 519); },
         [&](auto& phy) {
            {
               Vyr::Borrowed const lent(&phy);
               observer->notifierIs(&phy);
            }
            // lent is gone by now, and the observer is weak, so the entity has no owner while the
            // hook runs.
            phy.laneIs(1);
         }};
   for (auto const& body : bodies) expectToSurviveConstruction(body, "p", 1);

   expectToSurviveConstruction<PhyBcmDir>(
         [](auto& dir) { dir.phyIs("a", 1)->txConnectionIs(1)->uriPath(); }, "dir");
   expectToSurviveConstruction<Vyr::Dir>(
         [](auto& outer) {
            Ptr const inner(new Vyr::Dir("inner"));
            outer.entryIs(inner);
            inner->entryIs(newPhy());
         },
         "outer");
}

TEST(Lifetime, ANotifieeHoldsItsNotifierUnlessItIsWeak) {
   Ptr config(new SerdesConfig);
   auto const registered = recordWeakly(config);
   auto const unregistered = record(config);
   unregistered->isRegisteredNotifieeIs(false);
   // Nothing is heard, because the unregistered recorder still holds the config: holding does not
   // depend on registration. Making that recorder weak drops the last reference, and the config
   // goes although the hook throws.
   config = nullptr;
   EXPECT_THAT(registered->heard(), IsEmpty());

   registered->inHook = throwSomething;
   unregistered->isWeakReferenceIs(true);
   EXPECT_THAT(registered->heard(), ElementsAre("zero", "threw 5"));
   EXPECT_EQ(registered->notifier(), nullptr);
   EXPECT_EQ(unregistered->notifier(), nullptr);

   config = new SerdesConfig;
   registered->notifierIs(config);
   EXPECT_EQ(config->references(), 1U);
   EXPECT_EQ(config->notifiees().count(), 1U);
}

TEST(Lifetime, APhyDeletesWhatItOwnsInOrderWhateverIsThrown) {
   auto phy = newPhy<PhyBcm10GBaseT>();
   phy->macConnectionIs(1);
   phy->txConnectionIs(1);
   phy->lineSideSerdesConfigIs();
   phy->tempSensorIs(1);
   phy->tempSensorIs(0);
   phy->interruptStickyIs(new RegisterGpo("sticky"));
   auto const recorder = recordWeakly(phy);
   auto const thrower = recordWeakly(phy);
   thrower->inHook = throwSomething;
   thrower->rethrows = true;

   phy = nullptr;
   // Deletion goes from the most derived class towards the base, whatever the order of creation:
   // tempSensor is PhyBcm10GBaseT's own, the next two belong to PhyBcm, and macConnection comes
   // from a base of that. The thrower rethrows from each of its hooks, and the deletion still runs
   // to the end.
   EXPECT_THAT(recorder->heard(),
               ElementsAre("zero", "tempSensor 0", "tempSensor 1", "lineSideSerdesConfig",
                           "txConnection", "macConnection"));
}

TEST(Lifetime, HooksMayHoldDetachFromOrAttachToADyingEntity) {
   using Hook = std::function<void(Recorder<PhyBcmDir>&)>;
   Hook const hooks[] = {
         [](auto& self) { EXPECT_EQ(self.notifier()->name(), "dir"); },
         [](auto& self) { self.notifierIs(nullptr); },
         [](auto& self) { self.isWeakReferenceIs(false); },
   };
   for (Hook const& hook : hooks) {
      auto dir = phyBcmDirFactory("dir");
      auto const phy = dir->phyIs("a", 3);
      auto const witness = recordWeakly(dir);
      auto const recorder = recordWeakly(dir);
      recorder->inHook = [&] {
         // Skips the call for zero references, when the PHY still has its parent. None of the
         // hooks may keep the directory: even the recorder that turns strong here ends without a
         // notifier.
         if (!phy->parent()) hook(*recorder);  // in the destructor
      };

      dir = nullptr;
      EXPECT_THAT(witness->heard(), ElementsAre("zero", "phy 'a'"));
      EXPECT_EQ(recorder->notifier(), nullptr);
   }
}

TEST(Lifetime, TheLastReferenceHookMayDetachOrRescue) {
   auto phy = newPhy();
   auto const leaver = recordWeakly(phy);
   auto const rescuer = recordWeakly(phy);
   Ptr<PhyBcm const> rescued;
   leaver->inHook = [&] { leaver->notifierIs(nullptr); };
   rescuer->inHook = [&] { rescued = rescuer->notifier(); };
   // The leaver is called first and detaches itself, and the walk still reaches the rescuer. Its
   // Ptr raises the count again, so the PHY lives on until that Ptr is cleared and a second zero
   // is heard. The rescuer's hook is removed before that, or it would take a reference again.
   phy = nullptr;
   ASSERT_EQ(rescued->references(), 1U);

   rescuer->inHook = nullptr;
   rescued = nullptr;
   EXPECT_THAT(rescuer->heard(), ElementsAre("zero", "zero"));
   EXPECT_EQ(rescuer->notifier(), nullptr);
}

TEST(Lifetime, AHookMayLetGoOfTheEntityThatIsChanging) {
   auto dir = phyBcmDirFactory("dir");
   for (char const* name : {"a", "b", "c"}) dir->phyIs(name, 3)->txConnectionIs(1);
   auto const ofPhy = recordWeakly(dir->phy("a"));
   ofPhy->inHook = [&] { dir->phyDel("a"); };
   // The hook deletes the PHY from within its own txConnectionIs, and the test holds no Ptr to it,
   // so it must last until the call is over and go then.
   dir->phy().find("a")->txConnectionIs(2);
   EXPECT_EQ(ofPhy->notifier(), nullptr);

   auto const ofDir = recordWeakly(dir);
   // Drops the test's Ptr at the first deletion, in the midst of phyDelAll, which must still
   // delete the other PHY.
   ofDir->inHook = [&] { dir = nullptr; };
   dir->phyDelAll();
   EXPECT_THAT(ofDir->heard(), testing::UnorderedElementsAre("phy 'b'", "phy 'c'", "zero"));
}

TEST(Lifetime, NoChildOutlivesItsParentWithAPointerToIt) {
   auto dir = phyBcmDirFactory("dir");
   auto phy = dir->phyIs("a", 3);
   phy->lineSideSerdesConfigIs();
   std::vector<Ptr<Vyr::Entity>> children{phy->newTxConnection(1)};

   // Each hook brings back, once, what the destructor has just deleted.
   auto const ofDir = recordWeakly(dir);
   // Raw pointers, since a Ptr in the hook would keep its entity alive. newPhy is silent and the
   // second hook checks for the config, so neither hook sets itself off again.
   ofDir->inHook = [&, raw = dir.get()] {
      if (raw->phy().empty()) children.push_back(raw->newPhy("a", 3));
   };
   auto const ofPhy = recordWeakly(phy);
   ofPhy->inHook = [&, raw = phy.get()] {
      if (!raw->lineSideSerdesConfig()) children.push_back(raw->lineSideSerdesConfigIs());
   };
   dir = nullptr;
   phy = nullptr;

   ASSERT_EQ(children.size(), 3U);
   // The connection made at the start, the new PHY and the new config have no parent left, and the
   // vector is their sole owner.
   for (auto const& child : children) {
      EXPECT_EQ(child->parent(), nullptr);
      EXPECT_EQ(child->references(), 1U);
   }
}

TEST(Lifetime, ALongChainOfReferencesIsFreedWithoutOverflowingTheStack) {
   auto head = newPhy();
   auto const last = recordWeakly(head);
   for (int i = 0; i < 200'000; ++i) {
      auto next = newPhy();
      next->xcvrSlotIs(head);
      head = std::move(next);
   }
   head = nullptr;
   // The recorder watches the first PHY made, at the far end of the chain, so its zero shows that
   // freeing got through all 200,000 links. Destructors that each freed the next link within
   // themselves would nest as deep.
   EXPECT_THAT(last->heard(), ElementsAre("zero"));
}

}  // namespace
}  // namespace Inventory::PhyBcm
