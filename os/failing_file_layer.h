#pragma once
// A file layer for fault-injection tests: it forwards to another layer and
// fails the calls a test chooses (the k-th write or flush, any call with a
// given error number, a short write that stores only part of its bytes).
// A failed call does nothing below, except the short write, which writes its
// first bytes and then fails.
// REQUIRES: the target layer and this layer outlive every File handed out.
// All methods, and the Files, are safe to use from several threads.

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "os/error_numbers.h"
#include "os/file_layer.h"

namespace os {

class FailingFileLayer : public ForwardingFileLayer {
 public:
  enum class Call {
    kOpen,
    kCreateOrEmpty,
    kCreateOrOpen,
    kRemove,
    kRename,
    kCopy,
    kReplace,
    kRead,
    kWrite,
    kSetEnd,
    kFlush,
  };

  explicit FailingFileLayer(FileLayer* target = FileLayer::Default())
      : ForwardingFileLayer(target) {}

  // The k-th call of `call` from now on (1 = the next one) fails with `error`.
  void FailNth(Call call, int k, OsError error);
  // The same with an errno value, mapped as the real layer maps it.
  void FailNthErrno(Call call, int k, int err) { FailNth(call, k, ErrorNumberFromErrno(err)); }
  // The k-th call from now on and every later one fail with `error`.
  void FailFrom(Call call, int k, OsError error);
  // The k-th write from now on stores only its first `bytes` bytes, then
  // fails with `error`.
  void ShortWriteNth(int k, std::size_t bytes, OsError error = kErrDiskFull);
  // Forgets every rule.
  void Clear();
  // How many calls of `call` were made through this layer, failed or not.
  long CallCount(Call call);

  OsError Open(const std::string& path, Access access, Share share,
               std::unique_ptr<File>* out) override;
  OsError CreateOrEmpty(const std::string& path, Share share, std::unique_ptr<File>* out) override;
  OsError CreateOrOpen(const std::string& path, Access access, Share share,
                       std::unique_ptr<File>* out) override;
  OsError Remove(const std::string& path) override;
  OsError Rename(const std::string& from, const std::string& to) override;
  OsError Copy(const std::string& from, const std::string& to) override;
  OsError Replace(const std::string& from, const std::string& to) override;

 private:
  class FailingFile;
  struct Rule {
    Call call;
    long at;      // the call number (counted from the layer's start) that fails
    bool onward;  // every later call fails too
    OsError error;
    bool short_write;
    std::size_t short_bytes;
  };
  // Counts one call of `call`; the rule that fails it, if any.
  bool Check(Call call, Rule* rule);

  std::mutex mutex_;
  long counts_[static_cast<int>(Call::kFlush) + 1] = {};
  std::vector<Rule> rules_;
};

}  // namespace os
