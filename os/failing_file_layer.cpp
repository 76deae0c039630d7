/*
 * Counts every call made through the layer or through the Files it hands out, and fails the calls
 * that a rule names. Each overridden call first asks Check, which bumps that call's counter under
 * the mutex and returns the first matching rule. On a match the call returns the rule's error
 * without reaching the target, except for a short write. Opens that succeed are wrapped in a
 * FailingFile, which keeps a pointer back to the layer, so reads, writes, cuts and flushes share
 * the layer's counters and rules.
 */
#include "os/failing_file_layer.h"

#include <algorithm>

namespace os {

// Wraps an open made by the target layer. Size, Id, the locks and every other call not overridden
// here go straight through ForwardingFile, uncounted.
class FailingFileLayer::FailingFile : public ForwardingFile {
 public:
  FailingFile(FailingFileLayer* layer, std::unique_ptr<File> inner)
      : ForwardingFile(std::move(inner)), layer_(layer) {}

  OsError ReadAt(std::uint64_t offset, void* buf, std::size_t n, std::size_t* got) override {
    Rule rule;
    // A failed read reads nothing and reports 0 bytes got.
    if (layer_->Check(Call::kRead, &rule)) {
      *got = 0;
      return rule.error;
    }
    return inner()->ReadAt(offset, buf, n, got);
  }

  OsError WriteAt(std::uint64_t offset, const void* buf, std::size_t n) override {
    Rule rule;
    if (!layer_->Check(Call::kWrite, &rule)) return inner()->WriteAt(offset, buf, n);
    // A short write stores min(n, short_bytes) bytes through the inner file: 6 bytes asked with 3
    // allowed writes "abc". If that inner write fails, its error is returned instead of the
    // rule's. A plain rule, or a short_bytes of 0, writes nothing.
    if (rule.short_write && rule.short_bytes > 0) {
      OsError e = inner()->WriteAt(offset, buf, std::min(n, rule.short_bytes));
      if (e != 0) return e;
    }
    return rule.error;
  }

  OsError SetEnd(std::uint64_t size) override {
    Rule rule;
    if (layer_->Check(Call::kSetEnd, &rule)) return rule.error;
    return inner()->SetEnd(size);
  }

  OsError Flush() override {
    Rule rule;
    if (layer_->Check(Call::kFlush, &rule)) return rule.error;
    return inner()->Flush();
  }

 private:
  // Not owned; the layer must outlive this file.
  FailingFileLayer* layer_;
};

void FailingFileLayer::FailNth(Call call, int k, OsError error) {
  std::lock_guard<std::mutex> hold(mutex_);
  // The stored call number is absolute. With 5 writes already counted, k = 1 gives at = 6, the
  // next write. A rule stays in the list after it fires, but a rule that is not onward cannot
  // match again, because the count only grows.
  rules_.push_back(Rule{call, counts_[static_cast<int>(call)] + k, false, error, false, 0});
}

void FailingFileLayer::FailFrom(Call call, int k, OsError error) {
  std::lock_guard<std::mutex> hold(mutex_);
  // Matches at = counts + k and every later call, until Clear.
  rules_.push_back(Rule{call, counts_[static_cast<int>(call)] + k, true, error, false, 0});
}

void FailingFileLayer::ShortWriteNth(int k, std::size_t bytes, OsError error) {
  std::lock_guard<std::mutex> hold(mutex_);
  rules_.push_back(
      Rule{Call::kWrite, counts_[static_cast<int>(Call::kWrite)] + k, false, error, true, bytes});
}

void FailingFileLayer::Clear() {
  std::lock_guard<std::mutex> hold(mutex_);
  rules_.clear();
}

long FailingFileLayer::CallCount(Call call) {
  std::lock_guard<std::mutex> hold(mutex_);
  return counts_[static_cast<int>(call)];
}

bool FailingFileLayer::Check(Call call, Rule* rule) {
  std::lock_guard<std::mutex> hold(mutex_);
  // The count is bumped before the rules are searched, so failed calls count too. The first
  // matching rule in insertion order wins: if a FailNth and a ShortWriteNth name the same write,
  // the one added first decides.
  long n = ++counts_[static_cast<int>(call)];
  for (const Rule& r : rules_) {
    if (r.call == call && (r.at == n || (r.onward && n > r.at))) {
      *rule = r;
      return true;
    }
  }
  return false;
}

namespace {

// Wraps a freshly opened file, or passes the failure on.
template <typename Wrap>
OsError WrapOpen(OsError e, std::unique_ptr<File>* out, Wrap wrap) {
  // On success the inner open is moved into the wrapper; on failure *out is left as the target
  // left it.
  if (e == 0) *out = wrap(std::move(*out));
  return e;
}

}  // namespace

OsError FailingFileLayer::Open(const std::string& path, Access access, Share share,
                               std::unique_ptr<File>* out) {
  Rule rule;
  // A failed open never reaches the target, so *out is not touched.
  if (Check(Call::kOpen, &rule)) return rule.error;
  return WrapOpen(target()->Open(path, access, share, out), out, [this](std::unique_ptr<File> f) {
    return std::make_unique<FailingFile>(this, std::move(f));
  });
}

OsError FailingFileLayer::CreateOrEmpty(const std::string& path, Share share,
                                        std::unique_ptr<File>* out) {
  Rule rule;
  if (Check(Call::kCreateOrEmpty, &rule)) return rule.error;
  return WrapOpen(target()->CreateOrEmpty(path, share, out), out, [this](std::unique_ptr<File> f) {
    return std::make_unique<FailingFile>(this, std::move(f));
  });
}

OsError FailingFileLayer::CreateOrOpen(const std::string& path, Access access, Share share,
                                       std::unique_ptr<File>* out) {
  Rule rule;
  if (Check(Call::kCreateOrOpen, &rule)) return rule.error;
  return WrapOpen(target()->CreateOrOpen(path, access, share, out), out,
                  [this](std::unique_ptr<File> f) {
                    return std::make_unique<FailingFile>(this, std::move(f));
                  });
}

OsError FailingFileLayer::Remove(const std::string& path) {
  Rule rule;
  // The check comes before forwarding, so an injected failure leaves the disk unchanged.
  return Check(Call::kRemove, &rule) ? rule.error : target()->Remove(path);
}

OsError FailingFileLayer::Rename(const std::string& from, const std::string& to) {
  Rule rule;
  return Check(Call::kRename, &rule) ? rule.error : target()->Rename(from, to);
}

OsError FailingFileLayer::Copy(const std::string& from, const std::string& to) {
  Rule rule;
  return Check(Call::kCopy, &rule) ? rule.error : target()->Copy(from, to);
}

OsError FailingFileLayer::Replace(const std::string& from, const std::string& to) {
  Rule rule;
  return Check(Call::kReplace, &rule) ? rule.error : target()->Replace(from, to);
}

}  // namespace os
