#pragma once
// Text and number conversions, the collating comparison, and the OEM/ANSI
// conversions of records.

#include <cstdint>
#include <string>
#include <string_view>

namespace di {

struct FileBlock;

// Decimal text to integer: leading blanks skipped, an optional sign, then
// digits up to the first non-digit. Saturates at the type's limits instead
// of overflowing; no digits give 0.
std::int64_t DecimalToInt64(std::string_view text);
std::int32_t DecimalToInt32(std::string_view text);

std::string Int64ToDecimal(std::int64_t value);
std::string UInt64ToDecimal(std::uint64_t value);

// Compares through the collating table, the shorter text as if padded with
// blanks. Returns <0, 0 or >0.
int CompareCollated(std::string_view a, std::string_view b);

// On this platform OEM and ANSI are both UTF-8, so these convert nothing.
// They are called where a driver stores or reads a record of a file with
// AttrOem, so that the places stay visible.
void ConvertRecordOemToAnsi(const FileBlock& file, char* record);
void ConvertRecordAnsiToOem(const FileBlock& file, char* record);

}  // namespace di
