// The benchmark program: runs what is asked for, then prints each figure beside its target.
#include "Targets.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

namespace bench {
namespace {

// A static inside a function, because targets in other source files register during static
// initialisation, in no fixed order between files. The first call creates the list.
std::vector<Target const*>& targets() {
   static std::vector<Target const*> all;
   return all;
}

// Built on first use for the same reason. If two share a name, emplace() keeps the first.
std::map<std::string, Fresh const*>& freshWork() {
   static std::map<std::string, Fresh const*> all;
   return all;
}

constexpr char const* freshOption = "--fresh";

// Gathers the results, and shows one line a benchmark: its fastest repetition.
class Reporter : public benchmark::ConsoleReporter {
 public:
   Reporter() : ConsoleReporter(OO_None) {}

   void ReportRuns(std::vector<Run> const& runs) override {
      // Aggregates such as the mean and median come as runs of another type. They are dropped, so
      // that they never enter the minima.
      if (runs.empty() || runs.front().run_type != Run::RT_Iteration) return;
      for (Run const& run : runs) {
         // An error ends the batch: only the failed run is shown, the runs after it are not added,
         // and main() returns 1.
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
      // A figure built on a benchmark that did not run is NaN, since NaN passes through the
      // arithmetic. Its line is left out.
      if (std::isnan(figure)) continue;
      // Tested apart, because any comparison with NaN is false and would print "MISSED".
      if (std::isnan(target->limit)) {
         std::printf("%-56s %10.2f %10s  %s\n", target->work.c_str(), figure, "",
                     target->unit.c_str());
         continue;
      }
      std::printf("%-56s %10.2f %10g  %-16s %s\n", target->work.c_str(), figure, target->limit,
                  target->unit.c_str(), figure <= target->limit ? "met" : "MISSED");
   }
}

// Without a filter every target must have a figure: a misspelt name would otherwise hide it.
bool allMeasured(Results const& results) {
   // Stops at the first target without a figure, so one run names at most one.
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
      // try_emplace() stores the value only if the key is new. Values of 5, 4 and 6 leave 4. Each
      // key has its own minimum, so a time and a counter may come from different repetitions.
      double& least = least_.try_emplace({name, key}, value).first->second;
      least = std::min(least, value);
   };
   // The accumulated time is in seconds for all iterations: 0.05 s over 10,000,000 iterations
   // gives 5 ns.
   keepLeast(timeKey, run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations));
   for (auto const& [key, value] : run.counters) keepLeast(key, value);
}

Target::Target(std::string work, double limit, std::string unit, Figure figure)
      : work(std::move(work)), limit(limit), unit(std::move(unit)), figure(std::move(figure)) {
   // The list keeps this address, so a target must neither move nor die before the figures are
   // printed.
   targets().push_back(this);
}

Target::Target(std::string work, std::string unit, Figure figure)
      : Target(std::move(work), NAN, std::move(unit), std::move(figure)) {}

Fresh::Fresh(std::string name, Work work) : name_(std::move(name)), work_(std::move(work)) {
   // Uses the member, as the parameter has been moved from.
   freshWork().emplace(name_, this);
}

// The new process answers through a pipe, with the bytes of one double.
double Fresh::run(std::int64_t argument) const {
   int ends[2];
   if (pipe(ends) != 0) std::abort();
   std::string const text = std::to_string(argument);
   pid_t const child = fork();
   if (child == 0) {
      dup2(ends[1], STDOUT_FILENO);
      close(ends[0]);
      close(ends[1]);
      // These make up the four arguments that main() tests for. Replacing the process image is
      // what makes the process new; fork() alone would share the parent's pages.
      execl("/proc/self/exe", "bench", freshOption, name_.c_str(), text.c_str(), nullptr);
      // Reached only if execl() fails. It skips the exit handlers and stdio buffers inherited from
      // the parent, and the status makes the parent abort.
      _exit(127);
   }
   // While this end stayed open, read() would never see the end of the pipe, and would hang if the
   // child died without answering.
   close(ends[1]);
   double figure = NAN;
   bool const answered = read(ends[0], &figure, sizeof figure) == sizeof figure;
   close(ends[0]);
   int status = 0;
   waitpid(child, &status, 0);
   if (!answered || status != 0) std::abort();
   return figure;
}

int Fresh::runHere(char const* name, char const* argument) {
   auto const found = freshWork().find(name);
   if (found == freshWork().end()) return 2;
   double const figure = found->second->work_(std::stoll(argument));
   return write(STDOUT_FILENO, &figure, sizeof figure) == sizeof figure ? 0 : 1;
}

Target::Figure ratio(std::string benchmark, std::string floor) {
   // Captures copies, since the parameters are gone when the figure is computed.
   return [=](Results const& results) { return results.time(benchmark) / results.time(floor); };
}

Target::Figure counter(std::string benchmark, std::string counter) {
   return [=](Results const& results) { return results.counter(benchmark, counter); };
}

}  // namespace bench

int main(int argc, char** argv) {
   // Comes before the library starts: in this mode standard output is the pipe, and must carry
   // nothing but the double.
   if (argc == 4 && std::string_view(argv[1]) == bench::freshOption) {
      return bench::Fresh::runHere(argv[2], argv[3]);
   }
   // Many short repetitions in random order, unless the command line says otherwise.
   std::string defaults[] = {"--benchmark_repetitions=15", "--benchmark_min_time=0.05",
                             "--benchmark_enable_random_interleaving=true"};
   std::vector<char*> arguments{argv[0]};
   for (std::string& each : defaults) arguments.push_back(each.data());
   // The user's arguments follow the defaults, so that a flag given twice takes the user's value.
   arguments.insert(arguments.end(), argv + 1, argv + argc);
   int count = static_cast<int>(arguments.size());
   benchmark::Initialize(&count, arguments.data());
   if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;

   bench::Reporter reporter;
   benchmark::RunSpecifiedBenchmarks(&reporter);
   benchmark::Shutdown();
   bench::printTargets(reporter.results);
   bool const filtered = !benchmark::GetBenchmarkFilter().empty();
   // A missed limit is only printed, and does not change the exit status.
   return !reporter.failed && (filtered || bench::allMeasured(reporter.results)) ? 0 : 1;
}
