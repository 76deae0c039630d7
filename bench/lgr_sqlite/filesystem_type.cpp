/*
 * Finds which filesystem a folder lies on. statfs gives the folder's magic number, which is cut to
 * 32 bits and looked up in a table of known names. FilesystemType formats the name with the hex
 * number, and IsMemoryFilesystem checks the same number against tmpfs and ramfs.
 */
#include "bench/lgr_sqlite/filesystem_type.h"

#include <sys/vfs.h>

#include <cstdint>
#include <cstdio>

namespace bench {
namespace {

constexpr std::uint64_t kTmpfs = 0x01021994;
constexpr std::uint64_t kRamfs = 0x858458f6;

struct KnownType {
  std::uint64_t magic;
  const char* name;
};

constexpr KnownType kTypes[] = {
    {0xEF53, "ext4/ext3/ext2"},
    {kTmpfs, "tmpfs"},
    {kRamfs, "ramfs"},
    {0x9123683E, "btrfs"},
    {0x58465342, "xfs"},
    {0x794C7630, "overlayfs"},
    {0x6969, "nfs"},
    {0x2FC12FC1, "zfs"},
    {0xF2F52010, "f2fs"},
    {0x65735546, "fuse"},
    {0x4D44, "vfat"},
    {0x5346544E, "ntfs"},
    {0x01021997, "9p"},
    {0xFF534D42, "cifs"},
    {0x73717368, "squashfs"},
};

bool Magic(const std::string& folder, std::uint64_t* magic) {
  struct statfs info {};
  if (statfs(folder.c_str(), &info) != 0) return false;
  *magic = static_cast<std::uint64_t>(info.f_type) & 0xFFFFFFFFu;
  return true;
}

}  // namespace

std::string FilesystemType(const std::string& folder) {
  std::uint64_t magic = 0;
  // Only a failed statfs gives a bare "unknown". A number missing from the table still prints, as
  // "unknown (0x…)".
  if (!Magic(folder, &magic)) return "unknown";
  const char* name = "unknown";
  for (const KnownType& t : kTypes) {
    if (t.magic == magic) name = t.name;
  }
  char text[80];
  std::snprintf(text, sizeof text, "%s (0x%llx)", name, static_cast<unsigned long long>(magic));
  return text;
}

// Also answers false when statfs fails.
bool IsMemoryFilesystem(const std::string& folder) {
  std::uint64_t magic = 0;
  return Magic(folder, &magic) && (magic == kTmpfs || magic == kRamfs);
}

}  // namespace bench
