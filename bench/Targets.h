// What the benchmarks are held to. A file declares its targets beside its benchmarks, and the
// program prints each figure beside its limit when all have run.
//
//    BENCHMARK(laneIs)->Arg(1);
//    bench::Target const speed("laneIs, 1 observer", 4, "call floors", [](auto const& results) {
//       return results.time("laneIs/1") / results.time("callFloor/1");
//    });
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace bench {

// The least that each benchmark measured in its repetitions. These are interleaved, and whatever
// else the machine does can only add to a time.
//
// A benchmark is known by its function and arguments, such as "callFloor/8", without suffixes such
// as "/manual_time". What was not measured is NaN.
class Results {
 public:
   // Nanoseconds an iteration: by the wall clock, or the manual time.
   double time(std::string const& benchmark) const { return counter(benchmark, timeKey); }
   double counter(std::string const& benchmark, std::string const& counter) const;

   void add(benchmark::BenchmarkReporter::Run const& run);

 private:
   static constexpr char const* timeKey = "(time)";

   std::map<std::pair<std::string, std::string>, double> least_;
};

// Declare one at namespace scope. It is met if `figure` yields at most `limit`.
struct Target {
   using Figure = std::function<double(Results const&)>;

   Target(std::string work, double limit, std::string unit, Figure figure);
   // A figure that is shown, and held to nothing.
   Target(std::string work, std::string unit, Figure figure);

   std::string work;
   double limit;  // NaN if none
   std::string unit;
   Figure figure;
};

// The figure "time of `benchmark` over time of `floor`".
Target::Figure ratio(std::string benchmark, std::string floor);
// The figure "this counter of `benchmark`".
Target::Figure counter(std::string benchmark, std::string counter);

// Work that must find its process new, as a starting daemon's does. Declare one at namespace scope;
// each run starts this program afresh to do it, and returns what it returns.
//
//    bench::Fresh const start("start", [](std::int64_t count) { return seconds(count); });
//    state.SetIterationTime(start.run(1000));
class Fresh {
 public:
   using Work = std::function<double(std::int64_t)>;

   Fresh(std::string name, Work work);

   double run(std::int64_t argument) const;
   // What main() does when this program is started for one: returns the exit status.
   static int runHere(char const* name, char const* argument);

 private:
   std::string name_;
   Work work_;
};

}  // namespace bench
