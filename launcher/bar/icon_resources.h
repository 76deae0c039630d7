#pragma once
// What the icon readers of program files share: checked little-endian
// reads of the input and the images of an icon group. An icon group (the
// same record in PE and NE files) lists its images by the ids of icon
// resources; each usable one becomes a PeIconImage.
//
// Plain C++ with no Qt, so that the fuzz targets link it alone.
// Thread-safe: nothing here keeps state.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "launcher/bar/pe_icons.h"

namespace pegrl32 {

// A range of the input, already checked to lie inside it.
struct ByteSpan {
  std::size_t offset = 0;
  std::size_t size = 0;
};

// Little-endian reads that fail rather than read past the end.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::size_t size() const { return size_; }
  const std::uint8_t* at(std::size_t offset) const { return data_ + offset; }
  bool holds(std::size_t offset, std::size_t length) const {
    return offset <= size_ && length <= size_ - offset;
  }
  std::optional<std::uint16_t> u16(std::size_t offset) const {
    if (!holds(offset, 2)) return std::nullopt;
    return static_cast<std::uint16_t>(data_[offset] | data_[offset + 1] << 8);
  }
  std::optional<std::uint32_t> u32(std::size_t offset) const {
    if (!holds(offset, 4)) return std::nullopt;
    return static_cast<std::uint32_t>(data_[offset]) |
           static_cast<std::uint32_t>(data_[offset + 1]) << 8 |
           static_cast<std::uint32_t>(data_[offset + 2]) << 16 |
           static_cast<std::uint32_t>(data_[offset + 3]) << 24;
  }
  std::uint32_t bigEndian32(std::size_t offset) const {  // REQUIRES: holds(offset, 4)
    return static_cast<std::uint32_t>(data_[offset]) << 24 |
           static_cast<std::uint32_t>(data_[offset + 1]) << 16 |
           static_cast<std::uint32_t>(data_[offset + 2]) << 8 |
           static_cast<std::uint32_t>(data_[offset + 3]);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// Icon resources by id, each checked to lie in the input.
using IconsById = std::map<std::uint16_t, ByteSpan>;

// The usable images of the icon group stored at group, in the group's
// order: those whose icon exists and declares a side within the cap, up to
// the caps on images per group and bytes per rebuilt file. Empty for a
// group that is cut, holds cursors or names no usable icon.
std::vector<PeIconImage> iconGroupImages(const ByteReader& in, const ByteSpan& group,
                                         const IconsById& icons);

// Rebuilds every group whose data lies in groups, keeping those with at
// least one usable image.
PeIconGroups usableIconGroups(const ByteReader& in, const std::vector<ByteSpan>& groups,
                              const IconsById& icons);

}  // namespace pegrl32
