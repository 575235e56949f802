// Replication between two processes over a Unix socket, against the record floor: fixed 24-byte
// records, copied into a 64 KiB buffer, sent, and applied through the call floor's setter.
//
// Each time runs from the writer's first change until it hears that the reader has had the last.
// Both change their subjects in one shuffled order: a daemon changes its PHYs as the hardware does,
// not in the order in which it created them.
#include <Ostrel/Ostrel.h>
#include <Vyr/Link.h>
#include <malloc.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <numeric>
#include <random>

#include "CallFloor.h"
#include "HeapMeter.h"
#include "Targets.h"
#include "support/Observers.h"

namespace bench {
namespace {

using namespace Inventory::PhyBcm;
using Role = Vyr::Link::Role;

constexpr std::size_t bufferBytes = 64 * 1024;
constexpr std::size_t subjects = 1000;
constexpr std::size_t roundsPerBatch = 200;
constexpr std::size_t changesPerBatch = subjects * roundsPerBatch;

class Socket {
 public:
   explicit Socket(int descriptor) : descriptor_(descriptor) {}
   Socket(Socket const&) = delete;
   ~Socket() { close(descriptor_); }

   void send(std::span<std::byte const> bytes) const {
      if (write(descriptor_, bytes.data(), bytes.size()) != std::ssize(bytes)) std::abort();
   }
   // Empty once the peer has hung up.
   std::span<std::byte> receive(std::span<std::byte> buffer) const {
      return buffer.first(std::max<ssize_t>(0, read(descriptor_, buffer.data(), buffer.size())));
   }

   void sendAll(Vyr::Link& link) const {
      for (auto bytes = link.outgoing(); !bytes.empty(); bytes = link.outgoing()) {
         send(bytes);
         link.sent(bytes.size());
      }
   }
   // False if the peer hangs up first.
   bool receiveUntil(Vyr::Link& link, auto done) const {
      static std::byte buffer[bufferBytes];
      while (!done()) {
         auto const bytes = receive(buffer);
         if (bytes.empty()) return false;
         link.receive(bytes);
      }
      return true;
   }

   void acknowledge(double figure = 0) const { send(std::as_bytes(std::span(&figure, 1))); }
   double acknowledgement() const {
      double figure = 0;
      if (receive(std::as_writable_bytes(std::span(&figure, 1))).empty()) std::abort();
      return figure;
   }

 private:
   int descriptor_;
};

// Runs `reader` in a child process and `writer` in this one, each with its end of a socket.
void betweenProcesses(auto reader, auto writer) {
   int ends[2];
   if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) std::abort();
   pid_t const child = fork();
   close(ends[child == 0 ? 0 : 1]);
   if (child == 0) {
      reader(Socket(ends[1]));
      _exit(0);
   }
   writer(Socket(ends[0]));
   waitpid(child, nullptr, 0);
}

// Makes the iteration's time that of `work`, and returns what that returns.
double timed(benchmark::State& state, auto work) {
   auto const start = std::chrono::steady_clock::now();
   double const result = work();
   state.SetIterationTime(
         std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
   return result;
}

// Every subject once, the same for each run.
std::vector<std::size_t> const& changeOrder() {
   static std::vector<std::size_t> const order = [] {
      std::vector<std::size_t> shuffled(subjects);
      std::iota(shuffled.begin(), shuffled.end(), 0);
      std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(1));
      return shuffled;
   }();
   return order;
}

Vyr::Ptr<PhyBcmDir> filledDirectory(std::size_t count) {
   auto dir = phyBcmDirFactory("linecard1");
   for (std::size_t index = 0; index < count; ++index) {
      auto const phy =
            dir->phyIs(Vyr::format("phy%zu", index), Hardware::Mdio::PortAddr(index % 32));
      phy->laneIs(1);
      phy->lineSideSerdesConfigIs()->preEmphasisIs(12);
      phy->systemSideSerdesConfigIs()->serdesIdIs(2);
   }
   return dir;
}

void recordFloor(benchmark::State& state) {
   struct Record {
      std::uint64_t subject;
      std::uint64_t attribute;
      std::uint64_t value;
   };
   static_assert(sizeof(Record) == 24);
   static std::byte buffer[bufferBytes];

   auto const reader = [](Socket const& socket) {
      struct Counter : FloorObserver {
         void onValue() override { ++*heard; }
         std::size_t* heard = nullptr;
      };
      std::size_t heard = 0;
      std::vector<Counter> observers(subjects);
      std::vector<FloorSubject> replicas(subjects);
      for (std::size_t index = 0; index < subjects; ++index) {
         observers[index].heard = &heard;
         replicas[index].observers.push_back(&observers[index]);
      }
      for (std::size_t held = 0;
           std::size_t const got = socket.receive(std::span(buffer).subspan(held)).size();) {
         std::size_t at = 0;
         for (held += got; held - at >= sizeof(Record); at += sizeof(Record)) {
            Record record;
            std::memcpy(&record, buffer + at, sizeof record);
            replicas[record.subject].valueIs(static_cast<unsigned char>(record.value));
         }
         std::memmove(buffer, buffer + at, held -= at);
         if (heard == changesPerBatch) heard = 0, socket.acknowledge();
      }
   };
   betweenProcesses(reader, [&](Socket const& socket) {
      unsigned char value = 0;
      for (auto _ : state) {
         timed(state, [&] {
            std::size_t used = 0;
            for (std::size_t round = 0; round < roundsPerBatch; ++round) {
               ++value;
               for (std::size_t const subject : changeOrder()) {
                  if (used + sizeof(Record) > bufferBytes)
                     socket.send({buffer, std::exchange(used, 0)});
                  Record const record{subject, 642, value};
                  std::memcpy(buffer + used, &record, sizeof record);
                  used += sizeof record;
               }
            }
            socket.send({buffer, used});
            return socket.acknowledgement();
         });
      }
   });
}

// The reader answers only when its observers have heard every change, so none can have been merged.
void replicateChanges(benchmark::State& state) {
   auto const reader = [](Socket const& socket) {
      struct Counter : PhyBcm::Notifiee {
         explicit Counter(std::size_t* heard) : heard(heard) {}
         void onLane() override { ++*heard; }
         std::size_t* heard;
      };
      auto const link = Vyr::Link::create(Role::reader);
      socket.receiveUntil(*link, [&] { return link->synced(); });
      std::size_t heard = 0;
      std::vector<Vyr::Ptr<Counter>> observers;
      auto const dir = Vyr::dynamicCast<PhyBcmDir>(link->root("linecard1"));
      for (auto const& phy : dir->phy())
         observers.push_back(support::observe<Counter>(phy, &heard));
      socket.acknowledge();

      HeapMeter const heap;
      while (socket.receiveUntil(*link, [&] { return heard == changesPerBatch; })) {
         heard = 0;
         socket.acknowledge(heap.allocations());
      }
   };
   betweenProcesses(reader, [&](Socket const& socket) {
      auto const dir = filledDirectory(subjects);
      std::vector<Vyr::Ptr<PhyBcm>> const inIdOrder(dir->phy().begin(), dir->phy().end());
      std::vector<Vyr::Ptr<PhyBcm>> phys;
      for (std::size_t const index : changeOrder()) phys.push_back(inIdOrder[index]);
      auto const link = Vyr::Link::create(Role::writer);
      link->publish(dir);
      socket.sendAll(*link);
      socket.acknowledgement();

      unsigned char lane = 1;
      double allocations = 0;
      HeapMeter const heap;
      for (auto _ : state) {
         allocations = timed(state, [&] {
            for (std::size_t round = 0; round < roundsPerBatch; ++round) {
               ++lane;
               for (auto const& phy : phys) phy->laneIs(lane);
               if (round % 2 == 1) socket.sendAll(*link);  // two rounds nearly fill the buffer
            }
            double const atReader = socket.acknowledgement();
            return atReader + heap.allocations();
         });
      }
      state.counters["allocations"] = allocations;
   });
}

// Makes one copy after another, and frees each.
void copyReader(Socket const& socket) {
   for (;;) {
      auto link = Vyr::Link::create(Role::reader);
      if (!socket.receiveUntil(*link, [&] { return link->synced(); })) return;
      socket.acknowledge(Vyr::dynamicCast<PhyBcmDir>(link->root("linecard1"))->phy().size());
      link = nullptr;
      socket.acknowledge();
   }
}

struct Copy {
   double seconds;      // from the publication until the reader has every PHY
   double bytesPerPhy;  // that the link adds at the writer
};

// Publishes `dir` on a new link to the copy reader, and waits until the reader has freed its copy.
Copy copyTo(Socket const& socket, Vyr::Ptr<PhyBcmDir> const& dir) {
   auto const count = static_cast<double>(dir->phy().size());
   HeapMeter const heap;
   auto const link = Vyr::Link::create(Role::writer);
   auto const start = std::chrono::steady_clock::now();
   link->publish(dir);
   socket.sendAll(*link);
   if (socket.acknowledgement() != count) std::abort();
   Copy const copy{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                   heap.bytes() / count};
   socket.acknowledgement();
   return copy;
}

// One copy is made and freed beforehand, and neither process gives that memory back. So the figure
// is the library's, like the floor's, without what the kernel charges for a page's first use.
void firstCopy(benchmark::State& state) {
   mallopt(M_TRIM_THRESHOLD, INT_MAX);
   betweenProcesses(copyReader, [&](Socket const& socket) {
      auto const dir = filledDirectory(state.range(0));
      copyTo(socket, dir);
      for (auto _ : state) {
         Copy const copy = copyTo(socket, dir);
         state.SetIterationTime(copy.seconds);
         state.counters["bytesPerPhy"] = copy.bytesPerPhy;
      }
   });
}

// The first copy that a starting daemon makes: each time in two new processes, which pay for every
// page that they touch for the first time.
Fresh const coldCopy("coldCopy", [](std::int64_t count) {
   double seconds = 0;
   betweenProcesses(copyReader, [&](Socket const& socket) {
      seconds = copyTo(socket, filledDirectory(count)).seconds;
   });
   return seconds;
});

void firstCopyCold(benchmark::State& state) {
   for (auto _ : state) state.SetIterationTime(coldCopy.run(state.range(0)));
}

BENCHMARK(recordFloor)->UseManualTime();
BENCHMARK(replicateChanges)->UseManualTime();
BENCHMARK(firstCopy)->Arg(1'000)->Arg(10'000)->Arg(100'000)->UseManualTime();
BENCHMARK(firstCopyCold)->Arg(10'000)->Iterations(1)->UseManualTime();

double perPhy(Results const& results, int count) {
   return results.time("firstCopy/" + std::to_string(count)) / count;
}

Target const changeSpeed("one byte changed, setter to the reader's observer", 5, "record floors",
                         ratio("replicateChanges", "recordFloor"));
Target const changeAllocations("the same, in both processes", 0, "allocations",
                               counter("replicateChanges", "allocations"));
Target const copySpeed("first copy of 10,000 PHYs, per PHY", 350, "record floors",
                       [](Results const& results) {
                          return perPhy(results, 10'000) /
                                 (results.time("recordFloor") / changesPerBatch);
                       });
Target const coldCopySpeed("the same, in two new processes", "record floors",
                           [](Results const& results) {
                              return results.time("firstCopyCold/10000") / 10'000 /
                                     (results.time("recordFloor") / changesPerBatch);
                           });
Target const copyScaling("first copy per PHY, 100,000 against 1,000", 2, "times",
                         [](Results const& results) {
                            return perPhy(results, 100'000) / perPhy(results, 1'000);
                         });
Target const linkHeap("heap that a link adds to a PHY at the writer", 2048, "bytes",
                      counter("firstCopy/10000", "bytesPerPhy"));

}  // namespace
}  // namespace bench
