/*
 * ProfileFuzzOne runs the reader's rules over arbitrary bytes, and Check aborts the process when a
 * rule fails. It checks the byte-exact round trip and that SerializeOver reports no change. It
 * then compares every ProfileIndex read against the document. For up to eight sections, plus "New
 * Section", it applies each edit to its own copy and parses the serialized result again to confirm
 * the edit.
 */
#include "os/profile_fuzz_entry.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "os/profile_document.h"

namespace os {
namespace {

// So that a large input stays quick: the names looked at closely.
constexpr std::size_t kNamesChecked = 8;

void Check(bool holds) {
  if (!holds) std::abort();
}

// Every read of the index answers as the document's.
void CompareReads(const ProfileDocument& doc, const ProfileIndex& index) {
  const std::vector<std::string> sections = doc.SectionNames();
  Check(sections == index.SectionNames());
  // The limit applies to both sections and keys, so one input costs at most 8 × 8 value
  // comparisons.
  for (std::size_t s = 0; s < sections.size() && s < kNamesChecked; ++s) {
    const std::string& section = sections[s];
    const std::vector<std::string> keys = doc.KeyNames(section);
    Check(keys == index.KeyNames(section));
    Check(doc.SectionLines(section) == index.SectionLines(section));
    for (std::size_t k = 0; k < keys.size() && k < kNamesChecked; ++k) {
      Check(doc.Value(section, keys[k]) == index.Value(section, keys[k]));
    }
  }
}

// The edits, each read back from the bytes they give.
void Edit(const ProfileDocument& doc, const std::string& section, const std::string& key) {
  // Names that cannot be written are skipped, because the edits cannot stand for them in the file.
  if (!ValidSectionName(section) || !ValidKeyName(key)) return;
  // Each edit works on its own copy, so no edit sees another's result.
  ProfileDocument set = doc;
  set.SetValue(section, key, "fuzz value");
  const std::string after_set = set.Serialize();
  Check(ProfileDocument::Parse(after_set).Value(section, key) == "fuzz value");
  Check(ProfileIndex(after_set).Value(section, key) == "fuzz value");

  ProfileDocument gone = doc;
  gone.DeleteKey(section, key);
  Check(!ProfileDocument::Parse(gone.Serialize()).Value(section, key).has_value());

  ProfileDocument dropped = doc;
  dropped.DeleteSection(section);
  // After the delete, no section in the reparsed bytes may match the name, in any case or spacing.
  for (const std::string& name : ProfileDocument::Parse(dropped.Serialize()).SectionNames()) {
    Check(!SameProfileName(name, section));
  }

  ProfileDocument replaced = doc;
  replaced.ReplaceSection(section, {"A=1", "", "B = 2"});
  const ProfileDocument reread = ProfileDocument::Parse(replaced.Serialize());
  // The empty entry is not written, and "B = 2" reads back with its inner spaces.
  Check(reread.SectionLines(section) == std::vector<std::string>{"A=1", "B = 2"});
}

}  // namespace

int ProfileFuzzOne(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const ProfileDocument doc = ProfileDocument::Parse(bytes);
  Check(doc.Serialize() == bytes);
  std::string over = bytes;
  // Written over the same bytes, an unedited document must report no change and leave them as they
  // were.
  Check(!doc.SerializeOver(&over) && over == bytes);
  const ProfileIndex index(bytes);
  CompareReads(doc, index);

  const std::vector<std::string> sections = doc.SectionNames();
  for (std::size_t s = 0; s < sections.size() && s < kNamesChecked; ++s) {
    const std::vector<std::string> keys = doc.KeyNames(sections[s]);
    // When the section has a key, the first one is edited; otherwise "NewKey" is added to it.
    Edit(doc, sections[s], keys.empty() ? std::string("NewKey") : keys.front());
  }
  Edit(doc, "New Section", "NewKey");
  return static_cast<int>(sections.size());
}

}  // namespace os
