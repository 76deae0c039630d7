#pragma once
// Where the location extractor puts what it finds, so that it stays free
// of record statements and windows: the location file, the category file
// and the question to the user. The import run has the record-backed
// side; tests an in-memory one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sitlog {

// One location as it is stored; every text already cut to its field and
// without trailing blanks.
struct ImportedLocation {
  std::string location;
  std::string description;
  std::string category;
  std::string keyword;
  std::string site_info;
};

class ImportSink {
 public:
  enum class Added { kAdded, kAlreadyStored, kFailed, kStopped };

  ImportSink() = default;
  ImportSink(const ImportSink&) = delete;
  ImportSink& operator=(const ImportSink&) = delete;
  virtual ~ImportSink() = default;
  // Stores `l`. kAdded sets *pointer to the new record's pointer;
  // kAlreadyStored: a location equal to it (case aside) is stored;
  // kFailed sets *error to the error's text (the run may go on);
  // kStopped: the files cannot be written any more and the user has been
  // told; the run ends.
  virtual Added Add(const ImportedLocation& l, std::int64_t* pointer, std::string* error) = 0;
  // Replaces the site information of the location at `pointer`. False when
  // the location could not be read or written: the user has been told and
  // the run ends.
  virtual bool SetSiteInfo(std::int64_t pointer, std::string_view site_info) = 0;
  // Adds category `name` with a blank description unless it is stored.
  // False as SetSiteInfo.
  // REQUIRES: name is not blank.
  virtual bool EnsureCategory(std::string_view name) = 0;
  // Asks the user for the category of `l` (its location and description
  // shown), offering `guess`. The name chosen, or nullopt when nothing was
  // chosen.
  virtual std::optional<std::string> AskCategory(const ImportedLocation& l,
                                                 std::string_view guess) = 0;
};

}  // namespace sitlog
