// What threads may share once the thread-safe switch is on. Meant for ThreadSanitizer.
#include <Ostrel/Ostrel.h>
#include <Vyr/introspection/VyrType.h>
#include <gtest/gtest.h>

#include <latch>
#include <thread>

namespace Inventory::PhyBcm {
namespace {

constexpr int threadCount = 4;

// Each thread gets its own copy of `work`, and drops it when it is done.
template <class Work>
void inThreads(Work work) {
   Vyr::VFPtrInterface::enableThreadSafePointers = true;
   std::latch start(threadCount + 1);
   std::vector<std::jthread> threads;
   for (int i = 0; i < threadCount; ++i) {
      threads.emplace_back([&start, work] {
         start.arrive_and_wait();
         work();
      });
   }
   { Work const dropped = std::move(work); }
   start.count_down();
}

TEST(Threads, WhicheverLetsGoLastDestroysTheObjectOnce) {
   struct Counted : PhyBcm {
      explicit Counted(int& deaths) : PhyBcm("phy0", 3), deaths(deaths) {}
      ~Counted() override { ++deaths; }
      int& deaths;
   };

   for (int round = 0; round < 50; ++round) {
      int deaths = 0;
      inThreads([phy = Vyr::Ptr<PhyBcm>(new Counted(deaths))] {
         for (int i = 0; i < 1000; ++i) ASSERT_EQ(Vyr::Ptr(phy)->name(), "phy0");
      });
      ASSERT_EQ(deaths, 1);
   }
}

TEST(Threads, SeparateModelsShareStringsAndDescriptors) {
   inThreads([name = Vyr::Name("shared")] {
      for (int i = 0; i < 1000; ++i) {
         auto const dir = phyBcmDirFactory(name);
         auto const config = dir->phyIs(name, 3)->lineSideSerdesConfigIs();
         ASSERT_EQ(config->fullName(), "shared/phy/shared/lineSideSerdesConfig");
         ASSERT_TRUE(config->fwkType()->type_Attr()->attr("serdesId"));
      }
   });
}

}  // namespace
}  // namespace Inventory::PhyBcm
