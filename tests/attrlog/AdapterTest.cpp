// An adapter as an object: its relay, its life, how its entity finds it, how it comes onto an
// output and leaves it, and what it does when it lacks something.
#include <Vyr/introspection/VyrType.h>

#include "Wire.h"

namespace attrlog {
namespace {

using PhyAdapter = PhyBcm::VyrNboAttrLogSa;

// Walks the entity's notifiee list from its head, so the result shows who hears a change first.
// The tests below compare the order as well as the content.
std::vector<Vyr::PtrInterface::NotifieeConst*> reactors(Ptr<Vyr::Entity> const& entity) {
   std::vector<Vyr::PtrInterface::NotifieeConst*> found;
   auto const& list = entity->notifiees();
   for (auto* each = list.head(); each; each = list.next(*each)) {
      found.push_back(each->vyrRawReactor());
   }
   return found;
}

// Fills in the name alone, so what childAttrLogIs answers for it can rest on nothing but the name.
Ptr<Vyr::VyrAttr const> attrNamed(char const* name) {
   return new Vyr::VyrAttr(name, nullptr, nullptr, {}, 0);
}

// The members are initialised in this order: the observer is on the entity's list before the
// adapter is attached. That an adapter still comes ahead of it in reactors() is therefore not due
// to the order of creation. The adapter gets the id 3, the first that a fresh Wire issues.
struct Attached : testing::Test {
   Wire wire;
   Ptr<PhyBcm10GBaseT> phy = newPhy();
   Ptr<PhyBcm::Notifiee> observer = support::observe<PhyBcm::Notifiee>(phy);
   Ptr<PhyBcm10GBaseT::VyrNboAttrLogSa> adapter = wire.attach(phy);
};

// An adapter hears its entity through its relay, and either of the two can be switched. Going to
// sleep takes the pair off the list, and waking puts it back at the head, not at its old place:
// first "later, adapter, observer", then "adapter, later, observer".
TEST_F(Attached, AdapterAndRelaySleepAndWakeTogetherAheadOfObservers) {
   Wire other;
   auto const later = other.attach(phy);
   EXPECT_THAT(reactors(phy), ElementsAre(later.get(), adapter.get(), observer.get()));

   Vyr::PtrInterface* const sides[] = {adapter.get(), adapter->relay()};
   // The second round starts with the adapter already at the head, so it shows that switching by
   // the relay has the same effect as switching by the adapter.
   for (auto* const side : sides) {
      side->hasNotificationActiveIs(false);
      EXPECT_FALSE(sides[0]->hasNotificationActive() || sides[1]->hasNotificationActive());
      EXPECT_THAT(reactors(phy), ElementsAre(later.get(), observer.get()));
      side->hasNotificationActiveIs(true);
      EXPECT_TRUE(sides[0]->hasNotificationActive() && sides[1]->hasNotificationActive());
      EXPECT_THAT(reactors(phy), ElementsAre(adapter.get(), later.get(), observer.get()));
   }

   // Once the relay is unregistered, sleeping and waking must not register it again: the adapter
   // stays off the list.
   adapter->relay()->isRegisteredNotifieeIs(false);
   adapter->hasNotificationActiveIs(false);
   adapter->hasNotificationActiveIs(true);
   EXPECT_THAT(reactors(phy), ElementsAre(later.get(), observer.get()));
}

// Marking reaches both adapter and relay, and what changes meanwhile is lost. Lane 1 is never
// sent, not even after the revival, and lane 2 is, though hasNotificationActive() of the adapter
// still answers false.
TEST_F(Attached, ARevivedZombieHearsChangesButStaysInactiveItself) {
   adapter->vyrDoZombieReactors(true);
   EXPECT_TRUE(adapter->vyrMarkedForDeletion() && adapter->relay()->vyrMarkedForDeletion());
   phy->laneIs(1);
   adapter->vyrDoZombieReactors(false);
   EXPECT_FALSE(adapter->vyrMarkedForDeletion() || adapter->relay()->vyrMarkedForDeletion());
   EXPECT_FALSE(adapter->hasNotificationActive());
   phy->laneIs(2);
   EXPECT_EQ(wire.sent(), (Records{{3, 642, "02"}}));
}

// The id stays with the adapter when the entity changes: the old entity's lane 1 is not reported,
// and the successor's lane 2 goes out under the same id 3.
TEST_F(Attached, AdapterMovesToAnotherEntityOfItsType) {
   auto const successor = newPhy();
   adapter->notifierIs(successor);
   phy->laneIs(1);
   successor->laneIs(2);
   EXPECT_EQ(wire.sent(), (Records{{3, 642, "02"}}));
   EXPECT_EQ(adapter->notifier(), successor);

   // The new entity is of the base class, not of the type that this adapter serves. The adapter
   // then holds no entity, and it has left the successor all the same.
   adapter->notifierIs(new PhyBcm("plain", 1));
   EXPECT_FALSE(adapter->notifier());
   EXPECT_THAT(reactors(successor), IsEmpty());
}

// Detaching takes the adapter out of the demultiplexer at once, but it stays on the entity's list
// as long as somebody holds it, here the fixture. Hence the lookup by output still finds it.
TEST_F(Attached, ADetachedAdapterLivesWhileHeldAndItsRelayThenForwardsNothing) {
   Ptr const relay(static_cast<PhyBcm10GBaseT::Notifiee*>(adapter->relay()));
   EXPECT_EQ(phy->vyrNboAttrLogSaDel(wire.out), adapter);
   EXPECT_EQ(wire.demuxer->reactors().size(), 0u);
   EXPECT_EQ(wire.adapterOf(phy), adapter);

   // This drops the last reference. The relay outlives its adapter here because the test holds it.
   adapter = nullptr;
   EXPECT_FALSE(phy->vyrNboAttrLogSaDel(wire.out));
   EXPECT_FALSE(relay->notifier() || relay->vyrReactor());
   // Called by hand, since no entity notifies the relay any more. Without an adapter behind it,
   // both calls must do nothing.
   relay->onLane();
   relay->onZeroReferences();
   EXPECT_THAT(wire.sent(), IsEmpty());
}

// Both entities are temporaries, held after the statement by nothing but their adapter. The strong
// one keeps its entity; the weak one loses it, goes inactive and leaves the demultiplexer, where
// one adapter remains.
TEST(Adapter, KeepsItsEntityAliveUnlessItIsWeak) {
   Wire wire;
   auto const strong = wire.attach(newPhy());
   auto const weak = wire.attach(newPhy(), Flag::weak);
   EXPECT_TRUE(strong->notifier());
   EXPECT_FALSE(weak->notifier() || weak->hasNotificationActive());
   EXPECT_EQ(wire.demuxer->reactors().size(), 1u);
}

// While a constructor runs, no Ptr holds the new object yet. One taken and dropped inside would
// bring its count back to zero, so the calls made here must not delete the entity or the adapter.
TEST(Adapter, DisposesOfNeitherItselfNorItsEntityInAConstructor) {
   struct Entity : SerdesConfig {
      explicit Entity(Wire& wire) {
         vyrNboAttrLogSaIs(Flag::weak, 1, wire.out, nullptr);
         entityId(wire.out, true, true, true);
      }
   };
   // Calls from its own constructor what an adapter otherwise does once it is attached: schedules
   // output, runs doThis() and receives a change of its entity.
   struct Adapter : SerdesConfig::VyrNboAttrLogSa {
      Adapter(Ptr<SerdesConfig> const& entity, Wire& wire)
            : StateAdapter(Flag::readOnly, entity, 1, wire.out, nullptr) {
         scheduleFlowOut(258);
         doThis();
         entity->serdesIdIs(1);  // which is reported
      }
   };
   // Two outputs, as the entity attaches an adapter of its own to the first while it is
   // constructed, and a second one on that output would concern the same place.
   Wire wire, other;
   Ptr const entity(new Entity(wire));
   Ptr const adapter(new Adapter(entity, other));
   EXPECT_THAT(reactors(entity), ElementsAre(adapter.get(), wire.adapterOf(entity).get()));
}

// The existing adapter is returned and its word is only partly rewritten. Of 0x4200100, the bits
// 0x4200000 lie outside the mask 0xfa8fffff and 0x100 lies inside it. The flag set by hand before
// survives.
TEST_F(Attached, AttachingAgainChangesOnlyTheNotificationFlags) {
   adapter->vyr_bitSet().set(Flag::spareA);
   EXPECT_EQ(wire.attach(phy, {Flag::muted, Flag::flushing}), adapter);
   EXPECT_EQ(adapter->vyr_bitSet().word(), 0x4200100u);
   EXPECT_EQ(Vyr::Vyr_BitSet::notificationBitMask().word(), 0xfa8fffffu);
   // A null output is refused even though the entity has an adapter that could be returned.
   EXPECT_THAT([&] { phy->vyrNboAttrLogSaIs({}, 1, nullptr, nullptr); },
               ThrowsMessage<Vyr::RangeException>("null ValidPtr"));
}

// The first adapter is of the base class's type, on the same output. Attaching the entity's own
// type leaves one adapter, and nothing is bound to id 3 any longer, so the new one does not take
// over the id.
TEST(Attaching, ReplacesAnAdapterOfAnotherClass) {
   Wire wire;
   auto const phy = newPhy();
   // Constructed directly and not through attach(), so vyrOnInit() has to be called by hand.
   Ptr(new PhyAdapter({}, phy, 1, wire.out, nullptr))->vyrOnInit();
   auto const own = wire.attach(phy);
   EXPECT_THAT(reactors(phy), ElementsAre(own.get()));
   EXPECT_FALSE(wire.demuxer->reactor(EntityId(3)));
}

// The second argument is 7 where the other tests pass 1; the adapter comes up and reports as
// usual.
TEST(Attaching, TakesWhateverValueItsCreatorPasses) {
   Wire wire;
   Ptr const serdes(new SerdesConfig);
   serdes->vyrNboAttrLogSaIs({}, 7, wire.out, nullptr)->vyrOnInit();
   serdes->serdesIdIs(1);
   EXPECT_EQ(wire.sent(), (Records{{3, 258, "01"}}));
}

// Without a demultiplexer the search looks no further than the head of the entity's list. It finds
// the adapter while that is the first one, and the deletion still returns nothing.
TEST(Lookup, ByOutputEndsAtTheFirstAdapterIfThatOutputHasNoDemultiplexer) {
   Wire bare, other, unused;
   bare.demuxer = nullptr;
   auto const phy = newPhy();
   auto const first = bare.attach(phy);
   EXPECT_EQ(bare.adapterOf(phy), first);
   EXPECT_FALSE(phy->vyrNboAttrLogSaDel(bare.out));

   // The newer adapter goes to the head of the list, so the search for the bare output now stops
   // there and misses its own adapter behind it. The other output, which has a demultiplexer,
   // finds its own.
   auto const second = other.attach(phy);
   EXPECT_EQ(std::as_const(*phy).vyrNboAttrLogSa(other.out), second);
   EXPECT_FALSE(bare.adapterOf(phy));
   EXPECT_FALSE(unused.adapterOf(phy));
}

// The sibling is another output on the same input. Through the shared connection it finds the
// adapter bound to peerId(1), but not the one bound to 4, which is even.
TEST(Lookup, ByOutputAlsoFindsWhatItsDemultiplexerHoldsUnderAnOddId) {
   for (std::uint64_t const number : {peerId(1), std::uint64_t{4}}) {
      Wire wire;
      Ptr const sibling(new Out(wire.in, "same connection", 1));
      auto const phy = newPhy();
      auto const adapter = phy->vyrNboAttrLogSaIs({}, 1, wire.out, nullptr);
      adapter->doEntityIdIs(EntityId(number), wire.demuxer, false);
      EXPECT_EQ(phy->vyrNboAttrLogSa(sibling) == adapter, number != 4);
   }
}

// The unified id alone is not enough for this lookup: the adapter is found once its input also
// carries message channels.
TEST_F(Attached, TheLookupForNoOutputFindsAnAdapterWithoutOneOrWithAUnifiedId) {
   adapter->hasUnifiedEntityIdIs(true);
   EXPECT_FALSE(phy->vyrNboAttrLogSa(nullptr));
   wire.in->carriesMsgChannelsIs(true);
   EXPECT_EQ(phy->vyrNboAttrLogSa(nullptr), adapter);

   // An adapter without an output answers this lookup too, and being newer it stands ahead of the
   // other. The search by message channel skips it, and does not return the asking adapter either.
   Ptr const outputless(new PhyAdapter({}, phy, 1, nullptr, nullptr));
   outputless->hasUnifiedEntityIdIs(true);
   outputless->entityIdIs(EntityId(9));
   EXPECT_EQ(phy->vyrNboAttrLogSa(nullptr), outputless);
   EXPECT_FALSE(phy->vyrNboAttrLogSaForMsgChannel(adapter));
}

// The candidate is found if its input carries message channels and either both adapters have the
// same channel, or the asking one has none and the candidate has a unified id. So two null
// channels match, while null against red matches only in the unified row.
TEST(Lookup, ByMessageChannelFindsAnotherAdapterOnIt) {
   Ptr const red(new Channel), blue(new Channel);
   struct Row {
      Ptr<Channel> asking, candidate;
      bool carries, unified, found;
   };
   Row const rows[] = {
         {red, red, true, false, true},      {red, red, false, false, false},
         {red, blue, true, true, false},     {nullptr, nullptr, true, false, true},
         {nullptr, red, true, false, false}, {nullptr, red, true, true, true},
   };
   for (Row const& row : rows) {
      Wire one, two;
      one.in->carriesMsgChannelsIs(row.carries);
      two.in->carriesMsgChannelsIs(true);
      auto const phy = newPhy();
      auto const candidate = one.attach(phy, {}, row.candidate.get());
      candidate->hasUnifiedEntityIdIs(row.unified);
      // The asking adapter is attached here, after the candidate, and so stands ahead of it on the
      // list; it must pass over itself.
      EXPECT_EQ(phy->vyrNboAttrLogSaForMsgChannel(two.attach(phy, {}, row.asking.get())),
                row.found ? candidate : nullptr)
            << &row - rows;
   }
}

// Directory, entry, serdes and sensor hold the ids 3, 5, 7 and 9, hence four adapters. Remounting
// keeps the directory's own binding, and the entry comes back as 11, the next id, not as 5.
TEST(Remounting, DetachesAllBelowAndAnnouncesItAgainUnderNewIds) {
   Wire wire;
   auto const dir = phyBcm10GBaseTDirFactory("d");
   auto const adapter = wire.attach(dir);
   auto const phy = dir->phyIs("a", 1);
   auto const serdes = phy->lineSideSerdesConfigIs();
   phy->tempSensorIs(1);
   wire.sent();

   auto const reads = dir->readCount();
   // Detaching happens at once: one adapter is left before the flush. The four are complete again
   // after it, since the children are announced as the output is written.
   adapter->doRemountSelf(wire.out);
   EXPECT_EQ(dir->readCount(), reads + 1);
   EXPECT_EQ(wire.demuxer->reactors().size(), 1u);
   EXPECT_THAT(reactors(serdes), IsEmpty());
   EXPECT_THAT(wire.flushed(), testing::Contains(entry(3, "a", 11)));
   EXPECT_EQ(wire.demuxer->reactors().size(), 4u);

   Wire other;
   // An adapter cannot be moved to another output this way. The exception comes after the children
   // were detached, so the caller is left with the directory's adapter alone.
   EXPECT_THROW(adapter->doRemountSelf(other.out), Vyr::InternalException);
   EXPECT_EQ(wire.demuxer->reactors().size(), 1u);  // the entries have left all the same
   // With a null output the adapter leaves the demultiplexer itself. The deletion handed to it by
   // hand afterwards must send nothing.
   adapter->doRemountSelf(nullptr);
   EXPECT_EQ(wire.demuxer->reactors().size(), 0u);
   dir->phyDel("a");
   Vyr::Name deleted("a");
   adapter->doNotification(-258, &deleted);
   EXPECT_THAT(wire.flushed(), IsEmpty());
}

// The entry exists before the directory is attached, yet it is not mounted until it is asked for
// or the output is flushed, so the first deletion finds nothing.
TEST(Mounting, ByNameUsesTheParentsOwnOutput) {
   Wire wire, other;
   auto const dir = phyBcm84328DirFactory("d");
   auto const phy = dir->phyIs("a", 1);
   auto const adapter = wire.attach(dir);
   EXPECT_FALSE(adapter->phyNboAttrLogAdapterDel(phy));
   EXPECT_FALSE(adapter->phyNboAttrLogAdapterDel(nullptr));

   Ptr<PhyBcm84328::VyrNboAttrLogSa> const mounted =
         adapter->phyNboAttrLogAdapterIs(Flag::muted, phy, 1, other.out, nullptr);
   EXPECT_EQ(wire.sent(), Records{entry(3, "a", 5)});
   EXPECT_TRUE(has(mounted, Flag::muted));
   // The getter returns nothing even for a mounted child; the deletion is what finds it.
   EXPECT_FALSE(adapter->phyNboAttrLogAdapter(phy));
   EXPECT_EQ(adapter->phyNboAttrLogAdapterDel(phy), mounted);
   EXPECT_FALSE(wire.adapterOf(phy));
}

// The three children are declared at different levels of the entity's class, and the type has to
// find the level from the attribute that the child itself names as its parent's.
TEST(Mounting, ByDescriptorFindsTheLevelThatDeclaresTheChild) {
   Wire wire;
   auto const phy = newPhy();
   std::pair<Ptr<Vyr::Entity>, Record> const cases[] = {
         {phy->tempSensorIs(1), {3, 771, "01" + id(5)}},
         {phy->xcvrControllerIs("x"), {3, 652, text("x") + id(7)}},
         {phy->macConnectionIs(2), {3, 519, u32(2) + id(9)}},
   };
   // With these flags attaching announces no children: nothing is cleared before the first check,
   // which sees a single record. The ids 5, 7 and 9 are therefore issued by the mounts below, one
   // after another.
   wire.attach(phy, {Flag::notInherited, Flag::mountOnlyA});
   for (auto const& [child, record] : cases) {
      phy->fwkType()->childAttrLogIs(child->parentAttr(), child, wire.out);
      EXPECT_EQ(wire.sent(), Records{record});
      EXPECT_EQ(wire.adapterOf(child)->vyr_bitSet().word(), 0x4000800u);
   }
}

TEST_F(Attached, MountingRefusesWhatTheParentOnThatOutputDoesNotHold) {
   auto const controller = phy->xcvrControllerIs("x");
   wire.sent();
   Wire other;
   // The first two rows name an attribute that does not hold the controller, the next two an
   // output on which the entity has no adapter, and the rest a child that the parent does not
   // hold.
   std::tuple<char const*, Ptr<Vyr::Entity>, Ptr<Out>> const cases[] = {
         {"lane", controller, wire.out},
         {"txConnection", controller, wire.out},
         {"xcvrController", controller, other.out},
         {"xcvrController", controller, nullptr},
         {"xcvrController", nullptr, wire.out},
         {"xcvrController", new Inventory::XcvrController("orphan"), wire.out},
         {"xcvrController", phy->newXcvrController("unheld"), wire.out},
   };
   for (auto const& [name, child, out] : cases) {
      EXPECT_THROW(phy->fwkType()->childAttrLogIs(attrNamed(name), child, out),
                   Vyr::AttrLogEntityException);
   }
   EXPECT_THAT(wire.sent(), IsEmpty());
}

// Changes are swallowed and empty input is accepted, but calls that would have to put an
// announcement on an output throw, since their caller expects the peer to learn of the entity.
TEST(Adapter, WithoutAnOutputIsSilentAndRefusesToAnnounce) {
   auto const phy = newPhy();
   Ptr const adapter(new PhyBcm10GBaseT::VyrNboAttrLogSa({}, phy, 1, nullptr, nullptr));
   phy->laneIs(1);
   auto const sensor = phy->tempSensorIs(1);
   EXPECT_TRUE(adapter->vyrHandleTempSensorSerializeColl());
   EXPECT_FALSE(adapter->flowOut());
   EXPECT_NO_THROW(adapter->handleAttrDeserialization(642, {}, 1, nullptr));
   EXPECT_THROW(adapter->doSerializeOrphan(), Vyr::AttrLogEntityException);
   EXPECT_THROW(adapter->tempSensorNboAttrLogAdapterIs({}, sensor, 1, nullptr, nullptr),
                Vyr::AttrLogEntityException);
}

// Detaching from the entity leaves the adapter bound to id 3, so records still reach it. Value,
// child and sync mode must then all end in the same exception and not in a null entity.
TEST_F(Attached, AnAdapterWithoutEntityRefusesAllThatNeedsOne) {
   adapter->notifierIs(nullptr);
   adapter->doThis();
   std::function<void()> const operations[] = {
         [&] { adapter->handleAttrFlowOut(0); },
         [&] { adapter->handleAttrFlowOut(771); },
         [&] { adapter->doSerializeOrphan(); },
         [&] { adapter->handleAttrTransaction(771, Marker::end, 0); },
         [&] {
            wire.apply({3, 642, "01"});
         },
         [&] {
            wire.apply({3, 647, id(peerId(1))});
         },
         [&] {
            wire.apply({3, 135, u32(1)});
         },
   };
   for (auto const& operation : operations) {
      EXPECT_THAT(operation,
                  ThrowsMessage<Vyr::AttrLogEntityException>("the state adapter has no entity"));
   }
   EXPECT_THAT(wire.sent(), IsEmpty());
}

// A string in pieces waits in the demultiplexer, and references and children name ids that it
// resolves. These records are refused before the entity changes; the one byte of lane needs no
// such help and is applied.
TEST(Adapter, WithoutADemultiplexerAppliesOnlyWhatNeedsNone) {
   Wire wire;
   wire.demuxer = nullptr;
   auto const phy = newPhy();
   auto const adapter = wire.attach(phy);
   auto const version = phy->version();
   for (Record const& record : Records{{0, 258, "00000002 00000000 61"},
                                       {0, 649, u32(7)},
                                       {0, 770, id(5)},
                                       {0, 647, id(peerId(1))},
                                       {0, 771, "01" + id(peerId(1))}}) {
      EXPECT_THROW(wire.deliver(adapter, record), Vyr::AttrLogEntityException) << record.attribute;
   }
   adapter->handleAttrTransaction(771, Marker::begin, 0);
   EXPECT_EQ(phy->version(), version);
   wire.deliver(adapter, {0, 642, "05"});
   EXPECT_EQ(phy->lane(), 5);
}

}  // namespace
}  // namespace attrlog
