// The view of an entity: what it views, how long, and how it moves with its relay.
#include "Client.h"
#include "support/Observers.h"

namespace Inventory::PhyBcm {
namespace {

// Checks which entity a view stands for as references come and go. A view has a relay among the
// entity's notifiees and hears changes, sleeps and wakes through it; it also keeps the entity
// alive unless it is made weak. The later tests reach into the moments when an entity is built,
// loses its last reference or is destroyed, mostly with hooks that use the view from there.
struct View : testing::Test {
   Vyr::Ptr<PhyBcm84328> phy = new PhyBcm84328("phy0", PortAddr(3));
   Generic view = viewOf(phy);
};

TEST_F(View, AcceptsItsTypeAndItsBasesOnly) {
   EXPECT_EQ(view->type(), PhyBcm84328::_fwkType());
   auto const asBase = Vyr::dynamicCast<Vyr::GenericIfEntity>(view)->baseGenericIf();
   EXPECT_EQ(asBase->type(), PhyBcm::_fwkType());
   for (auto* type :
        {PhyBcm::_fwkType(), ComponentBase::_fwkType(), Vyr::PtrInterface::_fwkType()}) {
      EXPECT_EQ(asBase->voidPtrIs(type), phy.get());
   }
   // The PHY really is a PhyBcm84328, but this view was narrowed to PhyBcm and vouches for no
   // more. The cast of the null pointer gives the braced list a single element type.
   for (auto* type :
        {PhyBcm84328::_fwkType(), Gpo::_fwkType(), static_cast<Vyr::VyrType*>(nullptr)}) {
      EXPECT_THAT([&] { asBase->voidPtrIs(type); }, Raises<Vyr::TypeException>("PhyBcm"));
   }
   EXPECT_EQ(view->attributeId("lane"), 642);
   EXPECT_THAT([&] { view->attributeId("Lane"); }, Raises<Vyr::UnknownAttrException>("Lane"));
   EXPECT_THAT([&] { asBase->attributeOp(Op(770, Op::opGet), nullptr, nullptr); },
               Raises<Vyr::UnknownAttrException>("770"));
}

TEST_F(View, OfAConstEntityIsConstAndOfNoneIsNull) {
   Vyr::Ptr<PhyBcm const> const constant = phy;
   Generic const constView = Vyr::VyrType::genericIf(constant.get(), false);
   EXPECT_TRUE(constView->isConst());
   EXPECT_TRUE(constView->clone()->isConst());
   EXPECT_EQ(entityOf(constView->clone()), phy.get());
   EXPECT_EQ(viewOf(Vyr::Ptr<PhyBcm>()), nullptr);
}

TEST_F(View, KeepsItsEntityAliveAndLeavesNothingBehind) {
   Generic copy = view->clone();
   EXPECT_EQ(phy->notifiees().count(), 2U);
   copy = nullptr;
   EXPECT_EQ(phy->notifiees().count(), 1U);

   Vyr::WeakPtr<PhyBcm> weak;
   // The exchange empties phy, and its temporary dies with this statement, so from here on the
   // view alone keeps the entity alive.
   weak = std::exchange(phy, nullptr).get();
   EXPECT_EQ(get(view, "name")->strRep(), "'phy0'");
   view = nullptr;
   EXPECT_EQ(weak.get(), nullptr);
}

TEST_F(View, TakesAnObjectOfAnotherTypeForNoEntity) {
   Listener listener(view);
   Vyr::Ptr const sibling(new PhyBcm10GBaseT("other", PortAddr(4)));
   // The sibling is not a PhyBcm84328, so the view lets go of phy and takes no entity in its
   // place: changes to either go unheard.
   view->notifierIs(sibling);
   sibling->laneIs(1);
   phy->laneIs(1);
   EXPECT_THAT(listener.heard(), IsEmpty());
   EXPECT_EQ(sibling->notifiees().count(), 0U);

   for (Generic const& empty : {view, PhyBcm84328::_fwkType()->genericIf_(sibling.get(), false)}) {
      EXPECT_EQ(entityOf(empty), nullptr);
      EXPECT_EQ(empty->attributeString(empty->attributeId("lane")), "lane");
      for (char const* attribute : {"name", "lane", "interruptSticky"}) {
         EXPECT_THAT([&] { get(empty, attribute); }, Raises<Vyr::TypeException>("PhyBcm84328"));
      }
   }

   view->notifierIs(phy);
   phy->laneIs(2);
   EXPECT_THAT(listener.heard(), ElementsAre("lane"));
}

TEST_F(View, SleepsAndWakesWithItsRelay) {
   Listener listener(view);
   auto* const relay = phy->notifiees().head();
   relay->hasNotificationActiveIs(false);
   EXPECT_FALSE(view->hasNotificationActive());
   // This change is lost, not postponed: after waking, the client hears fapId alone.
   phy->laneIs(1);
   view->hasNotificationActiveIs(true);
   phy->fapIdIs(1);
   EXPECT_THAT(listener.heard(), ElementsAre("fapId"));

   view->vyrDoZombieReactors(true);
   EXPECT_TRUE(relay->vyrMarkedForDeletion());
   EXPECT_EQ(phy->notifiees().count(), 0U);
   view->vyrDoZombieReactors(false);
   EXPECT_EQ(phy->notifiees().head(), relay);
   EXPECT_FALSE(view->hasNotificationActive());
}

TEST_F(View, IfWeakIsLeftWithNoEntity) {
   view->isWeakReferenceIs(true);
   phy = nullptr;
   EXPECT_FALSE(view->hasNotificationActive());
   EXPECT_THROW(get(view, "lane"), Vyr::TypeException);
}

TEST(DyingEntity, IsNoEntityToViewsAndIterators) {
   for (bool const constructorThrows : {false, true}) {
      Generic weakView;
      Vyr::Ptr<support::PhyHook> hook;
      // Counts the hook's calls, since expectations inside a hook that did not run would pass
      // unnoticed.
      int calls = 0;
      auto const inDestructor = [&] {
         ++calls;
         EXPECT_EQ(hook->notifier()->lane(), 2);
         EXPECT_THROW(get(weakView, "interruptSticky"), Vyr::TypeException);
         EXPECT_FALSE(weakView->attributeIterator(771));
         EXPECT_EQ(entityOf(viewOf(hook->notifier())), nullptr);
      };

      struct Phy : PhyBcm10GBaseT {
         explicit Phy(std::function<void(Phy*)> const& body) : PhyBcm10GBaseT("p", 1) {
            // Held while body runs, because a counted reference that comes and goes there must not
            // end an object still in its constructor.
            Vyr::Borrowed const self(this);
            body(this);
         }
      };
      Vyr::ignoringExceptions([&] {
         Vyr::Ptr const phy(new Phy([&](Phy* self) {
            self->laneIs(2);
            // Set before the hook is attached, so the one call counted comes from the connection
            // being removed as the PHY is destroyed.
            self->txConnectionIs(1);
            self->interruptStickyIs(new RegisterGpo("sticky"));
            weakView = viewOf(Vyr::Ptr(self));
            weakView->isWeakReferenceIs(true);
            hook = support::observeWeakly<support::PhyHook>(self);
            hook->txConnection = inDestructor;
            // The base PhyBcm10GBaseT is complete by now, so its destructor runs although that of
            // Phy does not, and the hook has to be called in this case too.
            if (constructorThrows) throw 1;
         }));
      });
      EXPECT_EQ(calls, 1);
   }
}

TEST_F(View, SeesAgainAnEntityThatAHookOfItsLastReferenceKeepsAlive) {
   view->isWeakReferenceIs(true);
   auto const hook = support::observeWeakly<support::PhyHook>(phy);
   Vyr::Ptr<PhyBcm const> rescued;
   hook->zeroReferences = [&] {
      EXPECT_EQ(entityOf(view), nullptr);
      rescued = hook->notifier();
   };
   phy = nullptr;
   // The variable rescued is destroyed before hook, and dropping its reference would run the old
   // function again, which assigns to rescued.
   hook->zeroReferences = [] {};
   EXPECT_EQ(entityOf(view), rescued.get());
   EXPECT_EQ(get(view, "lane")->strRep(), "0");
}

TEST(EntityUnderConstruction, OutlivesTheWritesOfAWeakView) {
   struct Phy : PhyBcm {
      Phy() : PhyBcm("p", 1) {
         Generic weak;
         {
            // The borrow ends with this block, so the write below meets an object with no counted
            // reference yet. A count that rose and fell back to zero would destroy it inside its
            // own constructor.
            Vyr::Borrowed const self(this);
            weak = viewOf(Vyr::Ptr<PhyBcm>(this));
            weak->isWeakReferenceIs(true);
         }
         set(weak, "lane", byte(2));
      }
   };
   Vyr::Ptr const phy(new Phy);
   EXPECT_EQ(phy->lane(), 2);
}

TEST_F(View, MayBeReleasedByTheEntityThatItLetsDie) {
   auto const hook = support::observeWeakly<support::PhyHook>(phy);
   Vyr::WeakPtr<Vyr::GenericIf> weak;
   weak = view.get();
   hook->zeroReferences = [&] {
      view = nullptr;
      EXPECT_TRUE(weak.get()) << "freed in the middle of its own operation";
   };
   // The view now holds the last reference. Clearing its notifier drops that, which runs the hook,
   // and the hook releases the view while notifierIs is still running; the view must last until
   // that call is over.
   phy = nullptr;
   view->notifierIs(nullptr);
   EXPECT_FALSE(weak.get());
}

}  // namespace
}  // namespace Inventory::PhyBcm
