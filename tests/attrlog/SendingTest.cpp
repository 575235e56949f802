// The sending side: whether a change goes out, what is remembered if not, and how a flush and a
// collection's pass stop and resume.
#include "Wire.h"

namespace attrlog {
namespace {

constexpr std::size_t oneRecord = 1;  // as a buffer size

std::vector<AttributeId> attributes(Records const& records) {
   std::vector<AttributeId> ids;
   for (Record const& each : records) ids.push_back(each.attribute);
   return ids;
}

// The flow-out's dirty word of PhyBcm's own attributes, from `first` to the last of them.
constexpr std::uint32_t phyBcmBitsFrom(AttributeId first) {
   auto const bit = [](AttributeId id) { return 1u << (id - PhyBcm::Attr::lane::id); };
   return (bit(PhyBcm::Attr::lane::id) << kit::Own<PhyBcm>::size) - bit(first);
}
using LastOfPhyBcm = kit::Own<PhyBcm>::At<kit::Own<PhyBcm>::size - 1>;

template <class T>
auto newFlowOut(Ptr<T> const& entity, AttributeId first) {
   Wire wire;
   return Vyr::dynamicCast<typename T::VyrNboAttrLogSa::FlowOut>(
         wire.attach(entity)->flowOutIs(wire.out, {}, false, first));
}

TEST(Change, OfASilencedAdapterIsNeitherSentNorOwed) {
   using Adapter = Ptr<Vyr::StreamAdapter> const&;
   std::function<void(Adapter)> const silencers[] = {
         [](Adapter adapter) { adapter->vyr_bitSet().set(Flag::stale); },
         [](Adapter adapter) { adapter->vyr_bitSet().set(Flag::syncChange); },
         [](Adapter adapter) { adapter->vyr_bitSet().clear(Flag::streaming); },
         [](Adapter adapter) { adapter->notificationDisabledDueToMsgChannelIs(true); },
   };
   for (auto const& silence : silencers) {
      Wire wire;
      auto const phy = newPhy();
      auto const adapter = wire.attach(phy);
      silence(adapter);
      phy->laneIs(1);
      phy->txConnectionIs(1);
      phy->tempSensorIs(1);
      EXPECT_EQ(adapter->vyrHandleTempSensorSerializeColl(), !has(adapter, Flag::syncChange));
      EXPECT_THAT(wire.sent(), IsEmpty());
      EXPECT_FALSE(adapter->flowOut());
   }
}

TEST(Change, ConsumesTheApplyingFlagUnlessTheSyncModeIsChanging) {
   Wire wire;
   auto const phy = newPhy();
   auto const adapter = wire.attach(phy, {Flag::applyingWrite, Flag::syncChange});
   phy->laneIs(1);
   adapter->vyr_bitSet().clear(Flag::syncChange);
   phy->laneIs(2);
   phy->laneIs(3);
   EXPECT_EQ(wire.sent(), (Records{{3, 642, "03"}}));
}

TEST(Change, MadeByAnInboundFlowIsSilentForThatAttributeAlone) {
   Wire wire;
   auto const phy = newPhy();
   auto const adapter = wire.attach(phy);
   auto const flow = wire.demuxer->flowInIs(EntityId(3));
   flow->aidIs(771);
   flow->applyingIs(true);
   phy->tempSensorIs(1);
   phy->laneIs(1);
   EXPECT_FALSE(adapter->vyrHandleTempSensorSerializeColl());
   EXPECT_EQ(wire.flushed(), (Records{{3, 642, "01"}}));
}

TEST(Change, AtAReadOnlyEndIsReportedByName) {
   Wire wire;
   auto const phy = newPhy();
   auto const adapter = wire.attach(phy, Flag::readOnly);
   phy->laneIs(1);
   EXPECT_THAT(wire.errors, ElementsAre("change not sent by a read-only end: lane of p"));
   EXPECT_THAT([&] { adapter->vyrHandleTempSensorSerializeColl(); },
               ThrowsMessage<Vyr::ReadOnlyException>(testing::HasSubstr("tempSensor of p")));
   EXPECT_THAT(wire.flushed(), IsEmpty());

   adapter->convertedToWritable(true);
   phy->laneIs(2);
   EXPECT_EQ(wire.sent(), (Records{{3, 642, "02"}}));
}

TEST(Change, WithoutRoomLeavesAMarkAndItsLatestStateIsSentOnce) {
   for (bool const onDemand : {false, true}) {
      Wire wire(oneRecord);
      auto const phy = newPhy();
      auto const adapter = wire.attach(phy);
      adapter->vyr_bitSet().set(Flag::flowOutOnDemand, onDemand);
      phy->tempSensorIs(4);  // which the peer hears of
      wire.sent();
      phy->fapIdIs(1);
      EXPECT_FALSE(adapter->flowOut());

      phy->tempSensorDel(4);
      phy->tempSensorIs(4);
      phy->tempSensorDel(4);
      phy->laneIs(1);
      auto const flowOut = adapter->flowOut();
      EXPECT_EQ(flowOut->attrId(), onDemand ? 642 : 771);
      EXPECT_EQ(wire.sent(), (Records{{3, 646, "01"}}));
      phy->laneIs(2);  // there is room now, but also a backlog
      EXPECT_EQ(flowOut->vyrDirtyBitSet3().word(), 0x1u);

      EXPECT_EQ(wire.flushed(), (Records{{3, 642, "02"}, {3, -771, "04"}}));
      EXPECT_EQ(flowOut->hasDirtyAttributes(), onDemand);
      EXPECT_EQ(adapter->flowOut(), onDemand ? nullptr : flowOut);
      EXPECT_FALSE(has(adapter, Flag::backlog));
   }
}

// A removal of a child or an entry that the peer made, if it has to wait, goes just before the
// first announcement of what is made in its place: in a flush, or first of all for a reference's
// target. Alone, the new one would seem to the peer to have been made alike before it heard of its
// own. A removal of this end's own needs nothing of the kind.
TEST(Change, ThatReplacesThePeersChildOrEntryWhileItWaitsSendsTheRemovalFirst) {
   for (bool const ofPeers : {true, false}) {
      for (bool const referred : {false, true}) {
         SCOPED_TRACE(testing::Message() << ofPeers << referred);
         Wire wire(oneRecord);
         auto const phy = newPhy();
         wire.attach(phy);
         if (ofPeers) {
            wire.apply({3, 653, u32(7) + id(peerId(1))});
            wire.apply({3, 771, "04" + id(peerId(2))});
         } else {
            phy->txConnectionIs(7);
            phy->tempSensorIs(4);
            wire.flushed();
         }
         phy->fapIdIs(1);  // fills the buffer: what follows waits as marks
         phy->txConnectionDel();
         phy->txConnectionIs(7);
         phy->tempSensorDel(4);
         phy->tempSensorIs(4);
         if (referred) phy->xcvrSlotIs(phy->txConnection());

         Records const records = wire.flushed();
         for (AttributeId const announcement : {653, 771}) {
            AttributeId const removal = -announcement;
            auto const first = std::find_if(records.begin(), records.end(), [&](auto const& each) {
               return each.attribute == announcement;
            });
            ASSERT_NE(first, records.end());
            auto const removals =
                  std::count_if(records.begin(), records.end(),
                                [&](auto const& each) { return each.attribute == removal; });
            EXPECT_EQ(removals, ofPeers ? 1 : 0) << announcement;
            if (ofPeers) {
               EXPECT_EQ(std::prev(first)->attribute, removal);
            }
         }
         phy->xcvrSlotIs(nullptr);
      }
   }
}

TEST(Change, WithoutADemultiplexerWaitsForOne) {
   Wire wire(oneRecord);
   wire.demuxer = nullptr;
   auto const phy = newPhy();
   auto const adapter = wire.attach(phy);
   phy->lineSideSerdesConfigIs();  // it cannot have an id
   EXPECT_THAT(wire.sent(), IsEmpty());

   wire.connect();
   adapter->streamDemuxerIs(wire.demuxer);
   adapter->vyrOnInit();
   EXPECT_THAT(wire.flushed(), testing::Contains(Record(3, 647, id(5))));
}

TEST(Change, ThatNamesAnEntityWithoutIdMakesTheFlushComeBack) {
   std::pair<AttributeId, std::function<void(PhyBcm10GBaseT&)>> const changes[] = {
         {647, [](auto& phy) { phy.lineSideSerdesConfigIs(); }},
         {770, [](auto& phy) { phy.interruptStickyIs(new Inventory::RegisterGpo("s")); }},
         {771, [](auto& phy) { phy.tempSensorIs(1); }},
   };
   std::function<void()> const obstacles[] = {
         [] { throw Vyr::EntityIdUnavailableException("not yet"); },
         [] { throw Vyr::AttrLogRecordException("again and again"); },
   };
   for (auto const& [attribute, change] : changes) {
      for (auto const& obstacle : obstacles) {
         Wire wire;
         auto const phy = newPhy();
         auto const adapter = wire.attach(phy);
         wire.demuxer->beforeIssuing = obstacle;
         change(*phy);
         EXPECT_TRUE(adapter->flowOut()->mustRetry());
         EXPECT_EQ(adapter->handleAttrFlowOut(0), attribute);
         EXPECT_THAT(wire.flushed(), IsEmpty());

         wire.demuxer->beforeIssuing = nullptr;
         EXPECT_THAT(attributes(wire.flushed()), testing::Contains(attribute).Times(1));
         EXPECT_FALSE(adapter->flowOut()->hasDirtyAttributes());
         EXPECT_THAT(wire.errors, IsEmpty());
      }
   }
}

TEST(Change, WhoseRecordFailsIsWrittenAgainAtOnce) {
   Wire wire;
   auto const phy = newPhy();
   wire.attach(phy);
   wire.demuxer->beforeIssuing = [failures = 2]() mutable {
      if (failures-- > 0) throw Vyr::AttrLogRecordException("again");
   };
   phy->lineSideSerdesConfigIs();
   EXPECT_EQ(wire.sent(), (Records{{3, 647, id(5)}}));
}

TEST(Child, InheritsFlagsAndChannelAndMayBeAnnouncedOnlyOnce) {
   for (bool const once : {false, true}) {
      Wire wire;
      Ptr const channel(new Channel);
      auto const phy = newPhy();
      auto const adapter =
            wire.attach(phy, {Flag::notInherited, Flag::mountOnlyA, Flag::mountOnlyB, Flag::spareA},
                        channel.get());
      adapter->vyr_bitSet().set(Flag::announceOnce, once);
      auto const child = wire.adapterOf(phy->lineSideSerdesConfigIs());
      EXPECT_EQ(child->vyr_bitSet().word(), once ? 0x6000000u : 0x4000000u);
      EXPECT_EQ(child->msgChannel(), channel);
      EXPECT_FALSE(child->flowOut());

      adapter->vyr_bitSet().set(Flag::peerReadOnly);
      adapter->syncModeIs(SyncMode::syncing);
      adapter->onLineSideSerdesConfig();
      EXPECT_EQ(wire.sent(), Records(once ? 1 : 2, {3, 647, id(5)}));
      EXPECT_TRUE(has(child, Flag::peerReadOnly));
      EXPECT_THAT(attributes(wire.flushed()), ElementsAre(258, 259, 260, 261, 262, 263, 264, 265));
   }
}

TEST(Adapter, SendsOneAttributeAgainOnRequest) {
   Wire wire;
   auto const phy = newPhy();
   phy->tempSensorIs(1);
   auto const adapter = wire.attach(phy);
   Hardware::SensorId present(1), absent(2);
   for (AttributeId const each : {268, 643, 647, -647, 900}) adapter->doNotification(each, nullptr);
   adapter->doNotification(-771, &present);
   adapter->doNotification(771, &absent);
   EXPECT_EQ(wire.sent(), (Records{{3, 268, "0000"},
                                   {3, 643, "00"},
                                   {3, -647},
                                   {3, 771, "01" + id(5)},
                                   {3, -771, "02"}}));
   EXPECT_THROW(adapter->doNotification(771, nullptr), Vyr::AttrLogRecordException);
}

TEST(Child, ThatChangedOnceBeforeItsAnnouncementHasItsStateSent) {
   Wire wire;
   auto const phy = newPhy();
   phy->lineSideSerdesConfigIs()->preEmphasisIs(7);
   wire.attach(phy)->vyrInstantiateSerialize();
   EXPECT_THAT(attributes(wire.flushed()), testing::Contains(SerdesConfig::Attr::preEmphasis::id));
}

TEST(Adapter, InstantiatesItsChildrenAndEntriesWithoutMarkers) {
   Wire wire;
   auto const phy = newPhy();
   phy->rxConnectionIs(1);
   phy->tempSensorIs(1);
   wire.attach(phy)->vyrInstantiateSerialize();
   EXPECT_THAT(attributes(wire.flushed()),
               ElementsAre(-519, -647, -648, -652, -653, 654, -655, -656, 771));
}

TEST(FlowOut, OwesEverythingFromItsFirstId) {
   Ptr const serdes(new SerdesConfig);
   EXPECT_EQ(newFlowOut(serdes, 0)->vyrDirtyBitSet0().word(), 0x1feu);
   EXPECT_EQ(newFlowOut(serdes, 262)->vyrDirtyBitSet0().word(), 0x1e0u);
   EXPECT_EQ(newFlowOut(serdes, -1)->vyrDirtyBitSet0().word(), 0u);
   EXPECT_EQ(newFlowOut(phyBcmDirFactory("d"), 258)->vyrDirtyBitSet0().word(), 0u);
   EXPECT_EQ(newFlowOut(phyBcmDirFactory("d"), 259)->vyrDirtyBitSet0().word(), 0x2u);

   struct Row {
      AttributeId first;
      std::uint32_t word3, word4;
      bool dirty;
   };
   AttributeId const last = LastOfPhyBcm::id;
   for (Row const row :
        {Row{0, phyBcmBitsFrom(642), 0x1, true}, Row{last, phyBcmBitsFrom(last), 0x1, true},
         Row{771, 0, 0x0, true}, Row{772, 0, 0x2, false}}) {
      auto const flowOut = newFlowOut(newPhy(), row.first);
      EXPECT_EQ(flowOut->vyrDirtyBitSet3().word(), row.word3) << row.first;
      EXPECT_EQ(flowOut->vyrDirtyBitSet4().word(), row.word4) << row.first;
      EXPECT_EQ(flowOut->hasDirtyAttributes(), row.dirty) << row.first;
   }
}

TEST(FlowOut, SendsWhatIsMarkedByName) {
   Wire wire;
   auto const adapter = wire.attach(newPhy());
   wire.demuxer->createFlowOut(adapter, {}, false, FlowOut::owesNothing);
   auto const flowOut = adapter->flowOut();
   PhyBcm::VyrNboAttrLogSa::FlowOut::VyrDirtyBitSet3& word = flowOut->vyrDirtyBitSet3();
   word.vyrIsLaneDirtyIs(true);
   word.vyrIsXcvrRxConnectionDirtyIs(true);
   word.vyrIsLaneDirtyIs(false);
   flowOut->vyrDirtyBitSet4().vyrIsInterruptStickyDirtyIs(true);
   flowOut->vyrDirtyBitSet4().vyrTempSensorHasSyncedIs(false);
   flowOut->vyrIsTempSensorDirtyIs(9, true);
   EXPECT_EQ(adapter->handleAttrFlowOut(0), 0);
   EXPECT_THAT(attributes(wire.sent()), ElementsAre(-656, 770, 137, 137, -771));
}

TEST(FlowOut, KeepsOneMarkForEachKey) {
   auto const flowOut = newFlowOut(phyBcmDirFactory("d"), FlowOut::owesNothing);
   Ptr<PhyBcmDir::VyrNboAttrLogSa::FlowOut::VyrVyrIsPhyDirty> const mark =
         flowOut->newVyrIsPhyDirty("a", false);
   flowOut->vyrIsPhyDirtyIs("a", true);
   EXPECT_TRUE(mark->value());
   EXPECT_FALSE(flowOut->vyrIsPhyDirtyDel("b"));
   EXPECT_TRUE(flowOut->hasDirtyAttributes());

   auto at = flowOut->vyrIsPhyDirty.begin();
   EXPECT_TRUE(flowOut->vyrIsPhyDirtyDel(at));
   EXPECT_FALSE(flowOut->vyrIsPhyDirtyDel(++at));
   EXPECT_FALSE(flowOut->hasDirtyAttributes());
}

TEST(FlowOut, FreesItsBookmarkWhereverTheFlushStands) {
   Wire wire;
   auto const adapter = wire.attach(newPhy());
   auto const key = std::make_shared<int>();
   for (AttributeId const current : {771, 770}) {
      auto const flowOut = adapter->flowOutIs(wire.out, {}, false, 0);
      flowOut->bookmarkIs(new std::shared_ptr(key));
      EXPECT_THAT([&] { flowOut->bookmarkIs(new std::shared_ptr(key)); },
                  ThrowsMessage<Vyr::InternalException>("!rsc->bookmark()"));
      flowOut->attrIdIs(current);
      adapter->freeResyncState(flowOut);
      EXPECT_EQ(flowOut->bookmark() == nullptr, current == 771);
   }
   EXPECT_EQ(key.use_count(), 1);
}

TEST(Flush, SaysWhereToResume) {
   struct Row {
      AttributeId start, resumeAt;
      std::vector<AttributeId> sent;
   };
   // PhyBcm's last attribute at its default: a child goes as deleted, a value under its own id.
   AttributeId const last = LastOfPhyBcm::id;
   AttributeId const lastSent = LastOfPhyBcm::kind == kit::Kind::child ? -last : last;
   Row const rows[] = {
         {0, 259, {258}},         {268, 387, {268}}, {521, 642, {521}},    {643, 644, {643}},
         {last, 770, {lastSent}}, {770, 771, {770}}, {771, 0, {137, 137}}, {772, 0, {}},
   };
   for (Row const& row : rows) {
      Wire wire(oneRecord);
      auto const adapter = wire.attach(newPhy());
      EXPECT_EQ(adapter->handleAttrFlowOut(row.start), 0) << "without a flow-out";
      adapter->doThis();
      EXPECT_EQ(adapter->handleAttrFlowOut(row.start), row.resumeAt);
      EXPECT_EQ(attributes(wire.sent()), row.sent) << row.start;
      EXPECT_FALSE(has(adapter, Flag::flushing));
   }
}

TEST(Flush, ThatThrowsLeavesTheRestDirty) {
   Wire wire;
   auto const phy = newPhy();
   phy->xcvrControllerIs("x");
   auto const adapter = wire.attach(phy);
   adapter->doThis();
   wire.demuxer->beforeIssuing = [] { throw Vyr::RangeException("no more ids"); };
   EXPECT_THROW(adapter->handleAttrFlowOut(0), Vyr::RangeException);
   EXPECT_FALSE(has(adapter, Flag::flushing));
   EXPECT_EQ(adapter->flowOut()->vyrDirtyBitSet3().word() & ~0x400u,
             phyBcmBitsFrom(PhyBcm::Attr::txConnection::id));
}

// A directory of three PHYs that owes its full pass to an output with room for one record.
struct Pass : testing::Test {
   Pass() {
      for (char const* name : {"a", "b", "c"}) dir->phyIs(name, 1);
      for (auto const& each : dir->phy()) order.emplace_back(each->name().view());
      adapter = wire.attach(dir);
      adapter->doThis();
   }

   void expectStep(Records const& records, AttributeId resumeAt) {
      EXPECT_EQ(adapter->handleAttrFlowOut(258), resumeAt);
      EXPECT_EQ(wire.sent(), records);
   }

   Record const begin = marker(3, 258, Marker::begin);
   Record const end = marker(3, 258, Marker::end);
   Wire wire{oneRecord};
   Ptr<PhyBcmDir> dir = phyBcmDirFactory("d");
   std::vector<std::string> order;
   Ptr<PhyBcmDir::VyrNboAttrLogSa> adapter;
};

TEST_F(Pass, StaysAtADeferredEntrySoThatAllComeBeforeTheEndMarker) {
   expectStep({begin}, 258);  // which leaves no room for the first entry
   expectStep({entry(3, order[0], 5)}, 258);

   wire.demuxer->stateIs(Demuxer::State::fresh);  // it issues no ids
   expectStep({}, 258);
   wire.demuxer->stateIs(Demuxer::State::open);

   expectStep({entry(3, order[1], 7)}, 258);
   expectStep({entry(3, order[2], 9), end}, 0);
   EXPECT_FALSE(adapter->flowOut()->hasDirtyAttributes());
   EXPECT_TRUE(wire.adapterOf(dir->phy("a"))->flowOut()->hasDirtyAttributes());
}

TEST_F(Pass, ResumesBehindABookmarkedEntryThatHasGone) {
   expectStep({begin}, 258);
   expectStep({entry(3, order[0], 5)}, 258);
   dir->phyDel(order[1]);
   expectStep({entry(3, order[2], 7), end}, 258);
   expectStep({{3, -258, text(order[1])}}, 0);
}

TEST_F(Pass, ThatIsStartedAfreshIsAbortedFirst) {
   expectStep({begin}, 258);
   adapter->doThis();
   adapter->doThis();
   expectStep({marker(3, 258, Marker::pendingAbort), begin}, 258);
   expectStep({entry(3, order[0], 5)}, 258);
}

TEST_F(Pass, MaySkipTheEntriesAndSendOnlyTheDirtyKeys) {
   adapter->flowOut()->vyrDataBitsIs(FlowOut::DataBit::skipFullPass);
   adapter->vyrHandlePhySerializeSing("b", dir->phy("b"));
   EXPECT_TRUE(adapter->vyrHandlePhySerializeColl()) << "outside its flush";
   expectStep({end}, 258);
   expectStep({entry(3, "b", 5)}, 0);
}

}  // namespace
}  // namespace attrlog
