#include "os/file_layer.h"

#include <atomic>

#include "os/posix_file_layer.h"

namespace os {
namespace {

std::atomic<FileLayer*> current_layer{nullptr};

}  // namespace

FileLayer* FileLayer::Default() {
  static FileLayer* layer = new PosixFileLayer;  // never destroyed: used until exit
  return layer;
}

FileLayer* CurrentFileLayer() {
  FileLayer* layer = current_layer.load(std::memory_order_acquire);
  return layer != nullptr ? layer : FileLayer::Default();
}

FileLayer* SetCurrentFileLayer(FileLayer* layer) {
  FileLayer* previous = current_layer.exchange(layer, std::memory_order_acq_rel);
  return previous != nullptr ? previous : FileLayer::Default();
}

}  // namespace os
