// A second station for the multi-process tests of the file layer. It reads
// one command per line on standard input and answers one line on standard
// output:
//   open <R|W|RW> <N|W|A> <path>   -> "ok <id>" or "err <number>"
//   create <N|W|A> <path>          -> the same (create-or-empty)
//   lock <id> <offset> <length>    -> "locked", "conflict" or "error"
//   unlock <id> <offset> <length>  -> "ok 0" or "err <number>"
//   close <id>                     -> "ok 0"
//   remove <path>                  -> "ok 0" or "err <number>"
//   quit                           -> ends the station
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "os/file_layer.h"

namespace {

bool ParseAccess(const std::string& word, os::Access* access) {
  if (word == "R")
    *access = os::Access::kRead;
  else if (word == "W")
    *access = os::Access::kWrite;
  else if (word == "RW")
    *access = os::Access::kReadWrite;
  else
    return false;
  return true;
}

bool ParseShare(const std::string& word, os::Share* share) {
  if (word == "N")
    *share = os::Share::kDenyNone;
  else if (word == "W")
    *share = os::Share::kDenyWrite;
  else if (word == "A")
    *share = os::Share::kDenyAll;
  else
    return false;
  return true;
}

std::string RestOfLine(std::istringstream& in) {
  std::string rest;
  std::getline(in >> std::ws, rest);
  return rest;
}

std::string Answer(os::OsError e) { return e == 0 ? "ok 0" : "err " + std::to_string(e); }

}  // namespace

int main() {
  os::FileLayer* layer = os::FileLayer::Default();
  std::map<int, std::unique_ptr<os::File>> files;
  int next_id = 1;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    std::string answer = "bad";
    if (command == "quit") {
      break;
    } else if (command == "open" || command == "create") {
      std::string access_word = "RW";
      std::string share_word;
      if (command == "open") in >> access_word;
      in >> share_word;
      os::Access access;
      os::Share share;
      std::string path = RestOfLine(in);
      if (ParseAccess(access_word, &access) && ParseShare(share_word, &share)) {
        std::unique_ptr<os::File> file;
        os::OsError e = command == "open" ? layer->Open(path, access, share, &file)
                                          : layer->CreateOrEmpty(path, share, &file);
        if (e == 0) {
          files[next_id] = std::move(file);
          answer = "ok " + std::to_string(next_id++);
        } else {
          answer = "err " + std::to_string(e);
        }
      }
    } else if (command == "lock" || command == "unlock") {
      int id = 0;
      std::uint64_t offset = 0, length = 0;
      in >> id >> offset >> length;
      auto it = files.find(id);
      if (it != files.end() && command == "lock") {
        switch (it->second->Lock(offset, length)) {
          case os::LockResult::kLocked:
            answer = "locked";
            break;
          case os::LockResult::kConflict:
            answer = "conflict";
            break;
          case os::LockResult::kError:
            answer = "error";
            break;
        }
      } else if (it != files.end()) {
        answer = Answer(it->second->Unlock(offset, length));
      }
    } else if (command == "close") {
      int id = 0;
      in >> id;
      answer = files.erase(id) == 1 ? "ok 0" : "bad";
    } else if (command == "remove") {
      answer = Answer(layer->Remove(RestOfLine(in)));
    }
    std::cout << answer << std::endl;
  }
  return 0;
}
