// The benchmark program: runs what is asked for, then prints each figure beside its target.
#include "Targets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace bench {
namespace {

std::vector<Target const*>& targets() {
   static std::vector<Target const*> all;
   return all;
}

// Gathers the results, and shows one line a benchmark: its fastest repetition.
class Reporter : public benchmark::ConsoleReporter {
 public:
   Reporter() : ConsoleReporter(OO_None) {}

   void ReportRuns(std::vector<Run> const& runs) override {
      if (runs.empty() || runs.front().run_type != Run::RT_Iteration) return;
      for (Run const& run : runs) {
         if (run.error_occurred) {
            failed = true;
            ConsoleReporter::ReportRuns({run});
            return;
         }
         results.add(run);
      }
      ConsoleReporter::ReportRuns({std::ranges::min(runs, {}, &Run::GetAdjustedRealTime)});
   }

   Results results;
   bool failed = false;
};

void printTargets(Results const& results) {
   std::printf("\n%-56s %10s %10s\n", "", "measured", "at most");
   for (Target const* target : targets()) {
      double const figure = target->figure(results);
      if (std::isnan(figure)) continue;
      std::printf("%-56s %10.2f %10g  %-16s %s\n", target->work.c_str(), figure, target->limit,
                  target->unit.c_str(), figure <= target->limit ? "met" : "MISSED");
   }
}

// Without a filter every target must have a figure: a misspelt name would otherwise hide it.
bool allMeasured(Results const& results) {
   return std::ranges::all_of(targets(), [&](Target const* target) {
      if (!std::isnan(target->figure(results))) return true;
      std::printf("not measured: %s\n", target->work.c_str());
      return false;
   });
}

}  // namespace

double Results::counter(std::string const& benchmark, std::string const& counter) const {
   auto const found = least_.find({benchmark, counter});
   return found == least_.end() ? NAN : found->second;
}

void Results::add(benchmark::BenchmarkReporter::Run const& run) {
   std::string name = run.run_name.function_name;
   if (!run.run_name.args.empty()) name += "/" + run.run_name.args;

   auto const keepLeast = [&](std::string const& key, double value) {
      double& least = least_.try_emplace({name, key}, value).first->second;
      least = std::min(least, value);
   };
   keepLeast(timeKey, run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations));
   for (auto const& [key, value] : run.counters) keepLeast(key, value);
}

Target::Target(std::string work, double limit, std::string unit, Figure figure)
      : work(std::move(work)), limit(limit), unit(std::move(unit)), figure(std::move(figure)) {
   targets().push_back(this);
}

Target::Figure ratio(std::string benchmark, std::string floor) {
   return [=](Results const& results) { return results.time(benchmark) / results.time(floor); };
}

Target::Figure counter(std::string benchmark, std::string counter) {
   return [=](Results const& results) { return results.counter(benchmark, counter); };
}

}  // namespace bench

int main(int argc, char** argv) {
   // Many short repetitions in random order, unless the command line says otherwise.
   std::string defaults[] = {"--benchmark_repetitions=15", "--benchmark_min_time=0.05",
                             "--benchmark_enable_random_interleaving=true"};
   std::vector<char*> arguments{argv[0]};
   for (std::string& each : defaults) arguments.push_back(each.data());
   arguments.insert(arguments.end(), argv + 1, argv + argc);
   int count = static_cast<int>(arguments.size());
   benchmark::Initialize(&count, arguments.data());
   if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;

   bench::Reporter reporter;
   benchmark::RunSpecifiedBenchmarks(&reporter);
   benchmark::Shutdown();
   bench::printTargets(reporter.results);
   bool const filtered = !benchmark::GetBenchmarkFilter().empty();
   return !reporter.failed && (filtered || bench::allMeasured(reporter.results)) ? 0 : 1;
}
