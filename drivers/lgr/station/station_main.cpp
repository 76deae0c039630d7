// A station for the multi-process tests of the LGR engine: its own process
// and open file description. It reads one command per line on standard
// input and answers one line on standard output; with "log" it also appends
// "<name> <event>" lines to a shared log file, so that a test can see the
// order of events across stations.
//   name <text>                          -> "ok" (the name in the log)
//   log <path>                           -> "ok"
//   open <shared|denywrite|exclusive> <rw|r> <path> -> "ok" or "err <n>"
//   begin                                -> starts an access: "ok" or "err <n>"
//   write                                -> switches to write access: "ok <n>"
//   end                                  -> commits and ends the access: "ok <n>"
//   endwrite                             -> the same, then read access
//   put <key> <data> | del <key>         -> "ok <n>"
//   get <key>                            -> "found <data>", "none" or "err <n>"
//   commit                               -> "ok <n>"
//   lock <n> [seconds] | unlock <n>      -> table lock: "ok <n>"
//   hold <n> | release <n>               -> number lock, no wait: "ok <n>"
//   crash <point>                        -> "ok"; the process ends at that commit point
//   loop <from>                          -> commits key k<i> for i = from.. for ever,
//                                           answering "committed <i>" after each
//   turns <seconds> <lock seconds> <n> <prefix> -> for that long: LOCK table n
//                                           (timed), put a key, commit, UNLOCK;
//                                           "turns <commits> <refusals (32)>"
//   start <path> <name>                  -> as a program starting on a table: OPEN,
//                                           after 2 CREATE and OPEN again; then ADD a
//                                           record <name> and CLOSE: "ok <records>"
//                                           or "err <statement> <n>"
//   quit
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "drivers/driver_interface/blocks.h"
#include "drivers/driver_interface/declaration.h"
#include "drivers/driver_interface/error_state.h"
#include "drivers/driver_interface/op_codes.h"
#include "drivers/lgr/access.h"
#include "drivers/lgr/btree.h"
#include "drivers/lgr/commit.h"
#include "drivers/lgr/lgr_dispatch.h"
#include "drivers/lgr/lock_area.h"
#include "drivers/lgr/refresh.h"

namespace {

using lgr::LgrBTreeFile;

std::string g_name = "station";
int g_log = -1;

void Log(const std::string& event) {
  if (g_log < 0) return;
  const std::string line = g_name + " " + event + "\n";
  if (::write(g_log, line.data(), line.size()) < 0) std::perror("log");
}

std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

void Number(unsigned long n, std::uint8_t out[4]) {
  lgr::PutBigU32(out, static_cast<std::uint32_t>(n));
}

int Put(LgrBTreeFile& f, const std::string& key, const std::string& data) {
  lgr::LgrBeginWriteAccess(f);
  lgr::LgrItem* found = nullptr;
  if (const int err = lgr::LgrFindExact(f, Bytes(key), &found); err != 0) return err;
  if (found != nullptr) {
    if (const int err = lgr::LgrDeleteItem(f, found); err != 0) return err;
  }
  return lgr::LgrInsertItem(f, lgr::LgrMakeItem(Bytes(key), Bytes(data)));
}

std::string Ok(int n) { return "ok " + std::to_string(n); }

// The start of a program on a table of one NAME STRING(10) with a unique
// key: the file-open check's statements, then one record of its own.
std::string Start(const std::string& path, const std::string& name) {
  di::FileDeclaration decl("T");
  decl.Driver(&lgr::LgrDispatch).NameVariable(255, "").Attributes(di::AttrCreate);
  decl.Key("K_NAME", {decl.String("NAME", 10)});
  std::unique_ptr<di::FileInstance> file = decl.NewInstance();
  file->SetName(path);
  di::FileBlock* block = &file->block();
  const auto failed = [](const char* statement) -> std::string {
    const std::int32_t code = di::ErrorCode();
    return code == 0 ? "" : std::string("err ") + statement + " " + std::to_string(code);
  };
  di::FileStatementCall(di::OpOpen, block, std::intptr_t{0x42});
  if (di::ErrorCode() == di::ErrFileNotFound) {
    di::FileStatementCall(di::OpCreate, block);
    if (std::string e = failed("create"); !e.empty()) return e;
    di::FileStatementCall(di::OpOpen, block, std::intptr_t{0x42});
  }
  if (std::string e = failed("open"); !e.empty()) return e;
  std::string padded = name;
  padded.resize(10, ' ');
  std::copy(padded.begin(), padded.end(), file->record());
  di::FileStatementCall(di::OpAdd, block);
  if (std::string e = failed("add"); !e.empty()) return e;
  const std::intptr_t records = di::FileStatementCall(di::OpRecords, block);
  di::FileStatementCall(di::OpClose, block);
  if (std::string e = failed("close"); !e.empty()) return e;
  return "ok " + std::to_string(records);
}

}  // namespace

int main() {
  std::unique_ptr<LgrBTreeFile> file;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    std::string answer = "bad";
    if (command == "quit") break;
    if (command == "name") {
      in >> g_name;
      answer = "ok";
    } else if (command == "log") {
      std::string path;
      in >> path;
      g_log = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
      answer = g_log >= 0 ? "ok" : "err 5";
    } else if (command == "open") {
      std::string mode, access, path;
      in >> mode >> access >> path;
      const bool read = access == "r";
      const lgr::LgrShareMode m = mode == "shared"      ? lgr::LgrShareMode::kShared
                                  : mode == "denywrite" ? lgr::LgrShareMode::kDenyWrite
                                                        : lgr::LgrShareMode::kExclusive;
      const os::Share share = m == lgr::LgrShareMode::kShared      ? os::Share::kDenyNone
                              : m == lgr::LgrShareMode::kDenyWrite ? os::Share::kDenyWrite
                                                                   : os::Share::kDenyAll;
      std::unique_ptr<os::File> f;
      const int err = os::FileLayer::Default()->CreateOrOpen(
          path, read ? os::Access::kRead : os::Access::kReadWrite, share, &f);
      if (err == 0) {
        file = std::make_unique<LgrBTreeFile>(std::move(f), read);
        lgr::LgrUseRefreshRule(*file, m);
      }
      answer = err == 0 ? "ok" : "err " + std::to_string(err);
    } else if (command == "start") {
      std::string path, name;
      in >> path >> name;
      answer = Start(path, name);
    } else if (file == nullptr) {
      answer = "err 37";
    } else if (command == "begin") {
      const int err = file->BeginAccess();
      answer = err == 0 ? "ok" : "err " + std::to_string(err);
    } else if (command == "write") {
      answer = Ok(lgr::LgrBeginWriteAccess(*file));
    } else if (command == "end") {
      answer = Ok(lgr::LgrEndAccess(*file));
    } else if (command == "endwrite") {
      answer = Ok(lgr::LgrEndWriteAccess(*file));
    } else if (command == "put") {
      std::string key, data;
      in >> key >> data;
      answer = Ok(Put(*file, key, data));
    } else if (command == "del") {
      std::string key;
      in >> key;
      lgr::LgrBeginWriteAccess(*file);
      answer = Ok(lgr::LgrDeleteKey(*file, Bytes(key)));
    } else if (command == "get") {
      std::string key;
      in >> key;
      lgr::LgrItem* found = nullptr;
      const int err = lgr::LgrFindExact(*file, Bytes(key), &found);
      if (err != 0)
        answer = "err " + std::to_string(err);
      else if (found == nullptr)
        answer = "none";
      else
        answer = "found " + std::string(found->data().begin(), found->data().end());
    } else if (command == "commit") {
      answer = Ok(lgr::LgrCommit(*file));
    } else if (command == "lock" || command == "unlock" || command == "hold" ||
               command == "release") {
      unsigned long n = 0;
      int seconds = lgr::kLgrWaitWithoutLimit;
      in >> n;
      if (!(in >> seconds)) seconds = lgr::kLgrWaitWithoutLimit;
      std::uint8_t number[4];
      Number(n, number);
      if (command == "lock")
        answer = Ok(lgr::LgrLockTable(*file, number, seconds));
      else if (command == "hold")
        answer = Ok(lgr::LgrLockNumber(*file, number));
      else {
        lgr::LgrUnlockNumber(*file, number);
        answer = Ok(0);
      }
    } else if (command == "crash") {
      std::string point;
      in >> point;
      file->access.crash_point = [point](const char* at) {
        if (point == at) {
          Log("crashed " + point);
          ::_exit(9);
        }
      };
      answer = "ok";
    } else if (command == "turns") {
      double seconds = 0;
      int lock_seconds = 0;
      unsigned long n = 0;
      std::string prefix;
      in >> seconds >> lock_seconds >> n >> prefix;
      std::uint8_t number[4];
      Number(n, number);
      const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
      long commits = 0, refusals = 0;
      int err = 0;
      while (err == 0 && std::chrono::steady_clock::now() < until) {
        err = lgr::LgrLockTable(*file, number, lock_seconds);
        if (err == lgr::kErrLocked) {
          ++refusals;
          err = 0;
          continue;
        }
        if (err != 0) break;
        err = Put(*file, prefix + std::to_string(commits), "x");
        const int end = lgr::LgrEndWriteAccess(*file);
        lgr::LgrUnlockTable(*file, number);
        if (err == 0) err = end;
        if (err == 0) ++commits;
      }
      answer = err != 0 ? "err " + std::to_string(err)
                        : "turns " + std::to_string(commits) + " " + std::to_string(refusals);
    } else if (command == "loop") {
      long i = 0;
      in >> i;
      for (;; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "k%08ld", i);
        const int err = Put(*file, key, std::string(40 + i % 200, 'x'));
        const int end = lgr::LgrEndWriteAccess(*file);
        if (err != 0 || end != 0) {
          std::cout << "err " << (err != 0 ? err : end) << std::endl;
          break;
        }
        std::cout << "committed " << i << std::endl;
      }
      continue;
    }
    Log(command + " " + answer);
    std::cout << answer << std::endl;
  }
  return 0;
}
