#pragma once
// The real file layer with every file it opens wrapped in a file of the
// test's own, which watches or counts the calls it overrides.

#include <memory>
#include <string>

#include "os/file_layer.h"

namespace lgr::testing {

class WrappingLayer : public os::ForwardingFileLayer {
 public:
  WrappingLayer() : os::ForwardingFileLayer(os::FileLayer::Default()) {}

  os::OsError Open(const std::string& path, os::Access access, os::Share share,
                   std::unique_ptr<os::File>* out) override {
    return Wrap(os::ForwardingFileLayer::Open(path, access, share, out), out);
  }
  os::OsError CreateOrEmpty(const std::string& path, os::Share share,
                            std::unique_ptr<os::File>* out) override {
    return Wrap(os::ForwardingFileLayer::CreateOrEmpty(path, share, out), out);
  }
  os::OsError CreateOrOpen(const std::string& path, os::Access access, os::Share share,
                           std::unique_ptr<os::File>* out) override {
    return Wrap(os::ForwardingFileLayer::CreateOrOpen(path, access, share, out), out);
  }

 protected:
  virtual std::unique_ptr<os::File> WrapFile(std::unique_ptr<os::File> file) = 0;

 private:
  os::OsError Wrap(os::OsError err, std::unique_ptr<os::File>* out) {
    if (err == 0 && *out != nullptr) *out = WrapFile(std::move(*out));
    return err;
  }
};

}  // namespace lgr::testing
