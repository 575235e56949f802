// Each kind of record against its bytes. A record reads: length of the body, entity id, attribute
// id, the header's four further fields, the opening token, the body, the closing token.
#include <Vyr/Link.h>
#include <Vyr/introspection/VyrType.h>

#include "Wire.h"

namespace attrlog {
namespace {

TEST(Record, OfEachChangeHasTheseBytes) {
   Wire wire;
   auto const dir = phyBcm10GBaseTDirFactory("d");
   Ptr const sticky(new Inventory::RegisterGpo("s"));
   wire.attach(dir);
   wire.attach(sticky);
   Ptr<PhyBcm10GBaseT> phy;
   Ptr<SerdesConfig> serdes;

   std::pair<std::function<void()>, char const*> const steps[] = {
         {[&] { phy = dir->phyIs("p1", 9); },
          "0000000f 0000000000000003 00000102 01 00000000 00000097 00 01"
          "00000002 7031 09 0000000000000007 03"},
         {[&] { phy->laneIs(0xab); },
          "00000001 0000000000000007 00000282 00 00000001 00000000 00 01 ab 03"},
         {[&] { phy->xcvrIrqPinIs(PhyBcm::modAbs); },
          "00000004 0000000000000007 0000028b 01 00000000 00000000 00 01 00000002 03"},
         {[&] { phy->xcvrIrqPinIs(PhyBcm::QsfpPin(-2)); },
          "00000004 0000000000000007 0000028b 01 00000000 00000000 00 01 fffffffe 03"},
         {[&] { phy->interruptStickyIs(sticky); },
          "00000008 0000000000000007 00000302 01 00000000 00000000 00 01 0000000000000005 03"},
         {[&] { phy->interruptStickyIs(nullptr); },
          "00000008 0000000000000007 00000302 01 00000000 00000000 00 01 0000000000000000 03"},
         {[&] { phy->ledNameIs("ab"); },
          "0000000a 0000000000000007 00000208 01 00000000 00000000 00 01"
          "00000002 00000000 6162 03"},
         {[&] { phy->ledNameIs(""); },
          "00000000 0000000000000007 00000208 01 00000000 00000000 00 01 03"},
         {[&] { serdes = phy->lineSideSerdesConfigIs(); },
          "00000008 0000000000000007 00000287 01 00000000 00000097 00 01 0000000000000009 03"},
         {[&] { serdes->txPolarityInvertedIs(true); },
          "00000001 0000000000000009 00000105 00 00000001 00000000 00 01 01 03"},
         {[&] { serdes->preEmphasisIs(0x1234); },
          "00000002 0000000000000009 00000109 00 00000002 00000000 00 01 1234 03"},
         {[&] { phy->xcvrControllerIs("x"); },
          "0000000d 0000000000000007 0000028c 01 00000000 00000097 00 01"
          "00000001 78 000000000000000b 03"},
         {[&] { phy->txConnectionIs(0x01020304); },
          "0000000c 0000000000000007 0000028d 01 00000000 00000097 00 01"
          "01020304 000000000000000d 03"},
         {[&] { phy->tempSensorIs(6); },
          "00000009 0000000000000007 00000303 01 00000000 00000097 00 01 06 000000000000000f 03"},
         {[&] { phy->txConnectionDel(); },
          "00000000 0000000000000007 fffffd73 00 00000000 00000000 00 01 03"},
         {[&] { phy->tempSensorDel(6); },
          "00000001 0000000000000007 fffffcfd 01 00000000 00000000 00 01 06 03"},
         {[&] { dir->phyDel("p1"); },
          "00000006 0000000000000003 fffffefe 01 00000000 00000000 00 01 00000002 7031 03"},
         {[&] { wire.adapterOf(dir)->sendTransactionMarker(258, Marker::end, 0); },
          "00000009 0000000000000003 00000089 01 00000000 00000000 00 01 00000102 02 00000000 03"},
   };
   for (auto const& [change, bytes] : steps) {
      change();
      EXPECT_EQ(wire.sentBytes(), withoutSpaces(bytes));
   }
}

TEST(Record, OfEachKindIsAppliedAndNotSentBack) {
   Wire wire;
   auto const dir = phyBcm10GBaseTDirFactory("d");
   Ptr const sticky(new Inventory::RegisterGpo("s"));
   wire.attach(dir);
   wire.attach(sticky);

   std::uint64_t const p = peerId(1), s = peerId(2);
   for (Record const& record : Records{{3, 258, "00000002 7031 09 8000000000000003"},
                                       {p, 642, "ab"},
                                       {p, 651, "00000002"},
                                       {p, 770, "0000000000000005"},
                                       {p, 518, "0000000000000005"},
                                       {p, 520, "00000002 00000000 6162"},
                                       {p, 647, "8000000000000005"},
                                       {s, 261, "01"},
                                       {s, 265, "1234"},
                                       {p, 652, "00000001 78 8000000000000007"},
                                       {p, 653, "01020304 8000000000000009"},
                                       {p, 771, "06 800000000000000b"}}) {
      wire.apply(record);
      EXPECT_EQ(wire.in->readable(), 0u) << record.attribute;
   }
   auto const phy = dir->phy("p1");
   EXPECT_EQ(phy->portAddr().value(), 9);
   EXPECT_EQ(phy->lane(), 0xab);
   EXPECT_EQ(phy->xcvrIrqPin(), PhyBcm::modAbs);
   EXPECT_EQ(phy->interruptSticky(), sticky);
   EXPECT_EQ(phy->xcvrSlot(), sticky);
   EXPECT_EQ(phy->ledName(), "ab");
   EXPECT_TRUE(phy->lineSideSerdesConfig()->txPolarityInverted());
   EXPECT_EQ(phy->lineSideSerdesConfig()->preEmphasis(), 0x1234);
   EXPECT_EQ(phy->xcvrController()->name(), "x");
   EXPECT_EQ(phy->txConnection()->id(), 0x01020304u);
   EXPECT_EQ(wire.idOf(phy->tempSensor(6)), peerId(5));

   for (Record const& record :
        Records{{p, 770, id(0)}, {p, 520}, {p, -653}, {p, -771, "06"}, {3, -258, text("p1")}}) {
      wire.apply(record);
   }
   EXPECT_FALSE(phy->interruptSticky() || phy->txConnection() || phy->tempSensor(6));
   EXPECT_EQ(phy->ledName(), "");
   EXPECT_EQ(dir->phy().size(), 0u);
   EXPECT_THAT(wire.flushed(), IsEmpty());
}

// The record after the present one is read ahead only to fetch its entity early, and only as far as
// its bytes have arrived. Nothing else in it is checked, not even a length that no peer would send.
TEST(Record, AfterThePresentOneIsNamedOnceItsLengthAndIdHaveArrived) {
   std::string const head = "7fffffff" + id(peerId(2));
   for (std::size_t const hexDigits : {std::size_t{0}, head.size() - 2, head.size()}) {
      Ptr<In> const in = new In;
      auto const bytes = toBytes(Record(3, 642, "01").framed() + head.substr(0, hexDigits));
      ASSERT_EQ(in->append(bytes), bytes.size());
      Vyr::NboAttrLog::MsgHeader header;
      ASSERT_TRUE(in->nextRecord(header));
      EXPECT_EQ(in->upcomingEntityId(), EntityId(hexDigits == head.size() ? peerId(2) : 0))
            << hexDigits;
   }
}

TEST(Record, OfALongStringIsOneOfSeveralPieces) {
   Wire wire;
   auto const phy = newPhy();
   wire.attach(phy);
   phy->descriptionIs(std::string(2048, 'a') + "bc");
   EXPECT_EQ(wire.sent(),
             (Records{{3, 258, "00000802 00000000" + characters(std::string(2048, 'a'))},
                      {3, 258, "00000802 00000800 6263"}}));
}

TEST(Record, OfAnOrphanNamesItsTypesAndIsEnoughToRebuildIt) {
   std::string const phyTypes = text("Inventory::PhyBcm::PhyBcm") + text("Inventory::PhyBase") +
                                text("Inventory::Mdio::Device") + text("Inventory::ComponentBase");
   std::string const phyArguments = "00000001 70 05", dirArguments = "00000001 64";
   std::tuple<Ptr<Vyr::Entity>, std::string, std::string> const cases[] = {
         {new SerdesConfig, text("Inventory::PhyBcm::SerdesConfig"), ""},
         {new PhyBcm("p", 5), phyTypes, phyArguments},
         {new PhyBcm84328("p", 5), text("Inventory::PhyBcm::PhyBcm84328") + phyTypes, phyArguments},
         {new PhyBcm10GBaseT("p", 5), text("Inventory::PhyBcm::PhyBcm10GBaseT") + phyTypes,
          phyArguments},
         {new PhyBcmDir("d"), text("Inventory::PhyBcm::PhyBcmDir"), dirArguments},
         {new PhyBcm84328Dir("d"), text("Inventory::PhyBcm::PhyBcm84328Dir"), dirArguments},
         {new PhyBcm10GBaseTDir("d"), text("Inventory::PhyBcm::PhyBcm10GBaseTDir"), dirArguments},
   };
   auto const sized = [](std::string const& hex) { return number(toBytes(hex).size(), 4); };

   for (auto const& [entity, types, arguments] : cases) {
      Wire wire;
      auto const adapter = wire.attach(entity);
      adapter->doSerializeOrphan();
      std::string const body = "01" + sized(types) + types + "03" + sized(arguments) + arguments +
                               "04 00000008 0000000000000003";
      EXPECT_EQ(wire.sentBytes(),
                withoutSpaces(sized(body) + "0000000000000001 00000088 01 00000000 00000000 00 01" +
                              body + "03"));
      EXPECT_TRUE(adapter->flowOut()->hasDirtyAttributes());

      wire.arrive({1, 136, arguments + "ff"});
      auto const copy = entity->fwkType()->newEntity(wire.in, {}, 1, nullptr);
      EXPECT_EQ(wire.in->readable(), 1u);
      EXPECT_EQ(copy->fwkType(), entity->fwkType());
      EXPECT_EQ(copy->name(), entity->name());
      if (auto const phy = Vyr::dynamicCast<PhyBcm>(copy)) {
         EXPECT_EQ(phy->portAddr().value(), 5);
      }
   }
}

// The records that only a link writes and reads.
struct LinkRecord : testing::Test {
   void publish(bool peerReadOnly) {
      Vyr::Link::Options options;
      options.peerName = "far end";
      options.peerReadOnly = peerReadOnly;
      options.onError = [this](auto const& error) { errors.push_back(error.what()); };
      link = Vyr::Link::create(Vyr::Link::Role::writer, options);
      link->publish(dir);
      firstCopy = sentBytes();
      dir->phyIs("a", 1);  // id 5
      dir->phyIs("b", 1);  // id 7
      sentBytes();
   }
   std::string sentBytes() {
      std::string const hex = toHex(link->outgoing());
      link->sent(hex.size() / 2);
      return hex;
   }
   void receive(Record const& record) { link->receive(toBytes(record.framed())); }

   Ptr<PhyBcmDir> dir = phyBcmDirFactory("d");
   std::string firstCopy;
   std::vector<std::string> errors;
   Ptr<Vyr::Link> link;
};

TEST_F(LinkRecord, SyncModesAndMarkersEncloseAFirstCopy) {
   publish(false);
   EXPECT_THAT(firstCopy,
               testing::EndsWith(withoutSpaces(
                     "00000004 0000000000000003 00000087 01 00000000 00000000 00 01 00000002 03"
                     "00000009 0000000000000003 00000089 01 00000000 00000000 00 01 00000102 00 "
                     "00000000 03"
                     "00000009 0000000000000003 00000089 01 00000000 00000000 00 01 00000102 02 "
                     "00000000 03"
                     "00000004 0000000000000003 00000087 01 00000000 00000000 00 01 00000001 03")));
}

TEST_F(LinkRecord, GoneFreesAnIdAndResendAsksForAnAttributeAgain) {
   publish(false);
   dir->phyDel("a");
   EXPECT_THAT(sentBytes(),
               testing::EndsWith(withoutSpaces(
                     "00000000 0000000000000005 0000008a 00 00000000 00000000 00 01 03")));

   receive({7, 518, id(5)});
   EXPECT_EQ(sentBytes(),
             withoutSpaces(
                   "00000004 0000000000000007 0000008b 01 00000000 00000000 00 01 00000206 03"));

   receive({7, 139, "00000282"});
   EXPECT_EQ(sentBytes(),
             withoutSpaces("00000001 0000000000000007 00000282 00 00000001 00000000 00 01 00 03"));

   receive(entry(3, "c", peerId(1)));
   EXPECT_TRUE(dir->phy("c"));
   receive({peerId(1), 138});
   EXPECT_FALSE(dir->phy("c"));
   EXPECT_THAT(errors, IsEmpty());
}

TEST_F(LinkRecord, MarkersEmptyADirectoryUnlessThePeerIsReadOnly) {
   for (bool const peerReadOnly : {true, false}) {
      dir = phyBcmDirFactory("d");
      publish(peerReadOnly);
      receive(marker(3, 258, Marker::begin));
      receive(marker(3, 258, Marker::end));
      EXPECT_EQ(dir->phy().size(), peerReadOnly ? 2u : 0u);
   }
   EXPECT_EQ(errors,
             std::vector<std::string>(2, "write-update from readonly proxy: d peerName: far end"));
}

}  // namespace
}  // namespace attrlog
