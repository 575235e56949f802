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

   // A digit reports the adapter as its reactor, which puts it ahead of the letters in a walk,
   // even of those registered earlier.
   PtrInterface::NotifieeConst* vyrRawReactor() const override {
      return std::isdigit(letter) ? adapter.get() : Notifiee::vyrRawReactor();
   }
   void onLane() override {
      log += letter;
      // Emptied before the call, so that a change nested in the hook does not run it again. The
      // call goes through a local, which stays valid whatever the hook does to this object.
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

   // Declared first, so destroyed last: the letters in the map still write their capitals to it
   // while the fixture is taken down.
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
   // A notifier of the wrong type leaves none at all, rather than the phy it had.
   all['a']->notifierIs(phyBcmDirFactory("of another type"));
   EXPECT_EQ(all['a']->vyrRawNotifier(), nullptr);
   EXPECT_EQ(all['a']->name(), "");
   all['b']->hasNotificationActiveIs(false);
   EXPECT_EQ(change(), "");

   // Each one joins at the end when it can be listed again. Had b kept its old place while
   // inactive, the walk would be bca.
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

// In the last row a's hook unregisters b and releases c and a. b is still called, since it is
// alive and was listed when the walk began. a dies once its own hook is over. c is not called, but
// dies only when the walk reaches its place: aAbCd. e is heard from the next change on.
TEST_F(Dispatch, WalksTheListAsItWas) {
   // The first hook registers e, unregisters some and releases others, itself among them.
   struct Row {
      std::string_view letters, unregistered, released;
      char const* walk;
      char const* next;
   };
   for (Row const row :
        {Row{"ab", "", "b", "aB", "ae"}, Row{"ab", "b", "a", "aAb", "e"},
         Row{"abc", "", "b", "aBc", "ace"}, Row{"abcd", "b", "ca", "aAbCd", "de"}}) {
      all.clear();
      add(row.letters);
      all['a']->next = [&] {
         add("e");
         for (char const each : row.unregistered) all[each]->isRegisteredNotifieeIs(false);
         for (char const each : row.released) all.erase(each);
      };
      EXPECT_EQ(change(), row.walk) << row.letters;
      EXPECT_EQ(change(), row.next) << row.letters;
   }
}

// The dot shows that the hook went on after erase dropped the test's last Ptr; a dies only after
// it. b, added meanwhile, is not called.
TEST_F(Dispatch, KeepsALoneNotifieeAliveToTheEndOfItsHook) {
   add("a");
   all['a']->next = [&] {
      add("b");
      all.erase('a');
      log += '.';
   };
   EXPECT_EQ(change(), "a.A");
}

// The outer walk gets to a and b, the inner one runs in full as abc, then the outer one ends with
// c.
TEST_F(Dispatch, NestsAChangeMadeInAHook) {
   add("abc");
   all['b']->next = [&] { phy->laneIs(100); };
   EXPECT_EQ(change(), "ababcc");
}

// In its constructor an Eager has no owner, so a reference taken and dropped by the walk would
// delete it half built. The first change reaches a, the second a and b, which gives aab.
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
   // The handler's exception ends the walk before b and leaves laneIs, yet the lane keeps its new
   // value and b is left with no extra reference.
   EXPECT_THROW(change(), int);
   EXPECT_EQ(log, "a");
   EXPECT_EQ(phy->lane(), 2);
   EXPECT_EQ(all['b']->references(), 1U);
}

// What a recorder with the interface of `kind` hears from now on: c for the component, b for
// PhyBcm, s for the sibling PhyBcm84328, e for the entity's own.
std::function<Heard()> listen(char kind, Ptr<PhyBcm10GBaseT> const& phy) {
   auto const heard = [](auto recorder) { return [recorder] { return recorder->heard(); }; };
   switch (kind) {
      case 'c':
         return heard(record<ComponentBase>(phy));
      case 'b':
         return heard(record<PhyBcm>(phy));
      case 's':
         return heard(observe<Recorder<PhyBcm84328>>(phy));
      default:
         return heard(record(phy));
   }
}

TEST(Interfaces, HearTheLevelsTheyShareWithTheEntity) {
   Heard const changes = {"uNum", "lane", "interruptSticky"};
   // How many of the changes each kind hears, counted from the front. PhyBcm84328 has an
   // interruptSticky of its own, but the sibling's recorder must not hear this one.
   std::map<char, std::size_t> const shared = {{'c', 1}, {'b', 2}, {'s', 2}, {'e', 3}};
   // Alone, and first, between or last in a list of two, three or more.
   for (std::string_view const kinds : {"c", "ce", "ec", "cbe", "ecb", "bec", "cbse"}) {
      auto const phy = newPhy<PhyBcm10GBaseT>();
      std::vector<std::function<Heard()>> heard;
      for (char const kind : kinds) heard.push_back(listen(kind, phy));
      phy->uNumIs(phy->uNum() + 1);
      phy->laneIs(phy->lane() + 1);
      phy->interruptStickyIs(new RegisterGpo("sticky"));
      for (std::size_t at = 0; at < kinds.size(); ++at) {
         auto const levels = static_cast<std::ptrdiff_t>(shared.at(kinds[at]));
         EXPECT_EQ(heard[at](), Heard(changes.begin(), changes.begin() + levels))
               << kinds << ", " << kinds[at];
      }
   }
}

}  // namespace
}  // namespace Inventory::PhyBcm
