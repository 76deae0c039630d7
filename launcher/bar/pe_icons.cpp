#include "launcher/bar/pe_icons.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "launcher/bar/icon_resources.h"

namespace pegrl32 {
namespace {

constexpr std::uint32_t kRtIcon = 3;
constexpr std::uint32_t kRtGroupIcon = 14;
constexpr std::uint32_t kHighBit = 0x80000000u;
constexpr std::size_t kMaxSections = 96;  // the format's own limit
constexpr std::size_t kDirectoryBytes = 16;
constexpr std::size_t kDirEntryBytes = 8;
constexpr std::size_t kDataEntryBytes = 16;
constexpr std::size_t kGroupHeaderBytes = 6;
constexpr std::size_t kIcoEntryBytes = 16;

using Span = ByteSpan;
using Reader = ByteReader;

struct Section {
  std::uint32_t virtualAddress = 0;
  std::uint32_t rawSize = 0;
  std::uint32_t rawOffset = 0;
};

// One entry of a resource directory.
struct DirEntry {
  bool named = false;
  std::uint16_t id = 0;
  bool subdirectory = false;
  std::size_t target = 0;  // from the start of the resource tree
};

// The icon resources of a PE image: its groups in resource order and its
// single icons by id.
class IconResources {
 public:
  explicit IconResources(const Reader& in) : in_(in) { read(); }

  // The usable images of each group, in the group's order.
  PeIconGroups usableGroups() const { return usableIconGroups(in_, groups_, iconsById_); }

 private:
  void read() {
    const auto tree = resourceTree();
    if (!tree) return;
    tree_ = *tree;
    std::optional<std::size_t> icons, groups;
    for (const DirEntry& type : directory(0)) {
      if (type.named || !type.subdirectory) continue;
      if (type.id == kRtIcon && !icons) icons = type.target;
      if (type.id == kRtGroupIcon && !groups) groups = type.target;
    }
    if (!icons || !groups) return;
    for (const DirEntry& name : directory(*icons)) {
      if (name.named || iconsById_.count(name.id) != 0) continue;
      if (auto data = firstLanguage(name)) iconsById_[name.id] = *data;
    }
    for (const DirEntry& name : directory(*groups)) {
      if (auto data = firstLanguage(name)) groups_.push_back(*data);
    }
  }

  // Where the resource tree lies in the input, up to the end of its
  // section's raw data (or of the input).
  std::optional<Span> resourceTree() {
    if (!in_.holds(0, 0x40) || in_.at(0)[0] != 'M' || in_.at(0)[1] != 'Z') return std::nullopt;
    const auto peOffset = in_.u32(0x3C);
    if (!peOffset || !in_.holds(*peOffset, 24)) return std::nullopt;
    const std::uint8_t* sig = in_.at(*peOffset);
    if (sig[0] != 'P' || sig[1] != 'E' || sig[2] != 0 || sig[3] != 0) return std::nullopt;
    const std::size_t coff = *peOffset + 4;
    const std::size_t sectionCount = in_.u16(coff + 2).value_or(0);
    const std::size_t optionalBytes = in_.u16(coff + 16).value_or(0);
    const std::size_t optional = coff + 20;
    if (!in_.holds(optional, optionalBytes) || sectionCount > kMaxSections) return std::nullopt;
    const auto magic = in_.u16(optional);
    std::size_t countAt = 0;
    if (magic == 0x10b) {
      countAt = 92;
    } else if (magic == 0x20b) {
      countAt = 108;
    } else {
      return std::nullopt;
    }
    const std::size_t resourceEntry = countAt + 4 + 2 * 8;  // data directory 2
    if (optionalBytes < resourceEntry + 8) return std::nullopt;
    if (in_.u32(optional + countAt).value_or(0) <= 2) return std::nullopt;
    const auto rva = in_.u32(optional + resourceEntry);
    if (!rva || *rva == 0) return std::nullopt;
    const std::size_t table = optional + optionalBytes;
    if (!in_.holds(table, sectionCount * 40)) return std::nullopt;
    for (std::size_t i = 0; i < sectionCount; ++i) {
      const std::size_t s = table + i * 40;
      sections_.push_back({*in_.u32(s + 12), *in_.u32(s + 16), *in_.u32(s + 20)});
    }
    return mapRva(*rva);
  }

  // The input's bytes from virtual address rva to the end of the raw data
  // of the section holding it; nullopt when no section's raw data holds it.
  std::optional<Span> mapRva(std::uint32_t rva) const {
    for (const Section& s : sections_) {
      if (rva < s.virtualAddress || rva - s.virtualAddress >= s.rawSize) continue;
      const std::size_t offset = std::size_t{s.rawOffset} + (rva - s.virtualAddress);
      if (offset >= in_.size()) return std::nullopt;
      const std::size_t inSection = s.rawSize - (rva - s.virtualAddress);
      return Span{offset, std::min(inSection, in_.size() - offset)};
    }
    return std::nullopt;
  }

  // The entries of the directory at offset in the tree, at most most,
  // ending early at the tree's end.
  std::vector<DirEntry> directory(std::size_t offset,
                                  std::size_t most = kMaxPeResourceEntries) const {
    std::vector<DirEntry> entries;
    if (!inTree(offset, kDirectoryBytes)) return entries;
    const std::size_t at = tree_.offset + offset;
    const std::size_t count =
        std::min<std::size_t>(std::size_t{*in_.u16(at + 12)} + *in_.u16(at + 14), most);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t e = offset + kDirectoryBytes + i * kDirEntryBytes;
      if (!inTree(e, kDirEntryBytes)) break;
      const std::uint32_t name = *in_.u32(tree_.offset + e);
      const std::uint32_t target = *in_.u32(tree_.offset + e + 4);
      entries.push_back({(name & kHighBit) != 0, static_cast<std::uint16_t>(name & 0xFFFF),
                         (target & kHighBit) != 0, target & ~kHighBit});
    }
    return entries;
  }

  // The data of the first language of a name entry, checked to lie in the
  // input and to be no larger than an image may be.
  std::optional<Span> firstLanguage(const DirEntry& name) const {
    if (!name.subdirectory) return std::nullopt;
    const std::vector<DirEntry> languages = directory(name.target, 1);
    if (languages.empty() || languages.front().subdirectory) return std::nullopt;
    const std::size_t entry = languages.front().target;
    if (!inTree(entry, kDataEntryBytes)) return std::nullopt;
    const std::uint32_t rva = *in_.u32(tree_.offset + entry);
    const std::uint32_t size = *in_.u32(tree_.offset + entry + 4);
    if (size == 0 || size > kMaxPeIconBytes) return std::nullopt;
    const auto data = mapRva(rva);
    if (!data || data->size < size) return std::nullopt;
    return Span{data->offset, size};
  }

  bool inTree(std::size_t offset, std::size_t length) const {
    return offset <= tree_.size && length <= tree_.size - offset;
  }

  const Reader& in_;
  std::vector<Section> sections_;
  Span tree_;
  IconsById iconsById_;
  std::vector<Span> groups_;
};

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

}  // namespace

PeIconGroups peIconGroups(const std::uint8_t* data, std::size_t size) {
  const Reader in(data, size);
  return IconResources(in).usableGroups();
}

int peIconCount(const std::uint8_t* data, std::size_t size) {
  return static_cast<int>(peIconGroups(data, size).size());
}

std::vector<std::uint8_t> peIconGroupAsIco(const std::uint8_t* data, std::size_t size, int index) {
  std::vector<std::uint8_t> ico;
  peIconGroupAsIco(data, peIconGroups(data, size), index, ico);
  return ico;
}

bool peIconGroupAsIco(const std::uint8_t* data, const PeIconGroups& groups, int index,
                      std::vector<std::uint8_t>& out) {
  out.clear();
  if (index < 0 || static_cast<std::size_t>(index) >= groups.size()) return false;
  const auto& images = groups[static_cast<std::size_t>(index)];
  std::size_t total = kGroupHeaderBytes + images.size() * kIcoEntryBytes;
  for (const auto& image : images) total += image.size;
  out.reserve(total);
  put16(out, 0);
  put16(out, 1);
  put16(out, static_cast<std::uint32_t>(images.size()));
  // Sizes are capped, so the offsets fit 32 bits.
  std::size_t offset = kGroupHeaderBytes + images.size() * kIcoEntryBytes;
  for (const auto& image : images) {
    // Width, height, colour count, reserved, planes and bit count as the
    // group states them; then the image's real size and its offset.
    out.insert(out.end(), data + image.entry, data + image.entry + 8);
    put32(out, static_cast<std::uint32_t>(image.size));
    put32(out, static_cast<std::uint32_t>(offset));
    offset += image.size;
  }
  for (const auto& image : images) {
    out.insert(out.end(), data + image.offset, data + image.offset + image.size);
  }
  return true;
}

int peIconsFuzzOne(const std::uint8_t* data, std::size_t size) {
  const int count = peIconCount(data, size);
  for (int i = 0; i < std::min(count, 8); ++i) {
    if (peIconGroupAsIco(data, size, i).size() < kGroupHeaderBytes + kIcoEntryBytes) std::abort();
  }
  if (!peIconGroupAsIco(data, size, count).empty()) std::abort();
  return count;
}

}  // namespace pegrl32
