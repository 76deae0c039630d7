#pragma once
// A list of profile edits applied to a document in one pass. The result is
// exactly what the document's own edits (SetValue, DeleteKey,
// DeleteSection) give when called one by one in the list's order, but the
// file's lines are sorted into their sections once and every edit then
// works on its own section only, so a list that touches every section of
// a large file costs about one walk over the file rather than one walk per
// edit.
// REQUIRES: not thread-safe; names and values already valid, as for the
// document's edits.

#include <string>
#include <vector>

#include "os/profile_document.h"

namespace os {

// One change of a batch: set a key (add or replace), delete a key, or
// delete a whole section (key and value unused).
struct ProfileEdit {
  enum class Kind { kSetValue, kDeleteKey, kDeleteSection };
  Kind kind = Kind::kSetValue;
  std::string section;
  std::string key;
  std::string value;
};

void ApplyEditsToDocument(ProfileDocument* doc, const std::vector<ProfileEdit>& edits);

}  // namespace os
