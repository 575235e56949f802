// Reconnections of two ends that both publish roots, which refer to each other.
#include <gmock/gmock.h>

#include "support/Replication.h"

namespace {

using namespace Inventory::PhyBcm;
using namespace support;
using testing::IsEmpty;
using Vyr::Link;
using Vyr::Ptr;

struct Case {
   int phys;
   std::size_t writersBuffer;
   bool writerFirst;  // to send after the reconnection

   friend void PrintTo(Case const& each, std::ostream* stream) {
      *stream << each.phys << " PHYs, the writer's buffer " << each.writersBuffer
              << (each.writerFirst ? ", the writer first" : ", the reader first");
   }
};

// The writer publishes `config`; the reader publishes `status`, whose PHYs refer to those of its
// replica of `config`, and the other way round.
class BothPublish : public testing::TestWithParam<Case> {
 protected:
   void connect(std::size_t writersBuffer = 64 * 1024) {
      auto const onError = [this](Vyr::Exception const& error) { errors.push_back(error.what()); };
      writer = Link::create(Link::Role::writer, {.bufferBytes = writersBuffer, .onError = onError});
      reader = Link::create(Link::Role::reader, {.onError = onError});
      if (replica) reader->expect(replica);
      if (statusReplica) writer->expect(statusReplica);
      writer->publish(config);
      reader->publish(status);
   }

   // References are counted, so their cycles have to be broken.
   ~BothPublish() override {
      writer = reader = nullptr;
      auto const unlink = [](auto const& dir) {
         if (dir) {
            for (auto const& phy : dir->phy()) phy->xcvrSlotIs(nullptr);
         }
      };
      unlink(config), unlink(status), unlink(replica), unlink(statusReplica);
   }

   std::vector<std::string> errors;
   Ptr<PhyBcmDir> config = phyBcmDirFactory("config");
   Ptr<PhyBcm84328Dir> status = phyBcm84328DirFactory("status");
   Ptr<PhyBcmDir> replica;
   Ptr<PhyBcm84328Dir> statusReplica;
   Ptr<Link> writer, reader;
};

TEST_P(BothPublish, AReferenceIntoAnExpectedRootWaitsUntilThatRootIsWhole) {
   for (int each = 0; each < GetParam().phys; ++each) {
      config->phyIs(std::to_string(each), 1)->laneIs(1);
   }
   connect();
   settle(*writer, *reader);
   replica = Vyr::dynamicCast<PhyBcmDir>(reader->root("config"));
   ASSERT_TRUE(replica);
   for (auto const& phy : replica->phy()) status->phyIs(phy->name(), 2)->xcvrSlotIs(phy);
   settle(*writer, *reader);
   statusReplica = Vyr::dynamicCast<PhyBcm84328Dir>(writer->root("status"));
   ASSERT_TRUE(statusReplica);
   for (auto const& phy : config->phy()) phy->xcvrSlotIs(statusReplica->phy(phy->name()));
   settle(*writer, *reader);

   writer = reader = nullptr;
   for (auto const& phy : config->phy()) phy->laneIs(2);
   config->phyIs("new", 1)->xcvrSlotIs(statusReplica->phy("0"));
   status->phyIs("new", 1)->xcvrSlotIs(replica->phy("0"));
   connect(GetParam().writersBuffer);
   if (GetParam().writerFirst) {
      settle(*writer, *reader);
   } else {
      settle(*reader, *writer);
   }
   EXPECT_EQ(reader->root("config"), replica);
   EXPECT_EQ(writer->root("status"), statusReplica);
   EXPECT_EQ(describe(replica), describe(config));
   EXPECT_EQ(describe(statusReplica), describe(status));
   EXPECT_EQ(config->phy("0")->lane(), 2);
   EXPECT_EQ(replica->phy("0")->xcvrSlot(), status->phy("0"));
   EXPECT_THAT(errors, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Orders, BothPublish,
                         testing::Values(Case{1, 64 * 1024, false}, Case{20, 256, true},
                                         Case{500, 4096, false}));

}  // namespace
