#pragma once
// The benchmark's command line.

#include <cstddef>
#include <cstdint>
#include <string>

namespace bench {

struct BenchOptions {
  std::size_t records = 10000;    // N: records of the bulk adds and the reads
  std::size_t single = 0;         // records added or deleted one commit each; 0: N / 10
  int repetitions = 3;            // each result is the median of these
  std::size_t lookups = 10000;    // keyed lookups per repetition (at most N)
  std::size_t pages = 200;        // browse pages per order and repetition
  std::size_t open_closes = 100;  // opens per repetition
  std::uint64_t seed = 20240601;
  std::string parent;  // the fresh folder is made in here
  bool quick = false;
  bool keep = false;   // leave the files behind
  bool reads = false;  // the reading workloads only, on files made by one bulk add
};

// Parses argv; on an error or --help, prints to stderr/stdout and answers
// false with *exit_code set.
bool ParseBenchOptions(int argc, char** argv, BenchOptions* options, int* exit_code);

}  // namespace bench
