#include "app/rules/referential_integrity.h"

#include <algorithm>
#include <string_view>

#include "app/data/files.h"
#include "app/data/globals.h"
#include "app/standard/file_open_check.h"
#include "app/standard/kept_error.h"
#include "app/standard/standard_warning.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "os/chartable.h"
#include "platform/records/bind.h"
#include "platform/records/statements.h"
#include "platform/records/transaction_frame.h"
#include "platform/runtime/text.h"

namespace sitlog {
namespace {

using CategoryName = runtime::Text<30>;

constexpr std::string_view kDelete = "Delete";
constexpr std::string_view kUpdate = "Update";
constexpr std::string_view kCategoriesLabel = "Categories";
// Warning 15's text when the PUT found the record changed by another
// station (the warning then reads "This record was changed by another
// station.").
constexpr std::string_view kChangedElsewhere = "Record Changed by Another Station";

bool Failed() { return di::ErrorCode() != 0; }

// The failure of a delete: the error kept, the frame rolled back, then the
// box.
int DeleteFailed(std::string_view label) {
  SaveErrorState();
  StandardWarning(Warning::kDeleteOperationError, label);
  return 1;
}

int UpdateFailed(std::string_view label) {
  SaveErrorState();
  if (ThisThreadKeptError().SaveErrorCode == di::ErrRecordChangedByAnotherStation) {
    StandardWarning(Warning::kUpdateOperationError, kChangedElsewhere);
  } else {
    StandardWarning(Warning::kUpdateOperationError, label);
  }
  return 1;
}

int FrameFailed(std::string_view action, std::string_view label) {
  SaveErrorState();
  StandardWarning(Warning::kTransactionFramingError, action, label);
  return 1;
}

// Whether a child's category field names the category `name`: equal under
// the fold of the no-case keys that find the children, blank-padded.
bool SameCategory(const CategoryName& field, const CategoryName& name) {
  return os::Lower(field.view()) == os::Lower(name.view());
}

// One kind of child record: its file, the key that finds it by category,
// its category field and the key field after it.
struct ChildFile {
  const GlobalFile& file;
  records::KeyRef key;
  CategoryName& (*category)();
  std::span<char> (*next_key_field)();
};

ChildFile Snippets() {
  return {CatHTML(), HTM_KeyCategoryHTML(), []() -> CategoryName& { return HTM().Category; },
          [] { return HTM().TypeOfHTML.bytes(); }};
}

ChildFile Locations() {
  return {SITLOG(), URL_K_Category(), []() -> CategoryName& { return URL().Category; },
          [] { return URL().Description.bytes(); }};
}

// Deletes every child of `name`, or (with `rename`) gives each the name
// now in CAT:Category. The key ignores case, so every child of the
// category sits in one run of entries from its lowest value on.
int Cascade(const ChildFile& child, const CategoryName name, bool rename) {
  const std::string& label = child.file.label();
  records::ClearRecord(child.file);
  child.category() = name;
  SetLowestValue(child.next_key_field());
  records::FileSetKeyValue(child.key);
  for (;;) {
    records::FileNext(child.file);
    if (di::ErrorCode() == di::ErrRecordNotAvailable) return 0;
    if (Failed()) {
      SaveErrorState();
      StandardWarning(Warning::kRecordRetrievalError, label);
      return 1;
    }
    if (!SameCategory(child.category(), name)) return 0;
    if (rename) {
      child.category() = CAT().Category;
      records::FilePut(child.file);
      if (Failed()) return UpdateFailed(label);
    } else {
      records::FileDelete(child.file);
      if (Failed()) return DeleteFailed(label);
    }
  }
}

// Deletes the current record of `file` by its record position, which
// names exactly the record the user chose (record numbers are never
// reused) and exists also for a record that has no entry in an optional
// key.
int DeleteCurrentRecord(const GlobalFile& file) {
  const std::string& label = file.label();
  const records::Position position = records::FileGetPosition(file);
  if (Failed()) return DeleteFailed(label);
  if (records::Logout(kTransactionTimeout, file) != 0) return FrameFailed(kDelete, label);
  records::FileReget(file, position);
  if (Failed()) return DeleteFailed(label);
  records::FileDelete(file);
  if (Failed()) return DeleteFailed(label);
  if (records::Commit() != 0) return DeleteFailed(label);
  return 0;
}

int UpdateCurrentRecord(const GlobalFile& file) {
  const std::string& label = file.label();
  if (records::Logout(kTransactionTimeout, file) != 0) return FrameFailed(kUpdate, label);
  records::FilePut(file);
  if (Failed()) return UpdateFailed(label);
  if (records::Commit() != 0) return UpdateFailed(label);
  return 0;
}

}  // namespace

void SetLowestValue(std::span<char> field) { std::fill(field.begin(), field.end(), '\0'); }

void SaveErrorState() {
  KeepCurrentError();
  records::Rollback();
}

void SaveCategoryKey() { SavedCategory() = CAT().Category; }

int RIDeleteLocation() { return DeleteCurrentRecord(SITLOG()); }
int RIUpdateLocation() { return UpdateCurrentRecord(SITLOG()); }
int RIDeleteCatHTML() { return DeleteCurrentRecord(CatHTML()); }
int RIUpdateCatHTML() { return UpdateCurrentRecord(CatHTML()); }

int DeleteCategoryHTML() { return Cascade(Snippets(), CAT().Category, false); }
int DeleteCategoryLocations() { return Cascade(Locations(), CAT().Category, false); }
int UpdateCategoryHTML() { return Cascade(Snippets(), SavedCategory(), true); }
int UpdateCategoryLocations() { return Cascade(Locations(), SavedCategory(), true); }

void ReleaseCategoryFiles() {
  CloseFileForProcedure(CatHTML());
  CloseFileForProcedure(SITLOG());
}

namespace {

// The category procedures' children files, opened use-counted for the
// call and released (closed only when no other user of the thread is
// left) when it answers, after any box.
class CascadeFiles {
 public:
  CascadeFiles() {
    OpenFileForProcedure(CatHTML(), scope_);
    OpenFileForProcedure(SITLOG(), scope_);
  }
  ~CascadeFiles() { ReleaseCategoryFiles(); }
  CascadeFiles(const CascadeFiles&) = delete;
  CascadeFiles& operator=(const CascadeFiles&) = delete;

 private:
  records::BindScope scope_;
};

}  // namespace

int RIDeleteCategory() {
  const records::Position position = records::FileGetPosition(Categories());
  if (Failed()) return DeleteFailed(kCategoriesLabel);
  const CascadeFiles children;
  if (records::Logout(kTransactionTimeout, Categories(), CatHTML(), SITLOG()) != 0) {
    return FrameFailed(kDelete, kCategoriesLabel);
  }
  records::FileReget(Categories(), position);
  if (Failed()) return DeleteFailed(kCategoriesLabel);
  if (DeleteCategoryHTML() != 0 || DeleteCategoryLocations() != 0) {
    records::Rollback();
    return 1;
  }
  records::FileDelete(Categories());
  if (Failed()) return DeleteFailed(kCategoriesLabel);
  if (records::Commit() != 0) return DeleteFailed(kCategoriesLabel);
  return 0;
}

int RIUpdateCategory() {
  const CascadeFiles children;
  if (records::Logout(kTransactionTimeout, Categories(), CatHTML(), SITLOG()) != 0) {
    return FrameFailed(kUpdate, kCategoriesLabel);
  }
  records::FilePut(Categories());
  if (Failed()) return UpdateFailed(kCategoriesLabel);
  // Byte for byte: a change of capitals alone is a rename too.
  const bool renamed = SavedCategory().view() != CAT().Category.view();
  if (renamed && UpdateCategoryHTML() != 0) {
    records::Rollback();
    HTM().Category = CAT().Category;
    return 1;
  }
  if (renamed && UpdateCategoryLocations() != 0) {
    records::Rollback();
    URL().Category = CAT().Category;
    return 1;
  }
  if (records::Commit() != 0) return UpdateFailed(kCategoriesLabel);
  return 0;
}

}  // namespace sitlog
