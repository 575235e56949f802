// The cost of a change and the size of a PHY.
#include <Ostrel/Ostrel.h>

#include "CallFloor.h"
#include "HeapMeter.h"
#include "Targets.h"

namespace bench {
namespace {

using namespace Inventory::PhyBcm;
using Hardware::Mdio::PortAddr;

struct FloorCounter : FloorObserver {
   void onValue() override { ++calls; }
   benchmark::IterationCount calls = 0;
};

struct LaneCounter : PhyBcm::Notifiee {
   void onLane() override { ++calls; }
   benchmark::IterationCount calls = 0;
};

void callFloor(benchmark::State& state) {
   FloorSubject subject;
   std::vector<FloorCounter> observers(state.range(0));
   // The subject keeps pointers into the vector, which must not grow after this.
   for (auto& each : observers) subject.observers.push_back(&each);

   unsigned char value = 0;
   // The first value is 1 against the subject's initial 0, and later ones wrap from 255 to 0. No
   // value repeats the last, so valueIs() never returns early.
   for (auto _ : state) subject.valueIs(++value);
}
BENCHMARK(callFloor)->Arg(0)->Arg(1)->Arg(8);

void laneIs(benchmark::State& state) {
   Vyr::Ptr const phy(new PhyBcm("phy0", PortAddr(3)));
   std::vector<Vyr::Ptr<LaneCounter>> observers(state.range(0));
   for (auto& each : observers) {
      each = new LaneCounter;
      each->notifierIs(phy);
      each->isRegisteredNotifieeIs(true);
   }

   // Started after the observers are built, so that their allocations are not counted.
   HeapMeter const heap;
   unsigned char value = 0;
   for (auto _ : state) phy->laneIs(++value);
   // Read before `state.counters` is touched, since inserting into that map allocates.
   double const allocations = heap.allocations();

   // The total for the run, not a figure per iteration: one stray allocation shows as 1 and misses
   // the limit of 0.
   state.counters["allocations"] = allocations;
   for (auto const& each : observers) {
      // Exactly one call for each change: a merged notice fails the run as surely as a lost one.
      if (each->calls != state.iterations()) state.SkipWithError("an observer missed a change");
   }
}
BENCHMARK(laneIs)->Arg(0)->Arg(1)->Arg(8);

// Includes the PHY's name and its share of the directory.
void phyHeap(benchmark::State& state) {
   constexpr int phys = 10'000;
   for (auto _ : state) {
      HeapMeter const heap;
      auto const dir = phyBcmDirFactory("linecard1");
      for (int i = 0; i < phys; ++i) {
         auto const phy = dir->phyIs(Vyr::format("phy%d", i), PortAddr(3));
         phy->lineSideSerdesConfigIs();
         phy->systemSideSerdesConfigIs();
      }
      // Read while `dir` still holds every PHY. Growth of 6,400,000 bytes would give 640 for each,
      // just within the target.
      state.counters["bytes"] = heap.bytes() / phys;
   }
}
BENCHMARK(phyHeap)->Iterations(1)->Unit(benchmark::kMillisecond);

Target const targets[] = {
      {"laneIs, no observer", 1.3, "call floors", ratio("laneIs/0", "callFloor/0")},
      {"laneIs, 1 observer", 4, "call floors", ratio("laneIs/1", "callFloor/1")},
      {"laneIs, 8 observers", 2.5, "call floors", ratio("laneIs/8", "callFloor/8")},
      {"laneIs, 0, 1 and 8 observers", 0, "allocations",
       [](Results const& results) {
          // Counts cannot be negative, so the sum is 0 only if all three are. If one was not
          // measured, the sum is NaN.
          return results.counter("laneIs/0", "allocations") +
                 results.counter("laneIs/1", "allocations") +
                 results.counter("laneIs/8", "allocations");
       }},
      {"heap of a named PhyBcm with both SerdesConfig", 640, "bytes", counter("phyHeap", "bytes")},
};

}  // namespace
}  // namespace bench
