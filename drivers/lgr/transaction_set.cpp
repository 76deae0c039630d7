#include "drivers/lgr/transaction_set.h"

#include <algorithm>

#include "drivers/lgr/access.h"
#include "drivers/lgr/commit.h"

namespace lgr {

bool LgrInTransaction(LgrEngine& engine, const LgrBTreeFile& file) {
  const std::vector<LgrBTreeFile*>& files = engine.transactions().files;
  return std::find(files.begin(), files.end(), &file) != files.end();
}

int LgrJoinTransaction(LgrEngine& engine, LgrBTreeFile& file) {
  if (!LgrInTransaction(engine, file)) {
    std::vector<LgrBTreeFile*>& files = engine.transactions().files;
    files.insert(files.begin(), &file);  // newest first
  }
  return LgrBeginWriteAccess(file);
}

int LgrCommitTransaction(LgrEngine& engine) {
  std::vector<LgrBTreeFile*> files;
  files.swap(engine.transactions().files);
  int result = 0;
  // Oldest first: the order in which the files joined.
  for (auto it = files.rbegin(); it != files.rend(); ++it) {
    const int err = LgrCommit(**it);
    if (err != 0 && result == 0) result = err;
    const int end = LgrEndWriteAccess(**it);
    if (end != 0 && result == 0) result = end;
  }
  return result;
}

void LgrDiscardTransaction(LgrEngine& engine) {
  std::vector<LgrBTreeFile*> files;
  files.swap(engine.transactions().files);
  for (LgrBTreeFile* file : files) {
    LgrDiscardChanges(*file);
    LgrEndWriteAccess(*file);
  }
}

}  // namespace lgr
