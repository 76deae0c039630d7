/*
 * Builds the images a crash could leave by replaying recorded file-layer operations onto a copy of
 * the original bytes. KillImage applies the first k operations whole. LgrForEachCrashImage visits
 * each such prefix, then variants that drop writes made after the last flush. LgrForEachTornImage
 * applies one piece of a write on top of the prefix before it.
 */
#include "drivers/lgr/crash_images.h"

#include <random>

namespace lgr {

void LgrApplyOperations(const LgrOperations& ops, const std::vector<bool>& applied,
                        std::string* bytes) {
  for (std::size_t i = 0; i < ops.size() && i < applied.size(); ++i) {
    if (!applied[i]) continue;
    const auto& op = ops[i];
    switch (op.kind) {
      case os::RecordingFileLayer::Operation::kWrite:
        // A write past the end zero-fills the gap first, because replace needs its offset within
        // the string.
        if (bytes->size() < op.offset + op.bytes.size()) {
          bytes->resize(op.offset + op.bytes.size(), '\0');
        }
        bytes->replace(op.offset, op.bytes.size(), op.bytes);
        break;
      case os::RecordingFileLayer::Operation::kSetEnd:
        // Truncates, or zero-extends when the new end lies past the bytes.
        bytes->resize(op.offset, '\0');
        break;
      case os::RecordingFileLayer::Operation::kFlush:
        break;
    }
  }
}

namespace {

// The image after the first k operations, each whole.
LgrCrashImage KillImage(const std::string& original, const LgrOperations& ops, std::size_t k) {
  LgrCrashImage image;
  image.point = k;
  image.applied.assign(ops.size(), false);
  for (std::size_t i = 0; i < k; ++i) image.applied[i] = true;
  image.bytes = original;
  LgrApplyOperations(ops, image.applied, &image.bytes);
  return image;
}

}  // namespace

void LgrForEachCrashImage(const std::string& original, const LgrOperations& ops, std::uint32_t seed,
                          std::size_t all_up_to, std::size_t samples,
                          const std::function<void(const LgrCrashImage&)>& visit) {
  std::mt19937 rng(seed);
  for (std::size_t k = 0; k <= ops.size(); ++k) {
    const LgrCrashImage image = KillImage(original, ops, k);
    visit(image);

    // The writes after the last flush before the crash may each be lost.
    std::vector<std::size_t> loose;
    // Walks back from operation k - 1 and stops at a flush, so loose holds the later writes in
    // increasing order. A flush just before k leaves it empty, and only the kill image is visited.
    for (std::size_t i = k; i-- > 0;) {
      if (ops[i].kind == os::RecordingFileLayer::Operation::kFlush) break;
      loose.insert(loose.begin(), i);
    }
    if (loose.empty()) continue;
    const bool all = loose.size() <= all_up_to;
    // The shift is capped at 63 to fit 64 bits. With 3 loose writes, full is 8 and masks 0..6 are
    // visited; mask 7 keeps every write and would repeat the kill image.
    const std::uint64_t full = std::uint64_t{1} << std::min<std::size_t>(loose.size(), 63);
    const std::uint64_t count = all ? full - 1 : samples;  // the full set is the kill image
    for (std::uint64_t s = 0; s < count; ++s) {
      LgrCrashImage cut;
      cut.point = k;
      cut.power_cut = true;
      cut.applied.assign(ops.size(), false);
      for (std::size_t i = 0; i < k; ++i) cut.applied[i] = true;
      for (std::size_t j = 0; j < loose.size(); ++j) {
        // Sampled masks share one generator across all points, so they may repeat and depend on
        // both the seed and the order of points.
        const bool keep = all ? ((s >> j) & 1) != 0 : (rng() & 1) != 0;
        cut.applied[loose[j]] = keep;
      }
      cut.bytes = original;
      LgrApplyOperations(ops, cut.applied, &cut.bytes);
      visit(cut);
    }
  }
}

void LgrForEachTornImage(const std::string& original, const LgrOperations& ops, std::size_t grain,
                         const std::function<bool(std::size_t k)>& tear,
                         const std::function<void(const LgrCrashImage&)>& visit) {
  for (std::size_t k = 0; k < ops.size(); ++k) {
    if (ops[k].kind != os::RecordingFileLayer::Operation::kWrite || !tear(k)) continue;
    const LgrCrashImage before = KillImage(original, ops, k);
    for (const auto& piece : os::RecordingFileLayer::TornWrites(ops[k], grain)) {
      // Each piece starts from the same prefix; applied[k] stays false, and only torn marks the
      // partial write.
      LgrCrashImage image = before;
      image.torn = true;
      LgrApplyOperations({piece}, {true}, &image.bytes);
      visit(image);
    }
  }
}

}  // namespace lgr
