#pragma once
// The LGR side: the location file declared as the application declares it,
// reached only through the driver's dispatch (record statements, and
// LOGOUT ... COMMIT on the one file for batches), under an engine of its
// own whose file layer counts flushes.
// REQUIRES: one thread.

#include <cstdint>
#include <memory>
#include <string>

#include "bench/lgr_sqlite/bench_side.h"
#include "bench/lgr_sqlite/counting_file_layer.h"
#include "drivers/driver_interface/declaration.h"
#include "drivers/lgr/lgr_engine.h"

namespace bench {

class LgrSide : public BenchSide {
 public:
  // The file is `folder`/URL_L.LGR; nothing is opened yet.
  explicit LgrSide(const std::string& folder);
  ~LgrSide() override;

  const char* name() const override { return "LGR"; }
  bool CreateFresh() override;
  bool Open() override;
  bool OpenExclusive() override;
  bool Close() override;
  bool Add(const LocationRecord& record) override;
  bool BeginBatch() override;
  bool CommitBatch() override;
  bool Lookup(const std::string& location, Tally* tally) override;
  bool Scan(KeyOrder order, Tally* tally) override;
  bool Browse(KeyOrder order, const LocationRecord& start, int page, Tally* tally) override;
  bool Delete(const std::string& location, Tally* tally) override;
  bool PrepareRebuild(const std::vector<LocationRecord>& records) override;
  bool Rebuild() override;
  bool OpenLookupClose(const std::string& location, Tally* tally) override;
  bool LookupKeptOpen(const std::string& location, Tally* tally) override {
    return OpenLookupClose(location, tally);
  }
  // The file is cut at close; nothing to do while it is open.
  bool TrimFreePages() override { return true; }
  std::uint64_t FileBytes() const override;
  std::uint64_t Syncs() const override { return layer_.flushes(); }
  const std::string& error() const override { return error_; }

  const std::string& path() const { return path_; }

 private:
  // Runs one statement on the file (the KeyBlock first for key
  // statements) and answers the error code it posted.
  template <typename... Args>
  std::int32_t Statement(std::int32_t code, Args... args);
  template <typename... Args>
  std::int32_t KeyStatement(std::int32_t code, KeyOrder order, Args... args);
  // SEND(file, option); its answer is dropped.
  bool Send(const std::string& option);
  // False, with the reason kept, when `code` is not 0.
  bool Ok(const char* what, std::int32_t code);
  // Reads the current record into `tally`.
  void Count(Tally* tally);
  // Sets the record buffer and memo from `record`.
  void Fill(const LocationRecord& record);
  bool Find(const std::string& location, bool* found);

  std::string folder_;
  std::string path_;
  CountingFileLayer layer_;
  lgr::LgrEngine engine_;
  di::FileDeclaration declaration_;
  std::unique_ptr<di::FileInstance> file_;  // after the engine: it goes first
  bool open_ = false;
  std::string error_;
};

}  // namespace bench
