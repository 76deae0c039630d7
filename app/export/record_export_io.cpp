/*
 * Connects the export writer to the program's files. RecordLocationSource walks SITLOG through a
 * view and copies each record into an ExportLocation. RecordSnippets reads CatHTML by category and
 * kind and keeps what it read for the rest of the run. FileSinks opens each page as a text file
 * whose sink adds one record per line. Every step reads di::ErrorCode right after a call, so the
 * order of calls and checks matters.
 */
#include "app/export/record_export_io.h"

#include <cstring>

#include "app/data/files.h"
#include "app/data/views.h"
#include "app/export/protected_targets.h"
#include "app/standard/checked_open.h"
#include "app/standard/standard_warning.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "drivers/text/text_driver.h"
#include "platform/records/file_decl.h"
#include "platform/records/statements.h"
#include "platform/windows/modal.h"

namespace sitlog {

// Locations.

RecordLocationSource::RecordLocationSource() : view_(ExportFileView()) {}
RecordLocationSource::~RecordLocationSource() = default;

// Each step runs only while the error code is still 0, so one failure shows kViewOpenError once;
// the byte figure is returned even then.
std::int64_t RecordLocationSource::Open() {
  records::FileSend(SITLOG(), "QUICKSCAN=on");  // the answer tells nothing needed here
  records::FileSet(SITLOG());
  if (di::ErrorCode() == 0) {
    view_.SetFilter("");
    if (di::ErrorCode() == 0) view_.Open(kExportOpenMode);
  }
  if (di::ErrorCode() != 0) StandardWarning(Warning::kViewOpenError);
  return static_cast<std::int64_t>(records::FileGetBytes(SITLOG()));
}

LocationSource::Read RecordLocationSource::Next(ExportLocation* out, std::int64_t* bytes) {
  view_.Next();
  const std::int32_t code = di::ErrorCode();
  // ErrRecordNotAvailable is the normal end of the view and shows no warning.
  if (code == di::ErrRecordNotAvailable) return Read::kEnd;
  if (code != 0) {
    StandardWarning(Warning::kRecordRetrievalError, "SITLOG");
    return Read::kError;
  }
  // The fields come from the record buffer that view_.Next just filled, so they must be copied
  // before any other read of SITLOG.
  const LocationRecord& r = URL();
  out->location = r.Location.str();
  out->description = r.Description.str();
  out->category = r.Category.str();
  out->rating = r.Rating.get();
  out->keyword = r.Keyword.str();
  out->site_info = MemoText(SITLOG());
  *bytes = static_cast<std::int64_t>(records::FileGetBytes(SITLOG()));
  return Read::kLocation;
}

// Runs after a failed Open as well: QUICKSCAN is always switched off, but the view is closed only
// if it opened.
void RecordLocationSource::Close() {
  records::FileSend(SITLOG(), "QUICKSCAN=off");
  if (view_.is_open()) view_.Close();
}

// Snippets.

std::string RecordSnippets::Get(std::string_view category, SnippetKind kind) {
  // The fetched text is stored even when Read answers "" for a missing snippet, so a category with
  // no snippet of a kind is looked up only once per run.
  auto key = std::make_pair(std::string(category), kind);
  if (const auto it = read_.find(key); it != read_.end()) return it->second;
  std::string text = Read(category, kind);
  read_.emplace(std::move(key), text);
  return text;
}

// Record and memo are blanked first so fields left from an earlier read don't become part of the
// key or the answer.
std::string RecordSnippets::Read(std::string_view category, SnippetKind kind) {
  records::ClearRecord(CatHTML());
  records::BlankMemo(CatHTML(), 0);
  HTM().Category = category;
  HTM().TypeOfHTML = SnippetKindName(kind);
  records::FileGetByKey(HTM_KeyCategoryHTML());
  if (di::ErrorCode() != 0) {
    // A missing snippet reads as blank.
    records::ClearRecord(CatHTML());
    // Blanked again so a failed lookup leaves no partial record behind for the next call.
    records::BlankMemo(CatHTML(), 0);
    return "";
  }
  return MemoText(CatHTML());
}

std::vector<Snippet> RecordSnippets::Scan(std::string_view category) {
  std::vector<Snippet> out;
  records::ClearRecord(CatHTML());
  records::BlankMemo(CatHTML(), 0);
  HTM().Category = category;
  records::FileSetKeyValue(HTM_KeyCategoryHTML());
  if (di::ErrorCode() != 0) return out;
  for (;;) {
    records::FileNext(CatHTML());
    if (di::ErrorCode() != 0) break;
    // The key ignores case; the scan keeps to the exact name.
    if (HTM().Category.clip() != runtime::Clip(category)) break;
    out.push_back({HTM().Category.str(), HTM().TypeOfHTML.str(), MemoText(CatHTML())});
  }
  return out;
}

// Pages.

namespace {

// One String field "Line" of kExportLineWidth; AttrCreate and a fixed name make the page file at
// `path`.
std::unique_ptr<records::FileDecl> PageDecl(const std::string& path) {
  auto decl = std::make_unique<records::FileDecl>("ExportPage", "", &text::TextDispatch,
                                                  di::AttrCreate, records::NameSource::Fixed(path));
  decl->declare().String("Line", kExportLineWidth);
  return decl;
}

class FileSink : public LineSink {
 public:
  FileSink(std::unique_ptr<records::FileDecl> decl, std::unique_ptr<records::FileInstance> file)
      : decl_(std::move(decl)), file_(std::move(file)) {}
  // Closes a page whose caller never called Close.
  ~FileSink() override {
    if (file_->is_open()) records::FileClose(*file_);
  }

  std::string Add(std::string_view line) override {
    if (line.size() > kExportLineWidth) return "Line too long";  // never cut
    char* record = file_->record();
    // The whole record is blank-filled before the copy, so bytes of the previous line never follow
    // a shorter one.
    std::memset(record, ' ', kExportLineWidth);
    std::memcpy(record, line.data(), line.size());
    // CLIP drops trailing blanks; a length of at least 1 keeps an empty
    // line a line.
    records::FileAdd(*file_, static_cast<std::intptr_t>(line.empty() ? 1 : line.size()));
    return di::ErrorCode() == 0 ? "" : di::ErrorMessage();
  }

  std::string Close() override {
    records::FileClose(*file_);
    return di::ErrorCode() == 0 ? "" : di::ErrorMessage();
  }

 private:
  // Declared before file_ so it is destroyed after it, keeping the declaration alive for as long
  // as the instance made from it.
  std::unique_ptr<records::FileDecl> decl_;
  std::unique_ptr<records::FileInstance> file_;
};

}  // namespace

std::unique_ptr<LineSink> FileSinks::Open(const std::string& path, std::string* error) {
  // Checked before CheckedOpen, so a program file is never opened for replacement.
  if (IsProgramFile(path)) {
    *error = "It is one of Siteloft's own files";
    ShowOpenError(path, *error);
    return nullptr;
  }
  std::unique_ptr<records::FileDecl> decl = PageDecl(path);
  std::unique_ptr<records::FileInstance> file = decl->NewInstance();
  *error = CheckedOpen(*file, path, kExportOpenMode, OpenIntent::kReplace);
  if (!error->empty()) return nullptr;
  // Turned on after the open so each FileAdd drops the blank padding.
  records::FileSend(*file, "CLIP=on");
  return std::make_unique<FileSink>(std::move(decl), std::move(file));
}

}  // namespace sitlog
