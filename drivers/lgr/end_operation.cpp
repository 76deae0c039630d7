/*
 * Ends an operation by committing the table's B-tree file and ending its write access. In STREAM
 * mode the end waits for enough changed pages, then goes through `LgrFlushTable`, which does
 * nothing while the file is in a transaction.
 */
#include "drivers/lgr/end_operation.h"

#include "drivers/driver_interface/operation_rules.h"
#include "drivers/lgr/access.h"
#include "drivers/lgr/btree_file.h"
#include "drivers/lgr/transaction_set.h"

namespace lgr {

int LgrFlushTable(LgrTableDesc& table) {
  if (!(table.table_flags & kTableAttached) || table.btree_file == nullptr) return 0;
  LgrBTreeFile& file = *table.btree_file;
  if (LgrInTransaction(*table.engine, file)) return 0;
  return LgrEndWriteAccess(file);
}

int LgrEndOperation(LgrTableDesc& table) {
  if (!(table.table_flags & kTableAttached) || table.btree_file == nullptr) return 0;
  LgrBTreeFile& file = *table.btree_file;
  // For example, with 39 changed pages STREAM mode returns 0 and commits nothing.
  if ((table.status_bits & di::StStream) && file.DirtyCount() < kStreamCommitPages) return 0;
  return LgrFlushTable(table);
}

}  // namespace lgr
