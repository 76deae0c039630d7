#pragma once
// The disk images a crash could leave, built from a run recorded by the
// file layer's RecordingFileLayer. After the first k operations a killed
// process leaves exactly those k applied (the system keeps what was
// written). A power cut keeps everything up to the last completed flush and
// any subset of the later writes, in their order: all subsets when there are
// few, else a seeded sample. For crash tests.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "os/recording_file_layer.h"

namespace lgr {

struct LgrCrashImage {
  std::string bytes;
  std::size_t point = 0;      // operations made before the crash
  bool power_cut = false;     // some writes after the last flush were lost
  std::vector<bool> applied;  // per operation: whether it reached the disk (whole)
  bool torn = false;          // operation `point` reached the disk in part
};

using LgrOperations = std::vector<os::RecordingFileLayer::Operation>;

// Applies the operations marked in `applied` to `bytes`, in order.
void LgrApplyOperations(const LgrOperations& ops, const std::vector<bool>& applied,
                        std::string* bytes);

// Calls `visit` for every image: the kill image of every point 0..n, and the
// power-cut images of every point. Subsets of up to `all_up_to` writes are
// enumerated whole; beyond, `samples` subsets drawn from `seed`.
void LgrForEachCrashImage(const std::string& original, const LgrOperations& ops, std::uint32_t seed,
                          std::size_t all_up_to, std::size_t samples,
                          const std::function<void(const LgrCrashImage&)>& visit);

// Calls `visit` for every image a crash inside a write leaves when the disk
// writes in pieces of `grain` bytes: the operations before write k applied,
// then a torn piece of write k (RecordingFileLayer::TornWrites), for every
// write k that `tear` accepts.
void LgrForEachTornImage(const std::string& original, const LgrOperations& ops, std::size_t grain,
                         const std::function<bool(std::size_t k)>& tear,
                         const std::function<void(const LgrCrashImage&)>& visit);

}  // namespace lgr
