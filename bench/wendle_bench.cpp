// Benchmarks of the interpreter, driven in process: the evaluator on classic
// programs (reductions per second), loading the standard prelude phase by phase,
// and the front end on generated scripts too large to write by hand.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/control.h"
#include "base/options.h"
#include "base/report.h"
#include "driver/driver.h"
#include "input/input.h"
#include "load/load.h"
#include "machine/machine.h"
#include "static/static.h"
#include "storage/storage.h"
#include "translate/translate.h"
#include "types/types.h"

namespace fs = std::filesystem;

namespace {

struct Paths {
  std::string prelude;   // the standard prelude
  std::string programs;  // folder of the benchmark programs
  std::string scratch;   // generated scripts
};
Paths paths;

// The interpreter reports progress on standard output, where the benchmark
// table goes too: while a script loads, its output goes to a log, whose last
// line (the error report, when one stops the load) a failed benchmark shows.
class Silenced {
 public:
  Silenced() {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    int log = open(logPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(log, STDOUT_FILENO);
    close(log);
  }
  ~Silenced() {
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }
  Silenced(const Silenced&) = delete;
  Silenced& operator=(const Silenced&) = delete;

  static std::string logPath() { return paths.scratch + "/output.log"; }
  // The last non-empty line of what the interpreter wrote.
  static std::string lastLine() {
    std::fflush(stdout);
    std::ifstream in(logPath());
    std::string line, last;
    while (std::getline(in, line))
      if (!line.empty()) last = line;
    return last;
  }

 private:
  int saved_;
};

void fail(benchmark::State& state, const char* what) {
  state.SkipWithError((std::string(what) + ": " + Silenced::lastLine()).c_str());
}

long fileSize(const std::string& path) { return static_cast<long>(fs::file_size(path)); }

// Seconds spent in each phase of loading one script.
struct Phases {
  double parse = 0, analyse = 0, types = 0, compile = 0;
};

double since(std::chrono::steady_clock::time_point& t) {
  auto now = std::chrono::steady_clock::now();
  double s = std::chrono::duration<double>(now - t).count();
  t = now;
  return s;
}

// The steps of the loader's readScript, timed one by one.
void loadScript(const std::string& path, bool isPrelude, Phases& phases) {
  setCurrentFile(path.c_str());
  auto t = std::chrono::steady_clock::now();
  parseScript(path.c_str(), fileSize(path));
  phases.parse += since(t);
  checkDefns();
  phases.analyse += since(t);
  if (isPrelude) controlBroadcast(Control::PRELUDE);
  typeChecking();
  phases.types += since(t);
  compileDefinitions();
  phases.compile += since(t);
  setCurrentFile(nullptr);
}

// A fresh interpreter with the prelude loaded and a script mark after it, as the
// command loop has it before the first script.
void installWithPrelude(int heapSize, Phases& phases) {
  settings.heapSize = heapSize;
  scripts = ScriptList{};
  controlBroadcast(Control::INSTALL);
  controlBroadcast(Control::RESET);
  loadScript(paths.prelude, true, phases);
  scripts.scriptsLoaded = 1;
  startScriptMark();
}

void reportPhases(benchmark::State& state, const Phases& p) {
  using benchmark::Counter;
  auto ms = [](double s) { return Counter(s * 1000, Counter::kAvgIterations); };
  state.counters["parse_ms"] = ms(p.parse);
  state.counters["static_ms"] = ms(p.analyse);
  state.counters["types_ms"] = ms(p.types);
  state.counters["compile_ms"] = ms(p.compile);
}

// Loading the standard prelude from a fresh installation: parse, static
// analysis, type checking and compiling.
void BM_LoadPrelude(benchmark::State& state) {
  Silenced quiet;
  Phases phases;
  try {
    for (auto _ : state) installWithPrelude(DEFAULT_HEAP, phases);
  } catch (const CommandAbort&) {
    fail(state, "the prelude does not load");
    return;
  }
  reportPhases(state, phases);
  state.SetLabel("standard prelude");
  state.counters["names"] = symbols.nameHw - NAME_BASE;
  state.counters["code_words"] = codeCounter();
}
BENCHMARK(BM_LoadPrelude)->Unit(benchmark::kMillisecond)->UseRealTime();

// One evaluation to weak head normal form of a function of the program applied
// to integers; its result is an Int, so no printing is timed.
struct Program {
  const char* script;
  const char* function;
  std::vector<int> args;
  int expected;
};

void BM_Evaluate(benchmark::State& state, Program p) {
  std::uint64_t reductions = 0, cells = 0, gcs = 0;
  {
    Silenced quiet;
    try {
      Phases ignored;
      installWithPrelude(DEFAULT_HEAP, ignored);
      std::string path = paths.programs + "/" + p.script;
      loadScript(path, false, ignored);
      scripts.scriptsLoaded = 2;
    } catch (const CommandAbort&) {
      fail(state, "the program does not load");
      return;
    }
  }
  Cell f = findName(findText(p.function));
  if (f == Cell(NIL)) {
    state.SkipWithError("the program lacks its function");
    return;
  }
  std::string label = p.function;
  for (int a : p.args) label += " " + std::to_string(a);
  state.SetLabel(label);
  toggles = Toggles{};
  for (auto _ : state) {
    controlBroadcast(Control::RESET);
    Cell root = f;
    for (int a : p.args) root = ap(root, mkInt(a));
    // Counted from here, as the interpreter counts for an expression.
    machine.numReductions = 0;
    heap.cellsAllocated = 0;
    heap.gcCount = 0;
    try {
      eval(root);
    } catch (const CommandAbort&) {
      state.SkipWithError("evaluation failed");
      return;
    }
    if (machine.whnfInt != p.expected) {
      state.SkipWithError(("wrong result " + std::to_string(machine.whnfInt)).c_str());
      return;
    }
    reductions += machine.numReductions;
    cells += heap.cellsAllocated;
    gcs += heap.gcCount;
  }
  using benchmark::Counter;
  const double n = static_cast<double>(reductions);
  state.counters["reductions"] = Counter(n, Counter::kAvgIterations);
  state.counters["cells"] = Counter(static_cast<double>(cells), Counter::kAvgIterations);
  state.counters["gcs"] = Counter(static_cast<double>(gcs), Counter::kAvgIterations);
  state.counters["red/s"] = Counter(n, Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_Evaluate, nfib_20, Program{"nfib.ws", "nfib", {20}, 21891})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Evaluate, tak_18_12_6, Program{"tak.ws", "tak", {18, 12, 6}, 7})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Evaluate, queens_8, Program{"queens.ws", "solutions", {8}, 92})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Evaluate, sieve_2000, Program{"sieve.ws", "countPrimes", {2000}, 303})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Evaluate, trees_2000, Program{"trees.ws", "treeSum", {2000}, 8250})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Evaluate, quicksort_2000, Program{"quicksort.ws", "sortCheck", {2000}, 2001})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Evaluate, words_1500, Program{"words.ws", "wordStats", {1500}, 12823})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// A script of many small definitions of the kinds programs are made of: with and
// without signatures, overloaded, recursive, with guards, case, where and a
// lambda. Few of them have local functions, since each lifted one takes a name
// and the name table is what bounds the length of the script.
std::string generatedDefinitions(int count) {
  std::ostringstream s;
  s << "-- Generated: " << count << " definitions.\n\n";
  for (int i = 0; i < count; i++) {
    const std::string f = "f" + std::to_string(i);
    auto back = [&](int k) { return "f" + std::to_string(i - k); };
    switch (i % 6) {
      case 0:
        s << f << " :: Int -> [Int] -> Int\n"
          << f << " n xs | n > " << i << " = " << (i == 0 ? "length" : back(1) + " (n - 1)") << " xs\n"
          << "     | otherwise = foldr (+) n xs\n";
        break;
      case 1:
        s << f << " n xs = if null xs then " << back(1) << " n xs else head xs + " << f << " (n - 1) (tail xs)\n";
        break;
      case 2:
        s << f << " :: (Ord a, Num a) => a -> [a] -> a\n"
          << f << " n []     = n\n"
          << f << " n (x:xs) = if x < n then " << f << " x xs else " << f << " (n + x) xs\n";
        break;
      case 3:
        s << f << " n xs = case xs of\n"
          << "         []     -> " << back(3) << " n xs\n"
          << "         (y:ys) -> y * " << back(2) << " n ys\n";
        break;
      case 4:
        s << f << " n xs = a + b\n"
          << "         where a = " << back(1) << " n xs\n"
          << "               b = length xs * " << i << "\n";
        break;
      default:
        s << f << " n xs = sum (map (\\x -> x * n + " << i << ") xs) + " << back(1) << " n xs\n";
        break;
    }
  }
  return s.str();
}

std::string writeScratch(const std::string& name, const std::string& text) {
  std::string path = paths.scratch + "/" + name;
  std::ofstream(path) << text;
  return path;
}

// Parsing, static analysis, type checking and compiling of a generated script
// on top of the prelude. Every round starts from a fresh installation (outside
// the timing), so that it loads into the same empty tables.
void BM_LoadGenerated(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string path = writeScratch("generated" + std::to_string(count) + ".ws", generatedDefinitions(count));
  Silenced quiet;
  Phases phases;
  int names = 0, codeWords = 0;
  try {
    for (auto _ : state) {
      state.PauseTiming();
      Phases ignored;
      installWithPrelude(MAX_HEAP, ignored);
      controlBroadcast(Control::RESET);
      const int names0 = symbols.nameHw, code0 = codeCounter();
      state.ResumeTiming();
      loadScript(path, false, phases);
      names = symbols.nameHw - names0;
      codeWords = codeCounter() - code0;
    }
  } catch (const CommandAbort&) {
    fail(state, "the generated script does not load");
    return;
  }
  reportPhases(state, phases);
  state.SetLabel(std::to_string(count) + " generated definitions");
  state.counters["names"] = names;
  state.counters["code_words"] = codeWords;
}
BENCHMARK(BM_LoadGenerated)->Arg(100)->Arg(180)->Unit(benchmark::kMillisecond)->UseRealTime();

// A long script for the reader, lexer, layout and grammar alone: functions of
// many equations, each with a comment, a signature, guards and a where clause.
// Its parse trees must all fit in the heap at once, which bounds its length.
std::string generatedLongScript(int functions, int equations) {
  std::ostringstream s;
  s << "-- Generated: " << functions << " functions of " << equations << " equations.\n";
  for (int f = 0; f < functions; f++) {
    const std::string g = "g" + std::to_string(f);
    s << "\n-- " << g << " x y: one equation per small x, then the general case.\n";
    s << g << " :: Int -> Int -> Int\n";
    for (int e = 0; e < equations; e++) s << g << " " << e << " y = y + " << e * 3 % 10 << "\n";
    s << g << " x y\n"
      << "  | x > y     = a * b\n"
      << "  | otherwise = a - b\n"
      << "  where a = x + " << f << "\n"
      << "        b = y * x\n";
  }
  return s.str();
}

// Parsing only, after the prelude, on the largest heap. Every round starts
// from a fresh installation, so that it parses into the same empty tables.
void BM_ParseLong(benchmark::State& state) {
  const int functions = static_cast<int>(state.range(0));
  const int equations = static_cast<int>(state.range(1));
  const std::string text = generatedLongScript(functions, equations);
  const std::string path = writeScratch("long.ws", text);
  Silenced quiet;
  std::uint64_t cells = 0;
  try {
    for (auto _ : state) {
      state.PauseTiming();
      Phases ignored;
      installWithPrelude(MAX_HEAP, ignored);
      controlBroadcast(Control::RESET);
      heap.cellsAllocated = 0;
      state.ResumeTiming();
      setCurrentFile(path.c_str());
      parseScript(path.c_str(), fileSize(path));
      setCurrentFile(nullptr);
      cells += heap.cellsAllocated;
    }
  } catch (const CommandAbort&) {
    fail(state, "the long script does not parse");
    return;
  }
  long lines = 0;
  for (char c : text) lines += c == '\n';
  using benchmark::Counter;
  state.SetLabel(std::to_string(lines) + " generated lines");
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["cells"] = Counter(static_cast<double>(cells), Counter::kAvgIterations);
  state.counters["lines/s"] = Counter(static_cast<double>(lines) * static_cast<double>(state.iterations()), Counter::kIsRate);
}
BENCHMARK(BM_ParseLong)->Args({20, 40})->Args({40, 45})->Unit(benchmark::kMillisecond)->UseRealTime();

// The console table as usual, then a summary of the figures that matter, one
// line per benchmark (the median when repetitions are asked for).
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  SummaryReporter() : ConsoleReporter(OO_Tabular) {}  // no colours: mostly read from files

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      const std::string key = r.run_name.function_name + "/" + r.run_name.args;
      if (!figures_.count(key)) order_.push_back(key);
      figures_[key] = r;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    auto rows = [&](const char* prefix) {
      std::vector<const Run*> found;
      for (const auto& key : order_)
        if (figures_[key].run_name.function_name.starts_with(prefix)) found.push_back(&figures_[key]);
      return found;
    };
    if (auto found = rows("BM_Evaluate"); !found.empty()) {
      std::printf("\nEvaluation to weak head normal form (no printing):\n");
      std::printf("%-22s %12s %12s %6s %10s %14s\n", "program", "reductions", "cells", "gcs", "wall ms",
                  "reductions/s");
      for (const Run* r : found)
        std::printf("%-22s %12.0f %12.0f %6.0f %10.2f %14.0f\n", r->report_label.c_str(), counter(*r, "reductions"),
                    counter(*r, "cells"), counter(*r, "gcs"), millis(*r), counter(*r, "red/s"));
    }
    auto loads = rows("BM_Load");
    if (!loads.empty()) {
      std::printf("\nLoading a script (milliseconds per load):\n");
      std::printf("%-28s %8s %8s %8s %8s %8s\n", "script", "parse", "static", "types", "compile", "total");
      for (const Run* r : loads)
        std::printf("%-28s %8.2f %8.2f %8.2f %8.2f %8.2f\n", r->report_label.c_str(), counter(*r, "parse_ms"),
                    counter(*r, "static_ms"), counter(*r, "types_ms"), counter(*r, "compile_ms"), millis(*r));
    }
    if (auto found = rows("BM_ParseLong"); !found.empty()) {
      std::printf("\nParsing only:\n");
      std::printf("%-28s %8s %12s\n", "script", "ms", "lines/s");
      for (const Run* r : found)
        std::printf("%-28s %8.2f %12.0f\n", r->report_label.c_str(), millis(*r), counter(*r, "lines/s"));
    }
    std::fflush(stdout);
  }

 private:
  static double counter(const Run& r, const char* name) {
    auto it = r.counters.find(name);
    return it == r.counters.end() ? 0 : it->second.value;
  }
  // Every benchmark reports in milliseconds.
  static double millis(const Run& r) { return r.GetAdjustedRealTime(); }

  std::map<std::string, Run> figures_;
  std::vector<std::string> order_;
};

}  // namespace

// Usage: wendle_bench PRELUDE PROGRAMS-FOLDER [benchmark options]. The generated
// scripts are kept in the temporary folder when WENDLE_BENCH_KEEP is set.
int main(int argc, char** argv) {
  installHost(interpreterHost);
  raiseStackLimit();
  benchmark::Initialize(&argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PRELUDE PROGRAMS-FOLDER [--benchmark_...]\n", argv[0]);
    return 2;
  }
  paths.prelude = fs::absolute(argv[1]).string();
  paths.programs = fs::absolute(argv[2]).string();
  paths.scratch = (fs::temp_directory_path() / ("wendle-bench-" + std::to_string(getpid()))).string();
  fs::create_directories(paths.scratch);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (std::getenv("WENDLE_BENCH_KEEP") == nullptr) fs::remove_all(paths.scratch);
  return 0;
}
