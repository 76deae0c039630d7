#include "launcher/bar/icon_resources.h"

#include <algorithm>

namespace pegrl32 {
namespace {

constexpr std::size_t kGroupHeaderBytes = 6;
constexpr std::size_t kGroupEntryBytes = 14;

// An image is a device-independent bitmap (its height counts the mask
// too) or a PNG; either declares its size, which must be within the cap
// so that the decoder never allocates for a hostile one.
bool sideWithinCap(const ByteReader& in, const ByteSpan& image) {
  static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const std::size_t at = image.offset;
  if (image.size >= 24 && std::equal(kPng, kPng + 8, in.at(at))) {
    const std::uint32_t w = in.bigEndian32(at + 16);
    const std::uint32_t h = in.bigEndian32(at + 20);
    return w > 0 && h > 0 && w <= kMaxPeIconSide && h <= kMaxPeIconSide;
  }
  if (image.size < 40 || *in.u32(at) < 40) return false;
  const auto w = static_cast<std::int32_t>(*in.u32(at + 4));
  const auto h = static_cast<std::int32_t>(*in.u32(at + 8));
  const std::int64_t height = h < 0 ? -std::int64_t{h} : h;
  return w > 0 && static_cast<std::uint32_t>(w) <= kMaxPeIconSide && height > 0 &&
         height <= 2 * std::int64_t{kMaxPeIconSide};
}

}  // namespace

std::vector<PeIconImage> iconGroupImages(const ByteReader& in, const ByteSpan& group,
                                         const IconsById& icons) {
  std::vector<PeIconImage> images;
  if (group.size < kGroupHeaderBytes || in.u16(group.offset + 2) != 1) return images;
  const std::size_t count = std::min<std::size_t>(
      {*in.u16(group.offset + 4), (group.size - kGroupHeaderBytes) / kGroupEntryBytes,
       kMaxPeGroupImages});
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = group.offset + kGroupHeaderBytes + i * kGroupEntryBytes;
    const auto icon = icons.find(*in.u16(entry + 12));
    if (icon == icons.end() || !sideWithinCap(in, icon->second)) continue;
    // One image named many times must not blow the rebuilt file up.
    if (icon->second.size > kMaxPeIcoBytes - bytes) break;
    bytes += icon->second.size;
    images.push_back({entry, icon->second.offset, icon->second.size});
  }
  return images;
}

PeIconGroups usableIconGroups(const ByteReader& in, const std::vector<ByteSpan>& groups,
                              const IconsById& icons) {
  PeIconGroups usable;
  for (const ByteSpan& g : groups) {
    std::vector<PeIconImage> images = iconGroupImages(in, g, icons);
    if (!images.empty()) usable.push_back(std::move(images));
  }
  return usable;
}

}  // namespace pegrl32
