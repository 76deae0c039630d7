#include "launcher/bar/ne_icons.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "launcher/bar/icon_resources.h"

namespace pegrl32 {
namespace {

constexpr std::uint16_t kRtIcon = 0x8003;  // integer type ids carry the high bit
constexpr std::uint16_t kRtGroupIcon = 0x800E;
constexpr std::uint16_t kIntegerId = 0x8000;
constexpr std::size_t kNeHeaderBytes = 0x40;
constexpr std::size_t kTypeInfoBytes = 8;
constexpr std::size_t kNameInfoBytes = 12;
// Resource offsets are in units of 2^shift bytes; real files use 4 to 9.
constexpr std::uint16_t kMaxAlignShift = 16;

// The resource table of an NE image: the alignment shift and the type
// records, read in order until the end mark, the table's end or a cap.
class NeResources {
 public:
  explicit NeResources(const ByteReader& in) : in_(in) { read(); }

  PeIconGroups usableGroups() const { return usableIconGroups(in_, groups_, iconsById_); }

 private:
  void read() {
    if (!in_.holds(0, 0x40) || in_.at(0)[0] != 'M' || in_.at(0)[1] != 'Z') return;
    const std::size_t ne = in_.u32(0x3C).value_or(0);
    if (ne < 0x40 || !in_.holds(ne, kNeHeaderBytes)) return;
    if (in_.at(ne)[0] != 'N' || in_.at(ne)[1] != 'E') return;
    const std::size_t table = ne + *in_.u16(ne + 0x24);
    // The resident-name table follows the resource table; an image whose
    // two offsets are equal has no resources.
    const std::size_t names = ne + *in_.u16(ne + 0x26);
    if (names <= table) return;
    const std::size_t end = std::min(names, in_.size());
    const auto shift = in_.u16(table);
    if (!shift || *shift > kMaxAlignShift) return;
    std::size_t at = table + 2;
    std::size_t entries = 0;
    while (at + kTypeInfoBytes <= end) {
      const std::uint16_t type = *in_.u16(at);
      if (type == 0) break;
      const std::size_t count = *in_.u16(at + 2);
      at += kTypeInfoBytes;
      if (count > kMaxPeResourceEntries - entries) return;
      entries += count;
      if (count * kNameInfoBytes > end - std::min(at, end)) return;  // cut table
      for (std::size_t i = 0; i < count; ++i) {
        nameInfo(type, at + i * kNameInfoBytes, *shift);
      }
      at += count * kNameInfoBytes;
    }
  }

  // One resource of type: icons are kept by integer id (the first of an
  // id wins), groups in their order.
  void nameInfo(std::uint16_t type, std::size_t at, std::uint16_t shift) {
    if (type != kRtIcon && type != kRtGroupIcon) return;
    const std::size_t offset = std::size_t{*in_.u16(at)} << shift;
    const std::size_t length = std::size_t{*in_.u16(at + 2)} << shift;
    const std::uint16_t id = *in_.u16(at + 6);
    if (length == 0 || length > kMaxPeIconBytes || offset == 0) return;
    if (!in_.holds(offset, 0)) return;
    // The length counts whole units; the last unit of a file may be cut.
    const ByteSpan data{offset, std::min(length, in_.size() - offset)};
    if (type == kRtGroupIcon) {
      groups_.push_back(data);
    } else if ((id & kIntegerId) != 0) {
      iconsById_.emplace(static_cast<std::uint16_t>(id & ~kIntegerId), data);
    }
  }

  const ByteReader& in_;
  IconsById iconsById_;
  std::vector<ByteSpan> groups_;
};

}  // namespace

PeIconGroups neIconGroups(const std::uint8_t* data, std::size_t size) {
  const ByteReader in(data, size);
  return NeResources(in).usableGroups();
}

int neIconsFuzzOne(const std::uint8_t* data, std::size_t size) {
  const PeIconGroups groups = neIconGroups(data, size);
  const int count = static_cast<int>(groups.size());
  std::vector<std::uint8_t> ico;
  for (int i = 0; i < std::min(count, 8); ++i) {
    if (!peIconGroupAsIco(data, groups, i, ico) || ico.size() < 22) std::abort();
  }
  if (peIconGroupAsIco(data, groups, count, ico)) std::abort();
  return count;
}

}  // namespace pegrl32
