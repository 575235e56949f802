// Who hears a change and in which order, whatever the hooks do meanwhile.
#include "Recorder.h"
#include "attrlog/Ostrel.h"

namespace Inventory::PhyBcm {
namespace {

// Writes its letter on hearing of a lane, and its capital on dying. A digit acts for a state
// adapter.
struct Letter : PhyBcm::Notifiee {
   Letter(char letter, std::string& log) : letter(letter), log(log) {}
   ~Letter() override { log += static_cast<char>(std::toupper(letter)); }

   PtrInterface::NotifieeConst* vyrRawReactor() const override {
      return std::isdigit(letter) ? adapter.get() : Notifiee::vyrRawReactor();
   }
   void onLane() override {
      log += letter;
      if (auto const once = std::exchange(next, nullptr)) once();
   }

   char letter;
   std::string& log;
   std::function<void()> next;
   Ptr<Vyr::EntityAdapter> adapter = new PhyBcm::VyrNboAttrLogSa({}, nullptr, 1, nullptr, nullptr);
};

class Dispatch : public testing::Test {
 protected:
   ~Dispatch() override { EXPECT_EQ(phy->vyrAuditErrors(0), 0U); }

   void add(std::string_view letters) {
      for (char const each : letters) all[each] = observe<Letter>(phy, each, log);
   }

   std::string change() {
      log.clear();
      phy->laneIs(phy->lane() + 1);
      return log;
   }

   std::string log;
   Ptr<PhyBcm> const phy = newPhy();
   std::map<char, Ptr<Letter>> all;
};

TEST_F(Dispatch, CallsAdaptersLatestFirstThenTheRestAsTheyRegistered) {
   add("a1b2cdefghijklmnopqrstuvwxyz");
   EXPECT_EQ(change(), "21abcdefghijklmnopqrstuvwxyz");
}

TEST_F(Dispatch, ListsANotifieeWhileItIsBothAttachedAndRegistered) {
   add("abc");
   all['a']->isRegisteredNotifieeIs(true);
   all['c']->isRegisteredNotifieeIs(false);
   EXPECT_EQ(change(), "ab");

   EXPECT_EQ(all['a']->name(), "phy0");
   all['a']->notifierIs(phyBcmDirFactory("of another type"));
   EXPECT_EQ(all['a']->vyrRawNotifier(), nullptr);
   EXPECT_EQ(all['a']->name(), "");
   all['b']->hasNotificationActiveIs(false);
   EXPECT_EQ(change(), "");

   all['c']->isRegisteredNotifieeIs(true);
   all['b']->hasNotificationActiveIs(true);
   all['a']->notifierIs(phy);
   EXPECT_EQ(change(), "cba");
}

TEST_F(Dispatch, UnlinksADyingNotifieeEvenIfItIsMarkedForDeletion) {
   add("ab");
   all['a']->vyrMarkedForDeletionIs(true);
   all.erase('a');
   EXPECT_EQ(change(), "b");
}

TEST_F(Dispatch, WalksTheListAsItWas) {
   add("abcd");
   all['a']->next = [&] {
      add("e");
      all['b']->isRegisteredNotifieeIs(false);
      all.erase('c');
      all.erase('a');
   };
   EXPECT_EQ(change(), "aAbCd");
   EXPECT_EQ(change(), "de");
}

TEST_F(Dispatch, KeepsALoneNotifieeAliveToTheEndOfItsHook) {
   add("a");
   all['a']->next = [&] {
      add("b");
      all.erase('a');
      log += '.';
   };
   EXPECT_EQ(change(), "a.A");
}

TEST_F(Dispatch, NestsAChangeMadeInAHook) {
   add("abc");
   all['b']->next = [&] { phy->laneIs(100); };
   EXPECT_EQ(change(), "ababcc");
}

TEST_F(Dispatch, NeverBecomesTheOwnerOfANotifieeUnderConstruction) {
   struct Eager : Letter {
      Eager(Ptr<PhyBcm> const& phy, char letter, std::string& log) : Letter(letter, log) {
         notifierIs(phy);
         isRegisteredNotifieeIs(true);
         phy->laneIs(letter);
      }
   };
   Ptr const first(new Eager(phy, 'a', log));
   Ptr const second(new Eager(phy, 'b', log));
   EXPECT_EQ(log, "aab");
   EXPECT_EQ(second->references(), 1U);
}

TEST_F(Dispatch, GoesOnAfterAHookThrowsButNotAfterItsHandlerDoes) {
   add("a");
   auto const thrower = record(phy);
   add("b");
   thrower->inHook = throwSomething;
   all['a']->next = throwSomething;  // the default handler drops it
   EXPECT_EQ(change(), "ab");
   EXPECT_THAT(thrower->heard(), ElementsAre("lane", "threw 642"));

   thrower->rethrows = true;
   EXPECT_THROW(change(), int);
   EXPECT_EQ(log, "a");
   EXPECT_EQ(phy->lane(), 2);
   EXPECT_EQ(all['b']->references(), 1U);
}

TEST(Interfaces, HearTheLevelsTheyShareWithTheEntity) {
   auto const phy = newPhy<PhyBcm10GBaseT>();
   auto const change = [&] {
      phy->uNumIs(phy->uNum() + 1);
      phy->laneIs(phy->lane() + 1);
      phy->interruptStickyIs(new RegisterGpo("sticky"));
   };
   auto const component = record<ComponentBase>(phy);
   change();
   EXPECT_THAT(component->heard(), ElementsAre("uNum"));

   auto const base = record<PhyBcm>(phy);
   auto const sibling = observe<Recorder<PhyBcm84328>>(phy);
   auto const exact = record(phy);
   change();
   EXPECT_THAT(component->heard(), ElementsAre("uNum"));
   EXPECT_THAT(base->heard(), ElementsAre("uNum", "lane"));
   EXPECT_THAT(sibling->heard(), ElementsAre("uNum", "lane"));
   EXPECT_THAT(exact->heard(), ElementsAre("uNum", "lane", "interruptSticky"));
}

}  // namespace
}  // namespace Inventory::PhyBcm
