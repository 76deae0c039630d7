#pragma once
// The table definition stored with every table: the declaration (record
// length, fields, memos, keys) as a byte stream cut into 512-byte blocks,
// kept as definition records of the table. At OPEN the stored stream is
// compared with the declaration: a difference in structure refuses the
// open, differences in names, pictures and display details do not.
//
// Stream items: byte; word = 16 bits little-endian (only the low 16 bits
// are written; on comparison the stored word must equal the whole declared
// value); string = its bytes and a NUL, "" as two zero bytes, an absent text
// as a zero byte and a 1.
// REQUIRES: one thread at a time.

#include <cstdint>
#include <functional>
#include <vector>

#include "drivers/lgr/table_desc.h"

namespace lgr {

class LgrBTreeFile;

inline constexpr std::size_t kDefinitionBlockBytes = 512;

// The outcome of a comparison.
enum class LgrDefinitionMatch {
  kSame = 0,         // every item matches
  kNamesDiffer = 1,  // only names, labels, pictures or DECIMAL places differ
  kDifferent = 2,    // the structure differs: the table cannot be opened
};

// The definition stream of `table`'s declaration. A dynamic index is written
// with its declared component count (none), whatever its last build set,
// and DECIMAL sizes as digits x elements, as stored files have them.
std::vector<std::uint8_t> LgrDefinitionStream(const LgrTableDesc& table);

// The stream cut into blocks: every block but the last holds 512 bytes.
std::vector<std::vector<std::uint8_t>> LgrDefinitionBlocks(const LgrTableDesc& table);

// Fetches block n of a stored stream; an empty answer reads as 512 zeros.
using LgrDefinitionBlockSource = std::function<std::vector<std::uint8_t>(std::uint16_t block)>;

// Compares the stored stream that `source` yields with `table`'s
// declaration, item by item; stops at the first structural difference.
LgrDefinitionMatch LgrCompareDefinition(const LgrTableDesc& table,
                                        const LgrDefinitionBlockSource& source);

// Inserts the definition blocks of `table` as records of table
// `table_number` into `file` (the caller commits). Returns 0 or the tree's
// error. REQUIRES: write access; no definition block of the table exists.
int LgrWriteDefinition(LgrBTreeFile& file, std::uint32_t table_number, const LgrTableDesc& table);

// Reads the stored definition of table `table_number` from `file` and
// compares it with `table`'s declaration into *match. Returns 0 or the
// tree's error.
int LgrReadAndCompareDefinition(LgrBTreeFile& file, std::uint32_t table_number,
                                const LgrTableDesc& table, LgrDefinitionMatch* match);

}  // namespace lgr
