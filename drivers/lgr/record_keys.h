#pragma once
// The keys of the record kinds that share one LGR tree. Table and record
// numbers are big-endian 4-byte values, so byte order is numeric order; key
// indexes (0..239) lie below the kind bytes, so within a table the key
// entries come first, then data, metadata, definition blocks and memo
// chunks, and every table comes before the table names and the transaction
// mark.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace lgr {

inline constexpr std::uint8_t kKindData = 0xF3;
inline constexpr std::uint8_t kKindMeta = 0xF6;
inline constexpr std::uint8_t kKindDefinition = 0xFA;
inline constexpr std::uint8_t kKindMemo = 0xFC;
inline constexpr std::uint8_t kKindTableName = 0xFE;
inline constexpr std::uint8_t kKindTransactionMark = 0xFF;
inline constexpr int kMaxKeyIndex = 239;

using LgrKey = std::vector<std::uint8_t>;

// 0xFE and the table name as given (the caller upper-cases it).
LgrKey LgrTableNameKey(std::string_view name);
// The single byte 0xFF.
LgrKey LgrTransactionMarkKey();
// Table, key index, encoded key value, and for a key with duplicates the
// record number.
LgrKey LgrKeyEntryKey(std::uint32_t table, std::uint8_t key_index,
                      std::span<const std::uint8_t> value, std::optional<std::uint32_t> record);
LgrKey LgrDataKey(std::uint32_t table, std::uint32_t record);
// `kind` is kKindData for the data's metadata or the key index.
LgrKey LgrMetaKey(std::uint32_t table, std::uint8_t kind);
// Definition block numbers are little-endian: they are only looked up exactly.
LgrKey LgrDefinitionKey(std::uint32_t table, std::uint16_t block);
// Memo chunk numbers are big-endian so that chunks sort in order.
LgrKey LgrMemoKey(std::uint32_t table, std::uint32_t record, std::uint8_t memo,
                  std::uint16_t chunk);

}  // namespace lgr
