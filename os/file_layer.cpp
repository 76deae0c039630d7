/*
 * Holds the shared parts of the file layer: the default gathered write, which joins the pieces
 * into one buffer, the process-wide real layer, and the installable current layer, where a null in
 * the atomic stands for Default().
 */
#include "os/file_layer.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "os/posix_file_layer.h"

namespace os {
namespace {

std::atomic<FileLayer*> current_layer{nullptr};

}  // namespace

OsError File::WriteGatherAt(std::uint64_t offset, std::span<const WritePiece> pieces) {
  std::size_t n = 0;
  for (const WritePiece& piece : pieces) n += piece.size;
  std::vector<std::uint8_t> joined(n);
  std::size_t at = 0;
  for (const WritePiece& piece : pieces) {
    // Zero-size pieces are skipped, so their data pointer may be null.
    if (piece.size != 0) std::memcpy(joined.data() + at, piece.data, piece.size);
    at += piece.size;
  }
  return WriteAt(offset, joined.data(), n);
}

FileLayer* FileLayer::Default() {
  static FileLayer* layer = new PosixFileLayer;  // never destroyed: used until exit
  return layer;
}

FileLayer* CurrentFileLayer() {
  FileLayer* layer = current_layer.load(std::memory_order_acquire);
  return layer != nullptr ? layer : FileLayer::Default();
}

FileLayer* SetCurrentFileLayer(FileLayer* layer) {
  // Passing nullptr goes back to Default(); when none was installed before, Default() is returned
  // as the previous layer.
  FileLayer* previous = current_layer.exchange(layer, std::memory_order_acq_rel);
  return previous != nullptr ? previous : FileLayer::Default();
}

}  // namespace os
