// Replication when memory runs out, and when a peer claims that it will need a lot.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <functional>

#include "support/Replication.h"
#include "support/Wire.h"

namespace {

long allocationsUntilFailure = -1;  // never, while negative
long liveBlocks = 0;
std::ptrdiff_t liveBytes = 0;
std::size_t largestRequest = 0;

// Each block is preceded by its size.
constexpr std::size_t sizeBytes = alignof(std::max_align_t);

}  // namespace

void* operator new(std::size_t size) {
   largestRequest = std::max(largestRequest, size);
   if (allocationsUntilFailure >= 0 && allocationsUntilFailure-- == 0) throw std::bad_alloc();
   auto* const block = static_cast<char*>(std::malloc(sizeBytes + size));
   if (!block) throw std::bad_alloc();
   ++liveBlocks;
   liveBytes += static_cast<std::ptrdiff_t>(size);
   *reinterpret_cast<std::size_t*>(block) = size;
   return block + sizeBytes;
}
[[gnu::noinline]] void operator delete(void* block) noexcept {
   if (!block) return;
   char* const start = static_cast<char*>(block) - sizeBytes;
   --liveBlocks;
   liveBytes -= static_cast<std::ptrdiff_t>(*reinterpret_cast<std::size_t*>(start));
   std::free(start);
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete[](void* block) noexcept { operator delete(block); }
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
void operator delete[](void* block, std::size_t) noexcept { operator delete(block); }

namespace {

using namespace Inventory::PhyBcm;
using namespace support;
using Vyr::Link;

// Says whether the allocation that was to fail was reached.
bool runScenario(long failing) {
   auto const dir = phyBcm10GBaseTDirFactory("d");
   auto const replica = phyBcm10GBaseTDirFactory("d");
   auto const connect = [&](std::size_t bufferBytes) {
      std::pair const links(Link::create(Link::Role::writer, {.bufferBytes = bufferBytes}),
                            Link::create(Link::Role::reader));
      links.second->expect(replica);
      links.first->publish(dir);
      return links;
   };

   bool noticed = false;
   allocationsUntilFailure = failing;
   try {
      auto const a = dir->phyIs("a", 1);
      a->tempSensorIs(1);
      a->descriptionIs(std::string(3000, 'x'));
      auto const [writer, reader] = connect(200);
      dir->phyIs("b", 2)->xcvrSlotIs(a->lineSideSerdesConfigIs());
      settle(*writer, *reader);
      a->interruptStickyIs(new Inventory::RegisterGpo("g"));
      a->txConnectionIs(1);
      a->txConnectionIs(2);
      dir->phyDel("b");
      settle(*writer, *reader);
      replica->phyIs("c", 3)->laneIs(1);
      settle(*writer, *reader);
   } catch (std::exception const&) {
      noticed = true;
   }
   bool const reached = std::exchange(allocationsUntilFailure, -1) < 0;
   EXPECT_TRUE(noticed || describe(replica) == describe(dir)) << "a change was lost in silence";

   auto const [writer, reader] = connect(200);
   settle(*writer, *reader);
   EXPECT_EQ(describe(replica), describe(dir));
   return reached;
}

TEST(OutOfMemory, AtAnyAllocationLeaksNothingAndANewLinkHeals) {
   runScenario(-1);  // whatever is made once and kept
   long failing = 0;
   for (bool reached = true; reached && !HasFailure(); ++failing) {
      long const before = liveBlocks;
      reached = runScenario(failing);
      ASSERT_EQ(liveBlocks, before) << "allocation " << failing;
   }
   EXPECT_GT(failing, 100);
}

// The writer's heap beyond what it had, after each thing that the peer may do.
TEST(ReadOnlyPeer, CostsTheWriterLittleWhateverItSends) {
   constexpr std::ptrdiff_t budget = 2 << 20;
   auto const dir = phyBcmDirFactory("d");
   for (int i = 0; i < 3000; ++i) dir->phyIs(std::to_string(i), 1);
   std::vector<std::string> errors;
   auto const onError = [&](Vyr::Exception const& error) { errors.push_back(error.what()); };
   auto const writer = Link::create(Link::Role::writer,
                                    {.peerReadOnly = true, .bufferBytes = 100, .onError = onError});
   writer->publish(dir);
   writer->outgoing();  // and the peer reads no more
   std::ptrdiff_t const before = liveBytes;

   auto const entry = [](std::string const& name, std::uint64_t entity) {
      return record(3, 258, text(name) + u8(1) + id(entity));
   };
   std::uint64_t entity = readersId;
   std::pair<char const*, std::function<void()>> const attempts[] = {
         {"long names",
          [&] {
             for (int i = 0; i < 1000; ++i) {
                writer->receive(
                      asSpan(entry(std::to_string(i) + std::string(60'000, 'x'), entity += 2)));
             }
          }},
         {"one unfinished record",
          [&] {
             Bytes const huge = record(3, 258, Bytes(1 << 20, 'x')).replace(0, 4, u32(128 << 20));
             for (int i = 0; i < 8; ++i) writer->receive(asSpan(i == 0 ? huge : huge.substr(30)));
          }},
   };
   for (auto const& [what, attempt] : attempts) {
      errors.clear();
      attempt();
      EXPECT_LE(liveBytes - before, budget) << what;
      EXPECT_FALSE(errors.empty()) << what;
   }
}

// A reader that stalls while the writer makes and deletes PHYs costs the writer a mark for each
// key that the reader knows or that still stands, however many others come and go meanwhile; and
// the catch-up owes no record for those.
TEST(StalledPeer, KeepsNoMarkForAKeyThatCameAndWentUnheard) {
   constexpr int made = 50'000;
   constexpr std::ptrdiff_t budget = 64 << 10;
   constexpr std::size_t catchUpBudget = 16 << 10;
   std::pair<char const*, std::function<std::string(int)>> const namings[] = {
         {"new names", [](int i) { return "new" + std::to_string(i); }},
         {"a fixed pool", [](int i) { return "pool" + std::to_string(i % 64); }},
   };
   for (auto const& [what, name] : namings) {
      auto const dir = phyBcmDirFactory("d");
      auto const replica = phyBcmDirFactory("d");
      auto const kept = dir->phyIs("kept", 1);
      dir->phyIs("known", 1);
      auto const writer = Link::create(Link::Role::writer, {.bufferBytes = 4096});
      auto const reader = Link::create(Link::Role::reader);
      reader->expect(replica);
      writer->publish(dir);
      settle(*writer, *reader);
      std::ptrdiff_t const before = liveBytes;

      dir->phyDel("known");
      for (int i = 0; i < made; ++i) {
         dir->phyIs(name(i), 1)->laneIs(static_cast<unsigned char>(i));
         dir->phyDel(name(i));
         kept->laneIs(static_cast<unsigned char>(i));
      }
      dir->phyIs("late", 2);
      std::ptrdiff_t const growth = liveBytes - before;
      EXPECT_LE(growth, budget) << what;

      std::size_t catchUp = 0;
      for (auto bytes = writer->outgoing(); !bytes.empty(); bytes = writer->outgoing()) {
         catchUp += bytes.size();
         reader->receive(bytes);
         writer->sent(bytes.size());
         transfer(*reader, *writer);
      }
      EXPECT_LE(catchUp, catchUpBudget) << what;
      EXPECT_EQ(describe(replica), describe(dir)) << what;
   }
}

TEST(Claims, OfLengthAllocateNothing) {
   constexpr std::uint32_t huge = 0xfffffff0;
   auto const link = Link::create(Link::Role::reader);
   // The length of a string, the offset of its next piece, the length of a name and of a record.
   Bytes const bytes =
         orphan("Inventory::PhyBase", text("p") + u8(1), 3) + record(3, 258, piece(huge, 0, "x")) +
         record(3, 258, piece(huge, 1 << 24, "x")) + orphan("Inventory::Gpo", u32(huge), 5) +
         record(3, 258, Bytes(100, 'x')).replace(0, 4, u32(huge));
   largestRequest = 0;
   link->receive(asSpan(bytes));
   EXPECT_LT(largestRequest, 10'000U);
}

}  // namespace
