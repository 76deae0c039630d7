/*
 * Wraps every file opened through Open, CreateOrEmpty or CreateOrOpen in a CountingFile. Each
 * Flush on such a file bumps the layer's one atomic counter before it is forwarded, and every
 * other call goes through ForwardingFile to the real file. All files from one layer share that
 * counter.
 */
#include "bench/lgr_sqlite/counting_file_layer.h"

namespace bench {
namespace {

class CountingFile : public os::ForwardingFile {
 public:
  CountingFile(std::unique_ptr<os::File> inner, std::atomic<std::uint64_t>* flushes)
      : os::ForwardingFile(std::move(inner)), flushes_(flushes) {}
  // The count is taken before the inner flush runs, so a flush that fails is counted too.
  os::OsError Flush() override {
    flushes_->fetch_add(1);
    return os::ForwardingFile::Flush();
  }
  // Only flushes are counted: the engine may look at the header through
  // the real layer's view and at the file's version as it would without
  // this wrapper.
  const std::uint8_t* SharedHead(std::size_t n) override { return inner()->SharedHead(n); }
  bool Version(os::FileVersion* out) override { return inner()->Version(out); }

 private:
  // Points into the layer that opened this file; it is never owned here.
  std::atomic<std::uint64_t>* flushes_;
};

}  // namespace

// Only an open that succeeded and produced a file is wrapped. On an error, *out is passed back as
// the target layer left it.
os::OsError CountingFileLayer::Wrap(os::OsError err, std::unique_ptr<os::File>* out) {
  if (err == 0 && *out != nullptr)
    *out = std::make_unique<CountingFile>(std::move(*out), &flushes_);
  return err;
}

os::OsError CountingFileLayer::Open(const std::string& path, os::Access access, os::Share share,
                                    std::unique_ptr<os::File>* out) {
  return Wrap(os::ForwardingFileLayer::Open(path, access, share, out), out);
}

os::OsError CountingFileLayer::CreateOrEmpty(const std::string& path, os::Share share,
                                             std::unique_ptr<os::File>* out) {
  return Wrap(os::ForwardingFileLayer::CreateOrEmpty(path, share, out), out);
}

os::OsError CountingFileLayer::CreateOrOpen(const std::string& path, os::Access access,
                                            os::Share share, std::unique_ptr<os::File>* out) {
  return Wrap(os::ForwardingFileLayer::CreateOrOpen(path, access, share, out), out);
}

}  // namespace bench
