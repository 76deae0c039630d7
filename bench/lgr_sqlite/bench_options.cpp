/*
 * Turns the benchmark's command line into a BenchOptions. Flags without a value (--quick, --reads,
 * --keep, --help) are matched first. Every other argument takes the next one as its value: --dir
 * keeps it as text, and the rest must parse as a decimal number. --quick is applied only after the
 * whole line is read, and then the derived defaults and limits are filled in.
 */
#include "bench/lgr_sqlite/bench_options.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace bench {
namespace {

// Printed to stdout for --help, and after the message on stderr for a missing value or an unknown
// option.
constexpr const char* kUsage =
    "usage: bench_lgr_sqlite [--quick] [--reads] [--n N] [--single M] [--reps R] [--lookups L]\n"
    "                        [--pages P] [--opens O] [--seed S] [--dir FOLDER] [--keep]\n"
    "  --quick     every workload once on 300 records (the CTest run); no timing is judged\n"
    "  --reads     the reading workloads only (lookups, scans, browsing, open/close) on\n"
    "              files made by one bulk add in batches of 1000\n"
    "  --n N       records of the bulk adds and the reads (default 10000)\n"
    "  --single M  records added and deleted with one commit each (default N/10)\n"
    "  --reps R    repetitions; each time is the median (default 3)\n"
    "  --lookups L keyed lookups per repetition (default 10000, at most N)\n"
    "  --pages P   browse pages per order and repetition (default 200)\n"
    "  --opens O   open/lookup/close rounds per repetition (default 100)\n"
    "  --seed S    seed of the records and of every random choice\n"
    "  --dir F     a fresh folder is made in F for both files (default: the build folder)\n"
    "  --keep      keep the files afterwards\n";

// Succeeds only when strtoull used at least one character and stopped at the terminator. So "" and
// "12x" are both rejected.
bool Number(const char* text, std::uint64_t* out) {
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (end == text || *end != '\0') return false;
  *out = value;
  return true;
}

}  // namespace

// Answers true to go on. It answers false with *exit_code 0 after --help, and 2 after any error.
bool ParseBenchOptions(int argc, char** argv, BenchOptions* o, int* exit_code) {
#ifdef BENCH_DEFAULT_PARENT
  o->parent = BENCH_DEFAULT_PARENT;
#else
  o->parent = ".";
#endif
  // Held back until after the loop so that its sizes win over --n, --reps and the like, in
  // whichever order they were given.
  bool quick = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--quick") {
      quick = true;
      continue;
    }
    if (arg == "--reads") {
      o->reads = true;
      continue;
    }
    if (arg == "--keep") {
      o->keep = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      *exit_code = 0;
      return false;
    }
    // This check runs before the option's name is known. An unknown option given last therefore
    // reports "needs a value", not "unknown option".
    if (i + 1 >= argc) {
      std::fprintf(stderr, "bench_lgr_sqlite: %s needs a value\n%s", argv[i], kUsage);
      *exit_code = 2;
      return false;
    }
    // This consumes the value, so the messages below name the option as argv[i - 1].
    const char* value = argv[++i];
    std::uint64_t n = 0;
    if (arg == "--dir") {
      o->parent = value;
      continue;
    }
    // An unknown option's value is parsed here as well. "--foo x" therefore fails as "wants a
    // positive number", and only "--foo 5" reaches the unknown-option branch.
    if (!Number(value, &n) || (n == 0 && arg != "--seed")) {
      std::fprintf(stderr, "bench_lgr_sqlite: %s wants a positive number\n", argv[i - 1]);
      *exit_code = 2;
      return false;
    }
    if (arg == "--n")
      o->records = n;
    else if (arg == "--single")
      o->single = n;
    else if (arg == "--reps")
      o->repetitions = static_cast<int>(n > 99 ? 99 : n);
    else if (arg == "--lookups")
      o->lookups = n;
    else if (arg == "--pages")
      o->pages = n;
    else if (arg == "--opens")
      o->open_closes = n;
    else if (arg == "--seed")
      o->seed = n;
    else {
      std::fprintf(stderr, "bench_lgr_sqlite: unknown option %s\n%s", argv[i - 1], kUsage);
      *exit_code = 2;
      return false;
    }
  }
  if (quick) {
    o->quick = true;
    o->records = 300;
    o->single = 300;
    o->repetitions = 1;
    o->lookups = 300;
    o->pages = 30;
    o->open_closes = 10;
  }
  // The default for single is N/10, with at least 1. N=10000 gives 1000 and N=5 gives 1; under
  // --quick it is already 300.
  if (o->single == 0) o->single = o->records / 10 > 0 ? o->records / 10 : 1;
  // Neither count may exceed the records. "--n 50" cuts the default 10000 lookups to 50.
  if (o->single > o->records) o->single = o->records;
  if (o->lookups > o->records) o->lookups = o->records;
  return true;
}

}  // namespace bench
