#pragma once
// SITLOG's files: the ten global files (one instance per thread), the text
// viewers' local file, their keys and memos, and this thread's record of
// each as a struct over its record buffer.
//
// A record buffer belongs to its file and thread: a procedure called
// directly that reads a file changes its caller's record of that file.
//
// REQUIRES: records are read and written under the run baton.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "app/data/globals.h"
#include "app/data/records.h"
#include "platform/records/file_decl.h"
#include "platform/records/thread_files.h"

namespace sitlog {

// The attributes of every global file: created when missing, one instance
// per thread.
inline constexpr std::uint8_t kGlobalFileAttributes = di::AttrCreate | di::AttrThread;
// A key flag carried in two declarations and used by no driver.
inline constexpr std::uint32_t kKeyFlagUnused10 = 0x10;

// A global file: its declaration (label for messages, prefix, driver, name
// source, fields, keys, memo) with the name its memo is bound under for
// filter expressions and the thread's use counter.
class GlobalFile : public records::FileDecl {
 public:
  using UseCounter = std::int32_t& (*)();

  GlobalFile(std::string label, std::string prefix, di::DriverEntry* driver,
             records::NameSource name, std::string memo_name, UseCounter counter);

  // "" when the file has no memo.
  const std::string& memo_name() const { return memo_name_; }
  // This thread's number of running procedures that use the file.
  std::int32_t& use_count() const { return counter_(); }

 private:
  std::string memo_name_;
  UseCounter counter_;
};

const GlobalFile& SITLOG();           // "URL_L", locations
const GlobalFile& Categories();       // "URL_C"
const GlobalFile& CatHTML();          // "URL_H", category HTML snippets
const GlobalFile& HistoryFile();      // "URL_Y", named "History" in messages
const GlobalFile& ImportLocations();  // WorkFileName: another database's locations
const GlobalFile& OldSITLOG();        // "SITLOG", the first version's locations
const GlobalFile& OldCategories();    // "CATEGORI"
const GlobalFile& OldCatHTML();       // "CATHTML"
const GlobalFile& ExportOutput();     // ExportName, a text file
const GlobalFile& AsciiFile();        // WorkFileName, a text file

// The global file of `id`.
const GlobalFile& FileOf(FileId id);

// A text viewer's own file (no attributes, text driver, named by
// ViewerFileName at OPEN): each viewer makes its own instance.
const records::FileDecl& ViewerFile();

// Keys, 0-based in declaration order.
inline records::KeyRef URL_K_Location() { return {SITLOG(), 0}; }
inline records::KeyRef URL_K_Description() { return {SITLOG(), 1}; }
inline records::KeyRef URL_K_Category() { return {SITLOG(), 2}; }
inline records::KeyRef URL_K_CategoryLocation() { return {SITLOG(), 3}; }
inline records::KeyRef URL_K_Rating() { return {SITLOG(), 4}; }
inline records::KeyRef URL_K_Keyword() { return {SITLOG(), 5}; }
inline records::KeyRef CAT_K_Category() { return {Categories(), 0}; }
inline records::KeyRef HTM_KeyCategoryHTML() { return {CatHTML(), 0}; }
inline records::KeyRef HIS_KeyType() { return {HistoryFile(), 0}; }
inline records::KeyRef ILOC_K_Location() { return {ImportLocations(), 0}; }
inline records::KeyRef ILOC_K_Description() { return {ImportLocations(), 1}; }
inline records::KeyRef ILOC_K_Category() { return {ImportLocations(), 2}; }
inline records::KeyRef ILOC_K_CategoryLocation() { return {ImportLocations(), 3}; }
inline records::KeyRef ILOC_K_Rating() { return {ImportLocations(), 4}; }
inline records::KeyRef ILOC_K_Keyword() { return {ImportLocations(), 5}; }
inline records::KeyRef OL_K_Location() { return {OldSITLOG(), 0}; }
inline records::KeyRef OL_K_Description() { return {OldSITLOG(), 1}; }
inline records::KeyRef OL_K_Category() { return {OldSITLOG(), 2}; }
inline records::KeyRef OL_K_Rating() { return {OldSITLOG(), 3}; }
inline records::KeyRef OL_K_Keyword() { return {OldSITLOG(), 4}; }
inline records::KeyRef OC_K_Category() { return {OldCategories(), 0}; }
inline records::KeyRef OH_KeyCategoryHTML() { return {OldCatHTML(), 0}; }

// This thread's record of each global file.
LocationRecord& URL();
CategoryRecord& CAT();
CatHtmlRecord& HTM();
HistoryRecord& HIS();
LocationRecord& ILOC();
OldLocationRecord& OL();
OldCategoryRecord& OC();
OldCatHtmlRecord& OH();
LineRecord& OUT();
LineRecord& ASC();

// This thread's memo buffer of a file with a memo, blank-padded to its
// size (URL:SiteInfo, CAT:Description, HTM:HTMLtoAdd, ILOC:SiteInfo,
// OL:SiteInfo, OH:HTMLtoAdd). REQUIRES: the file has a memo.
std::span<char> MemoOf(const GlobalFile& file);
// The memo's text without trailing blanks, and setting it (cut at a
// character, blank-padded).
std::string MemoText(const GlobalFile& file);
void SetMemoText(const GlobalFile& file, std::string_view text);

}  // namespace sitlog
