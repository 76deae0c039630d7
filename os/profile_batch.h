#pragma once
// A list of profile edits applied to a file's bytes in one pass. The result
// is exactly what a document's own edits (SetValue, DeleteKey,
// DeleteSection) give when called one by one in the list's order, but the
// file's lines are sorted into their sections once and every edit then
// works on its own section only, so a list that touches every section of
// a large file costs about one walk over the file rather than one walk per
// edit. The lines stay where they stand in the bytes: a value that is no
// longer than the old one is written over it, and the new bytes take the
// old ones' place, so a save of a large file takes little memory beyond
// the file's bytes.
// REQUIRES: not thread-safe; names and values already valid, as for the
// document's edits.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// An edit as it is handed over: the names and value stay the caller's and
// need live only for the call.
struct ProfileEditView {
  ProfileEdit::Kind kind = ProfileEdit::Kind::kSetValue;
  std::string_view section;
  std::string_view key;
  std::string_view value;
};

// Takes a batch's edits one at a time, in order.
class ProfileEditSink {
 public:
  virtual void Put(const ProfileEditView& edit) = 0;

 protected:
  ~ProfileEditSink() = default;
};

// Puts a batch's edits into a sink as it makes them, so that a batch of
// every key of a large file needs no list of them; false gives the batch
// up (nothing is written).
using ProfileEditSource = std::function<bool(ProfileEditSink&)>;

// The source that puts a list's edits; the list must outlive it.
inline ProfileEditSource EditsOf(const std::vector<ProfileEdit>& edits) {
  return [&edits](ProfileEditSink& sink) {
    for (const ProfileEdit& e : edits) sink.Put({e.kind, e.section, e.key, e.value});
    return true;
  };
}

// The names a batch has found valid, so that a batch that names every key
// of a large file checks each spelling about once: the section of a run of
// edits is checked once a run, and a few keys are remembered.
class CheckedNames {
 public:
  template <typename Check>
  bool Section(std::string_view name, Check valid) {
    if (have_section_ && name == section_) return true;
    if (!valid(name)) return false;
    section_.assign(name);
    have_section_ = true;
    return true;
  }
  template <typename Check>
  bool Key(std::string_view name, Check valid) {
    for (const std::string& key : keys_) {
      if (key == name) return true;
    }
    if (!valid(name)) return false;
    if (keys_.size() < kKeys) keys_.emplace_back(name);
    return true;
  }

 private:
  static constexpr std::size_t kKeys = 16;
  bool have_section_ = false;
  std::string section_;
  std::vector<std::string> keys_;
};

// Applies the edits to *bytes, a file's bytes (any bytes parse). True when
// the bytes changed.
bool ApplyEditsToText(std::string* bytes, const std::vector<ProfileEdit>& edits);
// The edits that `source` puts, applied as they come; *changed tells
// whether the bytes changed. False when the source gave up: *bytes are
// then partly edited and must be dropped.
bool ApplyEditsToText(std::string* bytes, const ProfileEditSource& source, bool* changed);

}  // namespace os
