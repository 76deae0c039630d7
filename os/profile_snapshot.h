#pragma once
// One copy of a profile file as the read cache (profile.cpp) keeps it.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "os/profile_document.h"

namespace os {

// What a read sees: the file's bytes, and the index of their reads made at
// the first read. The copy that a write keeps of its own bytes is often
// never read (a save of a whole bar ends a dialog), so it costs no parse
// until a read asks for it.
// REQUIRES: safe to share between threads.
class ProfileSnapshot {
 public:
  explicit ProfileSnapshot(std::string b) : bytes_(std::move(b)) {}
  const ProfileIndex& index() const {
    std::call_once(once_, [this] { index_.emplace(bytes_); });
    return *index_;
  }
  const std::string& bytes() const { return bytes_; }
  ~ProfileSnapshot();
  ProfileSnapshot(const ProfileSnapshot&) = delete;
  ProfileSnapshot& operator=(const ProfileSnapshot&) = delete;

  // Lets `copy` go. When that was its last holder, its bytes' memory goes
  // to *into instead of being freed. The last holder is the one whose
  // release ends the copy, after every other holder's reads (the count's
  // decrement orders them), so the bytes are never moved while another
  // thread still reads them or builds the index from them.
  static void DropInto(std::shared_ptr<const ProfileSnapshot> copy, std::string* into);

 private:
  static thread_local std::string* recycle_;
  std::string bytes_;
  mutable std::once_flag once_;
  mutable std::optional<ProfileIndex> index_;
};

}  // namespace os
