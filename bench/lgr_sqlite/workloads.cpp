#include "bench/lgr_sqlite/workloads.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>

#include "bench/lgr_sqlite/location_records.h"
#include "os/chartable.h"

namespace bench {
namespace {

constexpr int kPage = 20;
constexpr std::size_t kBatchSizes[] = {100, 1000};

using Step = std::function<bool(BenchSide&, int repetition, Tally*)>;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

class Runner {
 public:
  Runner(const BenchOptions& options, BenchSide& lgr, BenchSide& sqlite,
         std::vector<ResultRow>* rows, std::vector<SizeRow>* sizes)
      : o_(options),
        lgr_(lgr),
        sqlite_(sqlite),
        rows_(rows),
        sizes_(sizes),
        records_(MakeLocationRecords(options.records, options.seed)) {}

  bool Run();

 private:
  // Runs `body` on both sides `repetitions` times (after the untimed
  // `setup`, when given) and adds its row; both sides must meet the same
  // records in the body and, when given, in the untimed `check` that
  // follows it (a read-back of what a writing workload wrote). The timed
  // body tallies no memo lengths; the check does, and a reading workload
  // without one runs its body once more, untimed, to check them. `commits`
  // is the number of commits one repetition makes; 0 for a workload that
  // only reads.
  bool Measure(const std::string& workload, std::uint64_t records, std::uint64_t commits,
               int repetitions, const Step& setup, const Step& body, const Step& check = nullptr);
  bool Both(const std::function<bool(BenchSide&)>& step);
  bool Failed(BenchSide& side);
  bool Sizes(const std::string& when);
  // Sizes after each side gave its free pages back.
  bool TrimmedSizes(const std::string& when);

  bool Adds();
  bool Lookups();
  bool Scans();
  bool Browsing();
  bool OpenClose();
  bool Rebuild();
  bool Deletes();

  // A location to look up in repetition `repetition`, draw `i`: an
  // existing one in either case, or now and then one that is missing.
  std::string LookupKey(SeededRandom& random, std::size_t i) const;

  const BenchOptions& o_;
  BenchSide& lgr_;
  BenchSide& sqlite_;
  std::vector<ResultRow>* rows_;
  std::vector<SizeRow>* sizes_;
  std::vector<LocationRecord> records_;
  bool same_ = true;
};

bool Runner::Failed(BenchSide& side) {
  std::fprintf(stderr, "bench_lgr_sqlite: %s\n", side.error().c_str());
  return false;
}

bool Runner::Both(const std::function<bool(BenchSide&)>& step) {
  for (BenchSide* side : {&lgr_, &sqlite_}) {
    if (!step(*side)) return Failed(*side);
  }
  return true;
}

bool Runner::Measure(const std::string& workload, std::uint64_t records, std::uint64_t commits,
                     int repetitions, const Step& setup, const Step& body, const Step& check) {
  ResultRow row;
  row.workload = workload;
  row.records = records;
  row.writes = commits > 0;
  std::vector<double> lgr_times, sqlite_times;
  std::uint64_t lgr_syncs = 0, sqlite_syncs = 0;
  for (int rep = 0; rep < repetitions; ++rep) {
    BenchSide* order[2] = {&lgr_, &sqlite_};
    if (rep % 2 == 1) std::swap(order[0], order[1]);
    Tally tallies[2], checks[2];
    for (BenchSide* side : order) {
      Tally scratch;
      if (setup && !setup(*side, rep, &scratch)) return Failed(*side);
      const bool is_lgr = side == &lgr_;
      Tally& tally = tallies[is_lgr ? 0 : 1];
      const std::uint64_t syncs_before = side->Syncs();
      side->set_count_memos(false);
      const auto start = std::chrono::steady_clock::now();
      const bool ok = body(*side, rep, &tally);
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      side->set_count_memos(true);
      if (!ok) return Failed(*side);
      (is_lgr ? lgr_times : sqlite_times).push_back(took.count());
      (is_lgr ? lgr_syncs : sqlite_syncs) += side->Syncs() - syncs_before;
      Tally* checked = &checks[is_lgr ? 0 : 1];
      if (check && !check(*side, rep, checked)) return Failed(*side);
      // A reading workload's memos are checked once, in an untimed rerun.
      if (!check && commits == 0 && rep == 0 && !body(*side, rep, checked)) {
        return Failed(*side);
      }
    }
    if (!(checks[0] == checks[1])) {
      row.same = false;
      same_ = false;
      std::fprintf(stderr,
                   "bench_lgr_sqlite: %s, repetition %d: reading back, LGR has %llu records "
                   "(checksum %016llx), SQLite %llu (checksum %016llx)\n",
                   workload.c_str(), rep + 1, static_cast<unsigned long long>(checks[0].count),
                   static_cast<unsigned long long>(checks[0].checksum),
                   static_cast<unsigned long long>(checks[1].count),
                   static_cast<unsigned long long>(checks[1].checksum));
    }
    if (!(tallies[0] == tallies[1])) {
      row.same = false;
      same_ = false;
      std::fprintf(stderr,
                   "bench_lgr_sqlite: %s, repetition %d: LGR met %llu records (checksum "
                   "%016llx), SQLite %llu (checksum %016llx)\n",
                   workload.c_str(), rep + 1, static_cast<unsigned long long>(tallies[0].count),
                   static_cast<unsigned long long>(tallies[0].checksum),
                   static_cast<unsigned long long>(tallies[1].count),
                   static_cast<unsigned long long>(tallies[1].checksum));
    }
  }
  row.lgr_seconds = Median(lgr_times);
  row.sqlite_seconds = Median(sqlite_times);
  if (commits > 0) {
    const double total = static_cast<double>(commits) * repetitions;
    row.lgr_syncs_per_commit = static_cast<double>(lgr_syncs) / total;
    row.sqlite_syncs_per_commit = static_cast<double>(sqlite_syncs) / total;
  }
  rows_->push_back(row);
  return true;
}

bool Runner::Sizes(const std::string& when) {
  // Measured closed: LGR commits and cuts the file at close.
  if (!Both([](BenchSide& s) { return s.Close(); })) return false;
  sizes_->push_back({when, lgr_.FileBytes(), sqlite_.FileBytes()});
  return Both([](BenchSide& s) { return s.Open(); });
}

bool Runner::TrimmedSizes(const std::string& when) {
  // What a program that cares about its file's size does after deleting:
  // SQLite's incremental_vacuum; LGR cuts its file at close by itself.
  if (!Both([](BenchSide& s) { return s.TrimFreePages(); })) return false;
  return Sizes(when);
}

bool Runner::Adds() {
  const auto fresh = [](BenchSide& side, int, Tally*) { return side.CreateFresh(); };
  const auto read_back = [](BenchSide& side, int, Tally* tally) {
    return side.Scan(KeyOrder::Location, tally);
  };
  const std::size_t single = o_.single;
  if (!o_.reads && !Measure(
                       "add, one commit each", single, single, o_.repetitions, fresh,
                       [&](BenchSide& side, int, Tally* tally) {
                         for (std::size_t i = 0; i < single; ++i) {
                           if (!side.Add(records_[i])) return false;
                           tally->Add(records_[i].location, records_[i].site_info.size());
                         }
                         return true;
                       },
                       read_back)) {
    return false;
  }
  const std::size_t n = records_.size();
  for (const std::size_t batch : kBatchSizes) {
    // Reading only: the files come from one bulk add in the larger batches.
    if (o_.reads && batch != kBatchSizes[std::size(kBatchSizes) - 1]) continue;
    const std::uint64_t commits = (n + batch - 1) / batch;
    if (!Measure(
            "add, batches of " + std::to_string(batch), n, commits, o_.reads ? 1 : o_.repetitions,
            fresh,
            [&](BenchSide& side, int, Tally* tally) {
              for (std::size_t at = 0; at < n; at += batch) {
                if (!side.BeginBatch()) return false;
                for (std::size_t i = at; i < std::min(n, at + batch); ++i) {
                  if (!side.Add(records_[i])) return false;
                  tally->Add(records_[i].location, records_[i].site_info.size());
                }
                if (!side.CommitBatch()) return false;
              }
              return true;
            },
            read_back)) {
      return false;
    }
  }
  // The last bulk add's files are the ones every later workload reads.
  return Sizes("after adding " + std::to_string(n));
}

std::string Runner::LookupKey(SeededRandom& random, std::size_t i) const {
  if (random.Below(10) == 0)
    return Padded("http://missing-" + std::to_string(i) + ".example", kLocationSize);
  const std::string& location = records_[random.Below(records_.size())].location;
  // Keys ignore case: half the lookups ask in upper case.
  return random.Below(2) == 0 ? location : os::Upper(location);
}

bool Runner::Lookups() {
  const std::size_t count = o_.lookups;
  std::vector<std::vector<std::string>> keys(static_cast<std::size_t>(o_.repetitions));
  for (int rep = 0; rep < o_.repetitions; ++rep) {
    SeededRandom random(o_.seed + 100 + static_cast<std::uint64_t>(rep));
    for (std::size_t i = 0; i < count; ++i)
      keys[static_cast<std::size_t>(rep)].push_back(LookupKey(random, i));
  }
  return Measure("lookup by location", count, 0, o_.repetitions, nullptr,
                 [&](BenchSide& side, int rep, Tally* tally) {
                   for (const std::string& key : keys[static_cast<std::size_t>(rep)]) {
                     if (!side.Lookup(key, tally)) return false;
                   }
                   return true;
                 });
}

bool Runner::Scans() {
  for (const KeyInfo& key : kKeys) {
    if (!Measure(std::string("scan in ") + key.name + " order", records_.size(), 0, o_.repetitions,
                 nullptr,
                 [&](BenchSide& side, int, Tally* tally) { return side.Scan(key.order, tally); })) {
      return false;
    }
  }
  return true;
}

bool Runner::Browsing() {
  for (const KeyInfo& key : kKeys) {
    if (!key.browse) continue;
    const std::string workload = std::string("browse ") + key.name + ", 20 on, 20 back";
    if (!Measure(workload, o_.pages, 0, o_.repetitions, nullptr,
                 [&](BenchSide& side, int rep, Tally* tally) {
                   SeededRandom random(o_.seed + 200 + static_cast<std::uint64_t>(rep));
                   for (std::size_t i = 0; i < o_.pages; ++i) {
                     const LocationRecord& start = records_[random.Below(records_.size())];
                     if (!side.Browse(key.order, start, kPage, tally)) return false;
                   }
                   return true;
                 })) {
      return false;
    }
  }
  return true;
}

bool Runner::OpenClose() {
  if (!Both([](BenchSide& s) { return s.Close(); })) return false;
  // Each repetition looks up the same keys in both rows.
  const auto opens = [&](bool kept) {
    return [&, kept](BenchSide& side, int rep, Tally* tally) {
      SeededRandom random(o_.seed + 300 + static_cast<std::uint64_t>(rep));
      for (std::size_t i = 0; i < o_.open_closes; ++i) {
        const std::string key = LookupKey(random, i);
        if (!(kept ? side.LookupKeptOpen(key, tally) : side.OpenLookupClose(key, tally))) {
          return false;
        }
      }
      return true;
    };
  };
  // Beside it, a SQLite that keeps its connection open across the loop,
  // opened before the clock starts (a missing location looked up).
  const Step kept_open = [&](BenchSide& side, int, Tally* scratch) {
    return side.LookupKeptOpen(Padded("http://missing.example", kLocationSize), scratch);
  };
  if (!Measure("open, lookup, close", o_.open_closes, 0, o_.repetitions, nullptr, opens(false)) ||
      !Measure("open, lookup, close; SQL kept open", o_.open_closes, 0, o_.repetitions, kept_open,
               opens(true))) {
    return false;
  }
  if (!sqlite_.Close()) return Failed(sqlite_);
  return Both([](BenchSide& s) { return s.Open(); });
}

bool Runner::Rebuild() {
  if (!Both([](BenchSide& s) { return s.Close() && s.OpenExclusive(); })) return false;
  // Every entry is built on both sides: LGR's file gets the records
  // without keys first (untimed), SQLite's REINDEX drops and builds them.
  const bool measured = Measure(
      "key rebuild (BUILD / REINDEX)", records_.size(), 1, o_.repetitions,
      [&](BenchSide& side, int, Tally*) { return side.PrepareRebuild(records_); },
      [&](BenchSide& side, int, Tally*) { return side.Rebuild(); });
  return measured && Both([](BenchSide& s) { return s.Close() && s.Open(); });
}

bool Runner::Deletes() {
  // Every repetition deletes records of its own; together with the batch
  // that follows, half the records go.
  std::vector<std::size_t> order(records_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  SeededRandom random(o_.seed + 400);
  for (std::size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[random.Below(i)]);
  const std::size_t half = records_.size() / 2;
  const std::size_t reps = static_cast<std::size_t>(o_.repetitions);
  const std::size_t each = std::min(o_.single, half / reps);
  if (each > 0 && !Measure(
                      "delete by location, one commit each", each, each, o_.repetitions, nullptr,
                      [&](BenchSide& side, int rep, Tally* tally) {
                        const std::size_t from = static_cast<std::size_t>(rep) * each;
                        for (std::size_t i = from; i < from + each; ++i) {
                          if (!side.Delete(records_[order[i]].location, tally)) return false;
                        }
                        return true;
                      },
                      [](BenchSide& side, int, Tally* tally) {
                        return side.Scan(KeyOrder::Description, tally);
                      })) {
    return false;
  }
  // The rest of the half, untimed, in batches.
  const std::size_t from = each * reps;
  const bool deleted =
      from >= half ||
      Measure("delete by location, batches of 1000", half - from, (half - from + 999) / 1000, 1,
              nullptr, [&](BenchSide& side, int, Tally* tally) {
                for (std::size_t at = from; at < half; at += 1000) {
                  if (!side.BeginBatch()) return false;
                  for (std::size_t i = at; i < std::min(half, at + 1000); ++i) {
                    if (!side.Delete(records_[order[i]].location, tally)) return false;
                  }
                  if (!side.CommitBatch()) return false;
                }
                return true;
              });
  if (!deleted || !Sizes("after deleting " + std::to_string(half)) ||
      !TrimmedSizes("... SQL incremental_vacuum")) {
    return false;
  }
  // What is left must be the same on both sides.
  return Measure(
      "scan in location order, half left", records_.size() - half, 0, 1, nullptr,
      [&](BenchSide& side, int, Tally* tally) { return side.Scan(KeyOrder::Location, tally); });
}

bool Runner::Run() {
  if (o_.reads) return Adds() && Lookups() && Scans() && Browsing() && OpenClose() && same_;
  return Adds() && Lookups() && Scans() && Browsing() && OpenClose() && Rebuild() && Deletes() &&
         same_;
}

}  // namespace

bool RunWorkloads(const BenchOptions& options, BenchSide& lgr, BenchSide& sqlite,
                  std::vector<ResultRow>* rows, std::vector<SizeRow>* sizes) {
  Runner runner(options, lgr, sqlite, rows, sizes);
  return runner.Run();
}

}  // namespace bench
