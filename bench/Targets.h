// What the benchmarks are held to. A file declares its targets beside its benchmarks, and the
// program prints each figure beside its limit when all have run.
//
//    BENCHMARK(laneIs)->Arg(1);
//    bench::Target const speed("laneIs, 1 observer", 4, "call floors", [](auto const& results) {
//       return results.time("laneIs/1") / results.time("callFloor/1");
//    });
#pragma once

#include <benchmark/benchmark.h>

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

   std::string work;
   double limit;
   std::string unit;
   Figure figure;
};

// The figure "time of `benchmark` over time of `floor`".
Target::Figure ratio(std::string benchmark, std::string floor);
// The figure "this counter of `benchmark`".
Target::Figure counter(std::string benchmark, std::string counter);

}  // namespace bench
