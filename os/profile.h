#pragma once
// Profile (INI) files, in place of the Win32 private-profile functions.
// Section and key names match without regard to case. File order, comments
// and hand edits are kept. Every write re-reads the file under a short lock,
// changes it and replaces it atomically (temporary file, flush, rename), so
// two processes that write different keys lose neither; its error is
// returned, never hidden. A key written with the value it already holds
// leaves the file alone. Every read sees the file as it is on disk now.
// Values keep every byte but CR, LF and NUL (those are dropped on write).
// A bare file name ("SITLOG.INI") lives in the Windows directory (paths.h),
// as with the Win32 profile functions; a name with a folder part is taken
// against the current folder. Lines starting with ";" or "#" are comments.
// A read of a file that cannot be read gives the default, as for a missing
// one; a write never replaces a file it could not read, nor one its user
// made read-only (`kErrAccessDenied` (5), also for root).
// REQUIRES: safe to call from several threads and processes at once.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "os/file_layer.h"
#include "os/profile_batch.h"

namespace os {

// Returned by the writes for a name that cannot stand in the file: an empty
// or blank file, section or key name, a section name with "]", a key name
// with "=" or starting with "[", ";" or "#", or a section line of
// WriteProfileSection starting with "[". (The Windows "invalid parameter".)
inline constexpr OsError kErrInvalidProfileName = 87;

// The value of `key` in `section`, or `def` when the file, the section or
// the key is missing. Blanks around the value are not part of it.
std::string ReadProfileString(const std::string& file, std::string_view section,
                              std::string_view key, std::string_view def);

// The values of several keys of one section, each as ReadProfileString
// reads it (nullopt for a missing key), all from one look at the file.
std::vector<std::optional<std::string>> ReadProfileValues(const std::string& file,
                                                          std::string_view section,
                                                          const std::vector<std::string>& keys);

// Whether the file holds every key of `section` with exactly its value (as
// a write would store it), judged from a copy this process read or wrote
// that can be trusted without reading the file, as a write's own check
// judges it. False when there is no such copy or a name cannot stand in
// the file: the caller then writes as usual.
bool ProfileHoldsValues(const std::string& file, std::string_view section,
                        const std::vector<std::pair<std::string, std::string>>& entries);

// A short run of reads and writes of profile files on this thread that
// belong together, such as the entries of a window read and written as it
// opens, answered from one look at each file: the run's first read of a
// file looks at it as any read does, later reads take that copy without
// looking again, and a write of the file (through these functions, by any
// thread of this process) makes the next read look again. A write the copy
// already holds is judged from it when a write's own check would have
// trusted it. So the run sees each file as it stood at its first look, as
// if the run had taken no time (a file's name, too, names in the run the
// file it named at its first read); what another process writes meanwhile
// is seen by the first read after it. Runs on other threads are not affected.
// A run inside another is part of it.
// REQUIRES: lives only for a few calls that wait for nothing (no user input,
// no other thread).
class ProfileLook {
 public:
  ProfileLook();
  ~ProfileLook();
  ProfileLook(const ProfileLook&) = delete;
  ProfileLook& operator=(const ProfileLook&) = delete;

 private:
  bool outermost_;
};

// Writes (adds or replaces) one key; creates the file and section as needed.
OsError WriteProfileString(const std::string& file, std::string_view section, std::string_view key,
                           std::string_view value);

// Removes one key / a whole section. Removing what is not there succeeds.
OsError DeleteProfileKey(const std::string& file, std::string_view section, std::string_view key);
OsError DeleteProfileSection(const std::string& file, std::string_view section);

// Section names in file order, as written in the file.
std::vector<std::string> ProfileSectionNames(const std::string& file);
// Key names of a section in file order, as written in the file.
std::vector<std::string> ProfileKeyNames(const std::string& file, std::string_view section);

// The lines of a section in file order, comments and blank lines left out,
// each as it stands but for blanks around it ("key=value", or a line
// without "=").
std::vector<std::string> ReadProfileSection(const std::string& file, std::string_view section);
// Replaces the whole section by these lines (creating it at the end of the
// file when missing).
OsError WriteProfileSection(const std::string& file, std::string_view section,
                            const std::vector<std::string>& lines);

// Applies the edits in their order in one read-change-replace: either all
// of them land or the file stays as it was. A name that cannot stand in the
// file refuses the whole list with kErrInvalidProfileName, before anything
// is read.
OsError ApplyProfileEdits(const std::string& file, const std::vector<ProfileEdit>& edits);
// The same for the edits that `source` puts as it makes them, under the
// writer lock: a bad name, or a source that gives up, leaves the file as
// it was (kErrInvalidProfileName).
OsError ApplyProfileEdits(const std::string& file, const ProfileEditSource& source);

}  // namespace os
