#pragma once
// Windows-style error numbers, which the error texts of both programs use.
// The table from errno never yields a number that already means something
// else to the drivers (33 reads as "end of list", 80 as "unsupported"): the
// only such number it gives is the sharing violation 32, which the drivers
// post as 5.

#include <string_view>

namespace os {

inline constexpr int kErrFileNotFound = 2;
inline constexpr int kErrPathNotFound = 3;
inline constexpr int kErrTooManyOpenFiles = 4;
inline constexpr int kErrAccessDenied = 5;
inline constexpr int kErrNotEnoughMemory = 8;
inline constexpr int kErrGeneric = 31;  // "a device is not functioning": any other failure
inline constexpr int kErrSharingViolation = 32;
inline constexpr int kErrDiskFull = 112;
inline constexpr int kErrNotLocked = 158;
inline constexpr int kErrAlreadyExists = 183;
inline constexpr int kErrFilenameTooLong = 206;
// The name is a symbolic link whose target is missing: nothing opens there,
// and nothing can be made there either. Told by the file layer's creates,
// never by ErrorNumberFromErrno.
inline constexpr int kErrLinkToNothing = 1921;

// Maps an errno value to the numbers above. ENOENT gives 3 instead of 2 when
// `path` is given and a folder on it is missing.
int ErrorNumberFromErrno(int err, std::string_view path = {});

// Every number ErrorNumberFromErrno can yield, for the error-text tables.
inline constexpr int kAllErrorNumbers[] = {
    kErrFileNotFound,    kErrPathNotFound,  kErrTooManyOpenFiles, kErrAccessDenied,
    kErrNotEnoughMemory, kErrGeneric,       kErrSharingViolation, kErrDiskFull,
    kErrNotLocked,       kErrAlreadyExists, kErrFilenameTooLong};

}  // namespace os
