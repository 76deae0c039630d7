/*
 * Builds the program's file declarations on first use and hands out each thread's record and memo
 * for them. Each accessor builds its declaration once in a function-local static, using a Make
 * function that lays out fields from a record field table and adds keys whose components are field
 * numbers, with negative numbers sorting that field descending. Nine of the ten global files get
 * names fixed at construction or read from a global when opened. The record accessors such as
 * URL() look up the calling thread's instance through ThisThreadFiles and lay the record struct
 * over its buffer. The memo helpers work on that instance's memo 0.
 */
#include "app/data/files.h"

#include <functional>

#include "drivers/driver_interface/check.h"
#include "drivers/lgr/lgr_dispatch.h"
#include "drivers/text/text_driver.h"
#include "os/chartable.h"

namespace sitlog {
namespace {

using di::KeyDup;
using di::KeyNoCase;
using di::KeyOpt;

// Each FileId gets its own function, so each one converts to the plain UseCounter pointer while
// still reaching that file's count through UseCount.
template <FileId Id>
std::int32_t& CounterOf() {
  return UseCount(Id);
}

// Being constexpr, the field numbers below are fixed at compile time; FieldNumberOf looks a name
// up in the record's field table.
constexpr int LocationField(std::string_view name) {
  return FieldNumberOf(kLocationRecordFields, name);
}
constexpr int OldLocationField(std::string_view name) {
  return FieldNumberOf(kOldLocationRecordFields, name);
}

// The six keys and the memo of a locations file (SITLOG, ImportLocations).
void DeclareLocations(di::FileDeclaration& d) {
  // The fields come from the shared table, so the record size and offsets match LocationRecord;
  // the keys below refer to these fields by number.
  DeclareFields(d, kLocationRecordFields, sizeof(LocationRecord));
  constexpr int location = LocationField("Location");
  constexpr int description = LocationField("Description");
  constexpr int category = LocationField("Category");
  constexpr int rating = LocationField("Rating");
  constexpr int keyword = LocationField("Keyword");
  // Key components are field numbers. KeyDup allows repeated values, KeyOpt leaves out records
  // whose key is blank, and KeyNoCase compares without letter case.
  d.Key("K_Location", {location}, KeyOpt | KeyNoCase);
  d.Key("K_Description", {description}, KeyDup | KeyOpt | KeyNoCase);
  // K_Category has no KeyOpt, so records with a blank category are still listed; records with
  // equal categories are ordered by description.
  d.Key("K_Category", {category, description}, KeyDup | KeyNoCase);
  d.Key("K_CategoryLocation", {category, location}, KeyDup | KeyOpt | KeyNoCase);
  // The negative rating lists the highest first; equal ratings are ordered by description, then by
  // location.
  d.Key("K_Rating", {-rating, description, location}, KeyDup | KeyNoCase);
  d.Key("K_Keyword", {keyword, description, location}, KeyDup | KeyNoCase);
  // The order of the keys above fixes the 0-based indices that URL_K_* and ILOC_K_* use in
  // files.h, so adding or moving a key shifts them.
  d.Memo("SiteInfo", 1000);
}

const GlobalFile* MakeSitlog() {
  // URL_L is a fixed name. "URL:SiteInfo" is the name the memo is bound under, kept apart from the
  // label that Memo gives it below.
  auto* f = new GlobalFile("SITLOG", "URL", &lgr::LgrDispatch, records::NameSource::Fixed("URL_L"),
                           "URL:SiteInfo", &CounterOf<FileId::kSITLOG>);
  DeclareLocations(f->declare());
  return f;
}

const GlobalFile* MakeCategories() {
  auto* f =
      new GlobalFile("Categories", "CAT", &lgr::LgrDispatch, records::NameSource::Fixed("URL_C"),
                     "CAT:Description", &CounterOf<FileId::kCategories>);
  di::FileDeclaration& d = f->declare();
  DeclareFields(d, kCategoryRecordFields, sizeof(CategoryRecord));
  d.Key("K_Category", {FieldNumberOf(kCategoryRecordFields, "Category")}, KeyOpt | KeyNoCase);
  d.Memo("Description", 1000);
  return f;
}

const GlobalFile* MakeCatHtml() {
  auto* f = new GlobalFile("CatHTML", "HTM", &lgr::LgrDispatch, records::NameSource::Fixed("URL_H"),
                           "HTM:HTMLtoAdd", &CounterOf<FileId::kCatHTML>);
  di::FileDeclaration& d = f->declare();
  DeclareFields(d, kCatHtmlRecordFields, sizeof(CatHtmlRecord));
  d.Key("KeyCategoryHTML",
        {FieldNumberOf(kCatHtmlRecordFields, "Category"),
         FieldNumberOf(kCatHtmlRecordFields, "TypeOfHTML")},
        KeyOpt | KeyNoCase | kKeyFlagUnused10);
  d.Memo("HTMLtoAdd", 1000);
  return f;
}

// There is no memo, so the bind name is empty and MemoOf must not be called on this file.
const GlobalFile* MakeHistory() {
  auto* f = new GlobalFile("History", "HIS", &lgr::LgrDispatch, records::NameSource::Fixed("URL_Y"),
                           "", &CounterOf<FileId::kHistoryFile>);
  di::FileDeclaration& d = f->declare();
  DeclareFields(d, kHistoryRecordFields, sizeof(HistoryRecord));
  // Each type newest first.
  d.Key("KeyType",
        {FieldNumberOf(kHistoryRecordFields, "Type"), -FieldNumberOf(kHistoryRecordFields, "Date"),
         -FieldNumberOf(kHistoryRecordFields, "Time"),
         FieldNumberOf(kHistoryRecordFields, "FieldContents")},
        KeyOpt | KeyNoCase);
  return f;
}

const GlobalFile* MakeImportLocations() {
  // Shared reads WorkFileName each time the file is opened, so this one declaration opens whatever
  // database that global names at that moment. Its fields and keys are the same as SITLOG's.
  auto* f = new GlobalFile("ImportLocations", "ILOC", &lgr::LgrDispatch,
                           records::NameSource::Shared([] { return Globals().WorkFileName; }),
                           "ILoc:SiteInfo", &CounterOf<FileId::kImportLocations>);
  DeclareLocations(f->declare());
  return f;
}

const GlobalFile* MakeOldSitlog() {
  auto* f =
      new GlobalFile("OldSITLOG", "OL", &lgr::LgrDispatch, records::NameSource::Fixed("SITLOG"),
                     "oL:SiteInfo", &CounterOf<FileId::kOldSITLOG>);
  di::FileDeclaration& d = f->declare();
  // Unlike SITLOG, this layout has no K_CategoryLocation, sorts ratings ascending and has a
  // 500-byte memo, so the OL_K_* indices stop at 4.
  DeclareFields(d, kOldLocationRecordFields, sizeof(OldLocationRecord));
  constexpr int location = OldLocationField("Location");
  d.Key("K_Location", {location}, KeyOpt | KeyNoCase);
  d.Key("K_Description", {OldLocationField("Description")}, KeyDup | KeyOpt | KeyNoCase);
  d.Key("K_Category", {OldLocationField("Category"), location}, KeyDup | KeyNoCase);
  d.Key("K_Rating", {OldLocationField("Rating"), location}, KeyDup | KeyNoCase);
  d.Key("K_Keyword", {OldLocationField("Keyword"), location}, KeyDup | KeyNoCase);
  d.Memo("SiteInfo", 500);
  return f;
}

const GlobalFile* MakeOldCategories() {
  auto* f = new GlobalFile("OldCategories", "OC", &lgr::LgrDispatch,
                           records::NameSource::Fixed("CATEGORI"), "",
                           &CounterOf<FileId::kOldCategories>);
  di::FileDeclaration& d = f->declare();
  DeclareFields(d, kOldCategoryRecordFields, sizeof(OldCategoryRecord));
  d.Key("K_Category", {FieldNumberOf(kOldCategoryRecordFields, "Category")}, KeyOpt | KeyNoCase);
  return f;
}

const GlobalFile* MakeOldCatHtml() {
  auto* f =
      new GlobalFile("OldCatHTML", "OH", &lgr::LgrDispatch, records::NameSource::Fixed("CATHTML"),
                     "oH:HTMLtoAdd", &CounterOf<FileId::kOldCatHTML>);
  di::FileDeclaration& d = f->declare();
  DeclareFields(d, kOldCatHtmlRecordFields, sizeof(OldCatHtmlRecord));
  d.Key("KeyCategoryHTML",
        {FieldNumberOf(kOldCatHtmlRecordFields, "Category"),
         FieldNumberOf(kOldCatHtmlRecordFields, "TypeOfHTML")},
        KeyOpt | KeyNoCase | kKeyFlagUnused10);
  d.Memo("HTMLtoAdd", 1000);
  return f;
}

// Text files use the text driver and have one line field, no keys and no memo. Each is named by
// calling `name` when it is opened.
const GlobalFile* MakeLineFile(std::string label, std::string prefix,
                               std::function<std::string()> name, GlobalFile::UseCounter counter) {
  auto* f = new GlobalFile(std::move(label), std::move(prefix), &text::TextDispatch,
                           records::NameSource::Shared(std::move(name)), "", counter);
  DeclareFields(f->declare(), kLineRecordFields, sizeof(LineRecord));
  return f;
}

template <class T>
T& RecordOf(const GlobalFile& file) {
  // Looks up this thread's instance of `file` and lays T over its record buffer, so writes through
  // the struct land at the field offsets the driver reads.
  return RecordOver<T>(records::ThisThreadFiles().For(file).record());
}

}  // namespace

// Every GlobalFile is given kGlobalFileAttributes; ViewerFile is instead built as a bare FileDecl
// with attributes 0.
GlobalFile::GlobalFile(std::string label, std::string prefix, di::DriverEntry* driver,
                       records::NameSource name, std::string memo_name, UseCounter counter)
    : records::FileDecl(std::move(label), std::move(prefix), driver, kGlobalFileAttributes,
                        std::move(name)),
      memo_name_(std::move(memo_name)),
      counter_(counter) {}

// The declarations are made once and never destroyed: threads still close
// their instances while the program ends.
const GlobalFile& SITLOG() {
  static const GlobalFile* f = MakeSitlog();
  return *f;
}
const GlobalFile& Categories() {
  static const GlobalFile* f = MakeCategories();
  return *f;
}
const GlobalFile& CatHTML() {
  static const GlobalFile* f = MakeCatHtml();
  return *f;
}
const GlobalFile& HistoryFile() {
  static const GlobalFile* f = MakeHistory();
  return *f;
}
const GlobalFile& ImportLocations() {
  static const GlobalFile* f = MakeImportLocations();
  return *f;
}
const GlobalFile& OldSITLOG() {
  static const GlobalFile* f = MakeOldSitlog();
  return *f;
}
const GlobalFile& OldCategories() {
  static const GlobalFile* f = MakeOldCategories();
  return *f;
}
const GlobalFile& OldCatHTML() {
  static const GlobalFile* f = MakeOldCatHtml();
  return *f;
}
const GlobalFile& ExportOutput() {
  static const GlobalFile* f = MakeLineFile(
      "ExportOutput", "OUT", [] { return Globals().ExportName; },
      &CounterOf<FileId::kExportOutput>);
  return *f;
}
const GlobalFile& AsciiFile() {
  static const GlobalFile* f = MakeLineFile(
      "AsciiFile", "ASC", [] { return Globals().WorkFileName; }, &CounterOf<FileId::kAsciiFile>);
  return *f;
}

// Every FileId enumerator is listed; a value outside them falls past the switch into CheckFailed.
const GlobalFile& FileOf(FileId id) {
  switch (id) {
    case FileId::kSITLOG:
      return SITLOG();
    case FileId::kCategories:
      return Categories();
    case FileId::kCatHTML:
      return CatHTML();
    case FileId::kHistoryFile:
      return HistoryFile();
    case FileId::kImportLocations:
      return ImportLocations();
    case FileId::kOldSITLOG:
      return OldSITLOG();
    case FileId::kOldCategories:
      return OldCategories();
    case FileId::kOldCatHTML:
      return OldCatHTML();
    case FileId::kExportOutput:
      return ExportOutput();
    case FileId::kAsciiFile:
      return AsciiFile();
  }
  di::CheckFailed("unknown file", __FILE__, __LINE__);
}

const records::FileDecl& ViewerFile() {
  // As a plain FileDecl with attributes 0, the viewer file has no memo bind name and no use
  // counter, and it is not one instance per thread.
  static const records::FileDecl* f = [] {
    auto* d =
        new records::FileDecl("ViewerFile", "", &text::TextDispatch, 0,
                              records::NameSource::Shared([] { return Globals().ViewerFileName; }));
    DeclareFields(d->declare(), kViewerLineRecordFields, sizeof(ViewerLineRecord));
    return d;
  }();
  return *f;
}

// Each accessor resolves the calling thread's instance on every call, so two threads work on two
// separate buffers.
LocationRecord& URL() { return RecordOf<LocationRecord>(SITLOG()); }
CategoryRecord& CAT() { return RecordOf<CategoryRecord>(Categories()); }
CatHtmlRecord& HTM() { return RecordOf<CatHtmlRecord>(CatHTML()); }
HistoryRecord& HIS() { return RecordOf<HistoryRecord>(HistoryFile()); }
LocationRecord& ILOC() { return RecordOf<LocationRecord>(ImportLocations()); }
OldLocationRecord& OL() { return RecordOf<OldLocationRecord>(OldSITLOG()); }
OldCategoryRecord& OC() { return RecordOf<OldCategoryRecord>(OldCategories()); }
OldCatHtmlRecord& OH() { return RecordOf<OldCatHtmlRecord>(OldCatHTML()); }
LineRecord& OUT() { return RecordOf<LineRecord>(ExportOutput()); }
LineRecord& ASC() { return RecordOf<LineRecord>(AsciiFile()); }

std::span<char> MemoOf(const GlobalFile& file) {
  // Memo 0 is the only memo that any of these files declares. The span covers all MaxSize bytes,
  // for example 1000 for SITLOG.
  di::MemoBlock& m = records::ThisThreadFiles().For(file).memo(0);
  return {m.Buffer, m.MaxSize};
}

std::string MemoText(const GlobalFile& file) {
  const std::span<char> m = MemoOf(file);
  // Clip drops the trailing blanks that pad the buffer, so a 1000-byte memo holding "notes" comes
  // back as just "notes".
  return std::string(runtime::Clip(std::string_view(m.data(), m.size())));
}

void SetMemoText(const GlobalFile& file, std::string_view text) {
  // AssignText writes into the fixed-size span: text longer than the memo is cut, and shorter text
  // is padded with blanks to the full size.
  runtime::AssignText(MemoOf(file), text);
}

}  // namespace sitlog
