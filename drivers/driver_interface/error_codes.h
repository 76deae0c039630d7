#pragma once
// ErrorCode values with their fixed message texts, and the texts of the
// system's error numbers, kept under 300 + the number.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace di {

inline constexpr std::int32_t ErrFileNotFound = 2;
inline constexpr std::int32_t ErrPathNotFound = 3;
inline constexpr std::int32_t ErrTooManyOpenFiles = 4;
inline constexpr std::int32_t ErrAccessDenied = 5;
inline constexpr std::int32_t ErrMemoryCorrupted = 7;
inline constexpr std::int32_t ErrInsufficientMemory = 8;
inline constexpr std::int32_t ErrEntryNotFound = 30;
inline constexpr std::int32_t ErrFileIsAlreadyLocked = 32;
inline constexpr std::int32_t ErrRecordNotAvailable = 33;
inline constexpr std::int32_t ErrRecordNotFound = 35;
inline constexpr std::int32_t ErrInvalidDataFile = 36;
inline constexpr std::int32_t ErrFileNotOpen = 37;
inline constexpr std::int32_t ErrInvalidKeyFile = 38;
inline constexpr std::int32_t ErrCreatesDuplicateKey = 40;
inline constexpr std::int32_t ErrRecordIsAlreadyHeld = 43;
inline constexpr std::int32_t ErrInvalidFilename = 45;
inline constexpr std::int32_t ErrKeyFileMustBeRebuilt = 46;
inline constexpr std::int32_t ErrInvalidRecordDeclaration = 47;
inline constexpr std::int32_t ErrUnableToLogTransaction = 48;
inline constexpr std::int32_t ErrFileAlreadyOpen = 52;
inline constexpr std::int32_t ErrInvalidNativeFile = 53;
inline constexpr std::int32_t ErrNoCreateAttribute = 54;
inline constexpr std::int32_t ErrFileMustBeShared = 55;
inline constexpr std::int32_t ErrLogoutAlreadyActive = 56;
inline constexpr std::int32_t ErrInvalidMemoFile = 57;
inline constexpr std::int32_t ErrExclusiveAccessRequired = 63;
inline constexpr std::int32_t ErrSharingViolation = 64;
inline constexpr std::int32_t ErrUnableToRollbackTransaction = 65;
inline constexpr std::int32_t ErrMemoFileMissing = 73;
inline constexpr std::int32_t ErrInvalidFieldTypeDescriptor = 75;
inline constexpr std::int32_t ErrInvalidIndexString = 76;
inline constexpr std::int32_t ErrUnableToAccessIndex = 77;
inline constexpr std::int32_t ErrInvalidNumberOfParameters = 78;
inline constexpr std::int32_t ErrUnsupportedDataTypeInFile = 79;
inline constexpr std::int32_t ErrUnsupportedFileDriverFunction = 80;
inline constexpr std::int32_t ErrUnknownErrorPosted = 81;
inline constexpr std::int32_t ErrInvalidKeyLength = 88;
inline constexpr std::int32_t ErrRecordChangedByAnotherStation = 89;
// A driver's own error: its code text and message are the driver's
// (SetDriverError), not a text of this table.
inline constexpr std::int32_t ErrDriverOwnError = 90;
// Posted by the record-access layer, never by a driver: outside the drivers'
// codes and the 300 + n texts of the system's error numbers.
inline constexpr std::int32_t ErrInvalidFilterExpression = 800;

// Texts of system error numbers n live under this base + n.
inline constexpr std::int32_t kSystemErrorBase = 300;

// The longest message kept, in bytes (the message field holds 80 with its
// terminating NUL).
inline constexpr std::size_t kMaxErrorMessage = 79;

// The fixed text of `code`, exact (blanks included); nullopt for a code
// without a text of its own. Covers the record-access codes and 300 + every
// number the system error table yields.
std::optional<std::string_view> ErrorText(std::int32_t code);

// The message posting `code` gives: its text, or for a code without one the
// text of 81, " : " and the code in decimal; leading blanks skipped, cut to
// kMaxErrorMessage bytes, never inside a UTF-8 sequence.
std::string ErrorMessageFor(std::int32_t code);

// `text` with leading blanks skipped and cut to kMaxErrorMessage bytes,
// never inside a UTF-8 sequence.
std::string FitErrorMessage(std::string_view text);

}  // namespace di
