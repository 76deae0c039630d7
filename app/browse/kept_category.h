#pragma once
// The category record buffer as a window left it, put back after a call
// that reads other category records into it. The location form reads the
// location's category into CAT: and leaves the category file positioned
// there; a window that lists or edits one category must get its own
// category back afterwards, or it would go on with the location's.
//
//   KeptCategory kept;            // before the call
//   CallProcedure(request, form);
//   kept.Restore();               // CAT: and the current record as before
//
// REQUIRES: made and restored on one procedure thread holding the run
// baton, with Categories open on that thread.

#include <string>

#include "platform/records/statements.h"

namespace sitlog {

// The bytes of the category record buffer and of its memo.
struct CategoryImage {
  std::string record;
  std::string memo;

  // This thread's CAT: and CAT:Description as they stand.
  static CategoryImage OfBuffer();
  bool operator==(const CategoryImage&) const = default;
};

class KeptCategory {
 public:
  // Takes the record buffer, the description memo and the position of the
  // file's current record (none when the file has no current record).
  KeptCategory();

  // Makes the kept record the file's current record again, read under
  // WATCH so that a later PUT notices a change made from now on, and puts
  // the kept buffer and memo back, so that what the window was editing
  // survives. Answers whether the stored record, read again, still equals
  // `as_read` (true without `as_read` or without a kept position); false
  // also when it is gone. Leaves no error behind.
  bool Restore(const CategoryImage* as_read = nullptr) const;

 private:
  CategoryImage kept_;
  records::Position position_;
};

}  // namespace sitlog
