#include "os/profile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "os/error_numbers.h"
#include "os/failing_file_layer.h"
#include "os/memory_file_layer.h"
#include "os/profile_document.h"

namespace os {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Spit(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Lets the file's stamps fall far enough behind that a copy read now is
// used without reading the file (the settling time of sub-second stamps is
// 100 ms; a file system with whole seconds takes two).
void WaitUntilTheStampsSettle(const std::string& path) {
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && st.st_mtim.tv_nsec == 0 && st.st_ctim.tv_nsec == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  }
}

// Each test gets a fresh folder on disk and leaves the file layer as it was.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = (fs::temp_directory_path() /
            (std::string("profile_") + info->name() + "_" + std::to_string(::getpid())))
               .string();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ini_ = dir_ + "/TEST.INI";
  }
  void TearDown() override {
    SetCurrentFileLayer(nullptr);
    fs::remove_all(dir_);
  }
  // Every file in the folder, to show that no temporary file is left.
  Lines FolderEntries() const {
    Lines names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    return names;
  }

  std::string dir_;
  std::string ini_;
};

TEST_F(ProfileTest, MissingFileReadsAsEmpty) {
  EXPECT_EQ(ReadProfileString(ini_, "System", "Version", "dflt"), "dflt");
  EXPECT_TRUE(ProfileSectionNames(ini_).empty());
  EXPECT_TRUE(ProfileKeyNames(ini_, "System").empty());
  EXPECT_TRUE(ReadProfileSection(ini_, "System").empty());
  // Removing what is not there succeeds and creates nothing.
  EXPECT_EQ(DeleteProfileKey(ini_, "System", "Version"), 0);
  EXPECT_EQ(DeleteProfileSection(ini_, "System"), 0);
  EXPECT_TRUE(FolderEntries().empty());
}

TEST_F(ProfileTest, WriteReadListAndDelete) {
  ASSERT_EQ(WriteProfileString(ini_, "System", "Version", "1.5"), 0);  // creates the file
  ASSERT_EQ(WriteProfileString(ini_, "Export", "Name", "SITLEXP.HTM"), 0);
  ASSERT_EQ(WriteProfileString(ini_, "export", "TYPE", "HTML - Table"), 0);
  ASSERT_EQ(WriteProfileString(ini_, "EXPORT", "name", "out.htm"), 0);  // replaces
  EXPECT_EQ(ReadProfileString(ini_, "export", "Name", ""), "out.htm");
  EXPECT_EQ(ReadProfileString(ini_, "System", "version", ""), "1.5");
  EXPECT_EQ(ProfileSectionNames(ini_), (Lines{"System", "Export"}));
  EXPECT_EQ(ProfileKeyNames(ini_, "Export"), (Lines{"Name", "TYPE"}));
  EXPECT_EQ(Slurp(ini_), "[System]\nVersion=1.5\n\n[Export]\nName=out.htm\nTYPE=HTML - Table\n");
  EXPECT_EQ(ReadProfileValues(ini_, "EXPORT", {"type", "Missing", "NAME"}),
            (std::vector<std::optional<std::string>>{"HTML - Table", std::nullopt, "out.htm"}));
  EXPECT_EQ(ReadProfileValues(dir_ + "/NONE.INI", "Export", {"Name"}),
            (std::vector<std::optional<std::string>>{std::nullopt}));

  ASSERT_EQ(DeleteProfileKey(ini_, "Export", "name"), 0);
  EXPECT_EQ(ReadProfileString(ini_, "Export", "Name", "gone"), "gone");
  ASSERT_EQ(DeleteProfileSection(ini_, "SYSTEM"), 0);
  EXPECT_EQ(ProfileSectionNames(ini_), (Lines{"Export"}));
  EXPECT_EQ(FolderEntries(), (Lines{"TEST.INI"}));  // no temporary file left behind
}

// A rewrite reads the file into the memory of the copy that reads left
// in the cache. The file changed behind that copy to shorter or longer
// bytes, and the edit shrinks or grows it past that memory: each time
// exactly the file's bytes are edited, nothing of the old copy's.
TEST_F(ProfileTest, ARewriteInTheCachedCopysMemoryEditsTheFileAsItIsNow) {
  const std::string long_file = "[S]\nk=" + std::string(300, 'a') + "\nj=2\n";
  const std::string short_file = "[S]\nk=1\n";
  struct Case {
    const std::string* read;  // the bytes the cached copy holds
    const std::string* now;   // the bytes on disk at the rewrite
    std::string value;        // written to S/k
  } cases[] = {
      {&long_file, &short_file, "2"},
      {&long_file, &short_file, std::string(900, 'b')},
      {&short_file, &long_file, "3"},
      {&short_file, &long_file, std::string(900, 'c')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read->size() * 10000 + c.now->size() * 10 + c.value.size());
    Spit(ini_, *c.read);
    ASSERT_NE(ReadProfileString(ini_, "S", "k", "?"), "?");
    Spit(ini_, *c.now);
    ASSERT_EQ(WriteProfileString(ini_, "S", "k", c.value), 0);
    ProfileDocument expected = ProfileDocument::Parse(*c.now);
    expected.SetValue("S", "k", c.value);
    EXPECT_EQ(Slurp(ini_), expected.Serialize());
    EXPECT_EQ(ReadProfileString(ini_, "S", "k", "?"), c.value);
  }
}

TEST_F(ProfileTest, ValuesKeepEveryByteButLineBreaksAndNul) {
  const std::string kept[] = {
      "a=b;c # d [e]",
      "\"C:\\Program Files\\x.exe\" /a",
      "caf\xC3\xA9 \xE2\x82\xAC",
      "tab\there",
      "&H8000000F",
      std::string(3000, 'x'),
  };
  for (const std::string& v : kept) {
    ASSERT_EQ(WriteProfileString(ini_, "S", "k", v), 0);
    EXPECT_EQ(ReadProfileString(ini_, "S", "k", "?"), v);
  }
  ASSERT_EQ(WriteProfileString(ini_, "S", "k", std::string("one\r\ntwo\0three\n", 16)), 0);
  EXPECT_EQ(ReadProfileString(ini_, "S", "k", "?"), "onetwothree");
  EXPECT_EQ(ProfileKeyNames(ini_, "S"), (Lines{"k"}));
}

TEST_F(ProfileTest, HandEditsCommentsAndOrderAreKept) {
  const std::string by_hand =
      "; my settings\r\n"
      "[Options]\r\n"
      "Verbose = 2\r\n"
      "# keep me\r\n"
      "Location=1\r\n"
      "\r\n"
      "[Button_01]\r\n"
      "Left=notepad\r\n";
  Spit(ini_, by_hand);
  ASSERT_EQ(WriteProfileString(ini_, "OPTIONS", "verbose", "3"), 0);
  ASSERT_EQ(WriteProfileString(ini_, "Options", "ShowToolTips", "Yes"), 0);
  EXPECT_EQ(Slurp(ini_),
            "; my settings\r\n"
            "[Options]\r\n"
            "Verbose = 3\r\n"
            "# keep me\r\n"
            "Location=1\r\n"
            "ShowToolTips=Yes\r\n"
            "\r\n"
            "[Button_01]\r\n"
            "Left=notepad\r\n");
}

TEST_F(ProfileTest, LineSections) {
  Spit(ini_, "[Startup]\n05=b\n; note\n01=a=b\nx\n[Other]\no=1\n");
  EXPECT_EQ(ReadProfileSection(ini_, "startup"), (Lines{"05=b", "01=a=b", "x"}));
  ASSERT_EQ(WriteProfileSection(ini_, "STARTUP", {"00=c", "01=d"}), 0);
  EXPECT_EQ(ReadProfileSection(ini_, "Startup"), (Lines{"00=c", "01=d"}));
  EXPECT_EQ(ReadProfileString(ini_, "Other", "o", ""), "1");
  ASSERT_EQ(WriteProfileSection(ini_, "CommandHistory", {"01=ls", "00=pwd"}), 0);
  EXPECT_EQ(ReadProfileSection(ini_, "CommandHistory"), (Lines{"01=ls", "00=pwd"}));
  EXPECT_EQ(ProfileSectionNames(ini_), (Lines{"Startup", "Other", "CommandHistory"}));
}

TEST_F(ProfileTest, NamesThatCannotStandInTheFileAreRefused) {
  Spit(ini_, "[S]\nk=1\n");
  EXPECT_EQ(WriteProfileString(ini_, "S", "a=b", "v"), kErrInvalidProfileName);
  EXPECT_EQ(WriteProfileString(ini_, "S", "  ", "v"), kErrInvalidProfileName);
  EXPECT_EQ(WriteProfileString(ini_, "a]b", "k", "v"), kErrInvalidProfileName);
  EXPECT_EQ(WriteProfileString("", "S", "k", "v"), kErrInvalidProfileName);
  EXPECT_EQ(DeleteProfileKey(ini_, "S", ";k"), kErrInvalidProfileName);
  EXPECT_EQ(WriteProfileSection(ini_, "S", {"00=a", "[T]"}), kErrInvalidProfileName);
  EXPECT_EQ(Slurp(ini_), "[S]\nk=1\n");
}

TEST_F(ProfileTest, ReaderSeesChangesMadeByAnotherProgram) {
  Spit(ini_, "[S]\nk=aaaa\n");
  EXPECT_EQ(ReadProfileString(ini_, "S", "k", ""), "aaaa");
  Spit(ini_, "[S]\nk=bbbb\n");  // same size, possibly the same second
  EXPECT_EQ(ReadProfileString(ini_, "S", "k", ""), "bbbb");
  fs::remove(ini_);
  EXPECT_EQ(ReadProfileString(ini_, "S", "k", "none"), "none");
}

// Reads of an unchanged file come from a parsed copy; these show that the
// copy never hides a change, whichever way the file changed.
TEST_F(ProfileTest, SameSizeEditWithTheSameTimeStampIsSeen) {
  Spit(ini_, "[S]\nk=aaaa\n");
  struct stat before {};
  ASSERT_EQ(::stat(ini_.c_str(), &before), 0);
  EXPECT_EQ(ReadProfileString(ini_, "S", "k", ""), "aaaa");
  {
    std::fstream f(ini_, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(6);
    f << "bbbb";
  }
  // An editor that keeps the modification time, or a clock too coarse to
  // tell the two writes apart.
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, ini_.c_str(), times, 0), 0);
  EXPECT_EQ(ReadProfileString(ini_, "S", "k", ""), "bbbb");
}

TEST_F(ProfileTest, ChangesAfterTheStampsSettledAreSeen) {
  Spit(ini_, "[S]\nk=aaaa\n");
  WaitUntilTheStampsSettle(ini_);
  EXPECT_EQ(ReadProfileString(ini_, "S", "k", ""), "aaaa");
  EXPECT_EQ(ReadProfileString(ini_, "S", "k", ""), "aaaa");
  {
    std::fstream f(ini_, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(6);
    f << "bbbb";  // in place, same size
  }
  EXPECT_EQ(ReadProfileString(ini_, "S", "k", ""), "bbbb");
  ASSERT_EQ(WriteProfileString(ini_, "S", "k", "cccc"), 0);  // replaced by rename
  EXPECT_EQ(ReadProfileString(ini_, "S", "k", ""), "cccc");
  fs::remove(ini_);
  EXPECT_EQ(ReadProfileString(ini_, "S", "k", "gone"), "gone");
}

// What this process wrote is read back from its own copy; another program
// that changes the file right after, within the same tick of the file
// system's clock and with the same size and modification time, is still
// seen, by the reads and by a write of the value the copy holds.
TEST_F(ProfileTest, ChangesRightAfterOwnWriteAreSeen) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> change;  // turns k=aaaa into k=bbbb
  };
  const std::vector<Case> cases = {
      {"in place",
       [](const std::string& path) {
         std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(6);
         f << "bbbb";
       }},
      {"truncated and written again", [](const std::string& path) { Spit(path, "[S]\nk=bbbb\n"); }},
      {"replaced by a rename",
       [](const std::string& path) {
         Spit(path + ".new", "[S]\nk=bbbb\n");
         ASSERT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(WriteProfileString(ini_, "S", "k", "aaaa"), 0);
    EXPECT_EQ(ReadProfileString(ini_, "S", "k", ""), "aaaa");
    struct stat ours {};
    ASSERT_EQ(::stat(ini_.c_str(), &ours), 0);
    c.change(ini_);
    const struct timespec times[2] = {ours.st_atim, ours.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, ini_.c_str(), times, 0), 0);
    EXPECT_EQ(ReadProfileString(ini_, "S", "k", ""), "bbbb");
    c.change(ini_);
    ASSERT_EQ(::utimensat(AT_FDCWD, ini_.c_str(), times, 0), 0);
    EXPECT_EQ(WriteProfileString(ini_, "S", "k", "aaaa"), 0);
    EXPECT_EQ(Slurp(ini_), "[S]\nk=aaaa\n");
    ASSERT_EQ(WriteProfileString(ini_, "S", "k", "cccc"), 0);
  }
}

// What a write may leave alone: only a copy this process can trust says
// that the file holds every entry already; a change by another program,
// even of the same size and modification time, is not judged from it.
TEST_F(ProfileTest, HeldValuesAreJudgedFromATrustedCopyOnly) {
  using Entries = std::vector<std::pair<std::string, std::string>>;
  ASSERT_EQ(ApplyProfileEdits(ini_, {{ProfileEdit::Kind::kSetValue, "S", "a", "1"},
                                     {ProfileEdit::Kind::kSetValue, "S", "b", "two"}}),
            0);
  // Stamps that have settled make the copy trusted with or without the
  // kernel's change notices.
  WaitUntilTheStampsSettle(ini_);
  EXPECT_EQ(ReadProfileString(ini_, "S", "a", ""), "1");
  struct Case {
    const char* name;
    std::string section;
    Entries entries;
    bool held;
  };
  const std::vector<Case> cases = {
      {"all held, names in another case", "s", {{"A", "1"}, {"b", "two"}}, true},
      {"a line break is dropped as a write drops it", "S", {{"b", "t\nwo"}}, true},
      {"one value differs", "S", {{"a", "1"}, {"b", "2"}}, false},
      {"a missing key", "S", {{"a", "1"}, {"c", ""}}, false},
      {"a missing section", "T", {{"a", "1"}}, false},
      {"a name that cannot stand in the file", "S", {{"a=", "1"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ProfileHoldsValues(ini_, c.section, c.entries), c.held);
  }
  struct stat ours {};
  ASSERT_EQ(::stat(ini_.c_str(), &ours), 0);
  std::string bytes = Slurp(ini_);
  bytes.replace(bytes.find("two"), 3, "TWO");
  Spit(ini_, bytes);
  const struct timespec times[2] = {ours.st_atim, ours.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, ini_.c_str(), times, 0), 0);
  EXPECT_FALSE(ProfileHoldsValues(ini_, "S", {{"a", "1"}, {"b", "two"}}));
}

// A run of ProfileLook sees each file as its first read found it: what
// another program writes, replaces or removes meanwhile is seen by the
// first read after the run (an inner run ends nothing).
TEST_F(ProfileTest, ALookSeesTheFileAsItsFirstReadFoundIt) {
  Spit(ini_, "[S]\nk=1\n");
  {
    ProfileLook look;
    EXPECT_EQ(ReadProfileString(ini_, "S", "k", ""), "1");
    Spit(ini_, "[S]\nk=2\n");
    { ProfileLook inner; }
    EXPECT_EQ(ReadProfileString(ini_, "S", "k", ""), "1");
    EXPECT_EQ(ReadProfileValues(ini_, "S", {"k"}), (std::vector<std::optional<std::string>>{"1"}));
  }
  EXPECT_EQ(ReadProfileString(ini_, "S", "k", ""), "2");
  {
    ProfileLook look;
    EXPECT_EQ(ReadProfileString(ini_, "S", "k", ""), "2");
    Spit(dir_ + "/new.ini", "[S]\nk=3\n");
    fs::rename(dir_ + "/new.ini", ini_);
    EXPECT_EQ(ReadProfileString(ini_, "S", "k", ""), "2");
  }
  EXPECT_EQ(ReadProfileString(ini_, "S", "k", ""), "3");
  {
    ProfileLook look;
    EXPECT_EQ(ReadProfileString(ini_, "S", "k", ""), "3");
    fs::remove(ini_);
  }
  EXPECT_EQ(ReadProfileString(ini_, "S", "k", "gone"), "gone");
}

// In a run a file's name names the file it named at its first read, also
// when what it names changes meanwhile (a bare name and its folder's
// variable); a write of this process makes the next read work it out
// again, and another name is a file of its own.
TEST_F(ProfileTest, ALookReadsANameAsTheFileItFirstNamed) {
  Spit(dir_ + "/a.ini", "[S]\nk=a\n");
  fs::create_directories(dir_ + "/b");
  Spit(dir_ + "/b/a.ini", "[S]\nk=b\n");
  const char* old = std::getenv("SITLOG_INI_DIR");
  const std::string saved = old != nullptr ? old : "";
  ::setenv("SITLOG_INI_DIR", dir_.c_str(), 1);
  std::vector<std::string> read;
  {
    ProfileLook look;
    read.push_back(ReadProfileString("a.ini", "S", "k", ""));
    ::setenv("SITLOG_INI_DIR", (dir_ + "/b").c_str(), 1);
    read.push_back(ReadProfileString("a.ini", "S", "k", ""));
    read.push_back(ReadProfileString(ini_, "S", "k", "none"));
    read.push_back(ReadProfileString(dir_ + "/b/a.ini", "S", "k", ""));
    EXPECT_EQ(WriteProfileString(ini_, "S", "k", "t"), 0);
    read.push_back(ReadProfileString("a.ini", "S", "k", ""));
  }
  read.push_back(ReadProfileString("a.ini", "S", "k", ""));
  if (old != nullptr) {
    ::setenv("SITLOG_INI_DIR", saved.c_str(), 1);
  } else {
    ::unsetenv("SITLOG_INI_DIR");
  }
  EXPECT_EQ(read, (std::vector<std::string>{"a", "a", "none", "b", "b", "b"}));
}

// A write of this process, on the run's thread or another, is seen by the
// run's next read.
TEST_F(ProfileTest, ALookSeesTheWritesOfThisProcess) {
  Spit(ini_, "[S]\nk=1\n");
  ProfileLook look;
  EXPECT_EQ(ReadProfileString(ini_, "S", "k", ""), "1");
  ASSERT_EQ(WriteProfileString(ini_, "S", "k", "2"), 0);
  EXPECT_EQ(ReadProfileString(ini_, "S", "k", ""), "2");
  std::thread other([&] { EXPECT_EQ(WriteProfileString(ini_, "S", "k", "3"), 0); });
  other.join();
  EXPECT_EQ(ReadProfileString(ini_, "S", "k", ""), "3");
  EXPECT_EQ(Slurp(ini_), "[S]\nk=3\n");
}

// Inside a run a write is left out only when the run's copy is one a
// write's own check trusts: one read while the file's stamps were fresh
// decides nothing. A trusted copy judges as of the run's first look, as
// if the whole run had come before another program's change.
TEST_F(ProfileTest, ALookJudgesHeldValuesFromATrustedCopyOnly) {
  Spit(ini_, "[S]\nk=1\n");
  {
    ProfileLook look;
    EXPECT_EQ(ReadProfileString(ini_, "S", "k", ""), "1");
    EXPECT_FALSE(ProfileHoldsValues(ini_, "S", {{"k", "1"}}));
  }
  WaitUntilTheStampsSettle(ini_);
  {
    ProfileLook look;
    EXPECT_EQ(ReadProfileString(ini_, "S", "k", ""), "1");
    Spit(ini_, "[S]\nk=22\n");
    EXPECT_TRUE(ProfileHoldsValues(ini_, "S", {{"k", "1"}}));
  }
  EXPECT_FALSE(ProfileHoldsValues(ini_, "S", {{"k", "1"}}));
  EXPECT_EQ(ReadProfileString(ini_, "S", "k", ""), "22");
}

// A forked child shares its parent's open descriptors; neither may take
// the other's notice of a change. The parent wrote last, the child changes
// the file in place and reads it, then the parent must see the change.
TEST_F(ProfileTest, ChangesByAForkedChildAreSeenByTheParent) {
  ASSERT_EQ(WriteProfileString(ini_, "S", "k", "aaaa"), 0);
  EXPECT_EQ(ReadProfileString(ini_, "S", "k", ""), "aaaa");
  struct stat ours {};
  ASSERT_EQ(::stat(ini_.c_str(), &ours), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    bool ok = ReadProfileString(ini_, "S", "k", "") == "aaaa";
    {
      std::fstream f(ini_, std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(6);
      f << "bbbb";
    }
    const struct timespec times[2] = {ours.st_atim, ours.st_mtim};
    ok = ok && ::utimensat(AT_FDCWD, ini_.c_str(), times, 0) == 0;
    ok = ok && ReadProfileString(ini_, "S", "k", "") == "bbbb";
    ok = ok && WriteProfileString(ini_, "T", "k", "1") == 0;
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadProfileString(ini_, "S", "k", ""), "bbbb");
  EXPECT_EQ(ReadProfileString(ini_, "T", "k", ""), "1");
  ASSERT_EQ(WriteProfileString(ini_, "S", "k", "aaaa"), 0);
  EXPECT_EQ(Slurp(ini_), "[S]\nk=aaaa\n\n[T]\nk=1\n");
}

TEST_F(ProfileTest, ReadsAfterAFailedReadAreNotServedFromAnOldCopy) {
  Spit(ini_, "[S]\nk=1\n");
  EXPECT_EQ(ReadProfileString(ini_, "S", "k", ""), "1");
  FailingFileLayer failing;
  SetCurrentFileLayer(&failing);
  failing.FailNth(FailingFileLayer::Call::kRead, 1, kErrAccessDenied);
  EXPECT_EQ(ReadProfileString(ini_, "S", "k", "def"), "def");
  EXPECT_EQ(ReadProfileString(ini_, "S", "k", "def"), "1");
  SetCurrentFileLayer(nullptr);

  MemoryFileLayer memory;
  SetCurrentFileLayer(&memory);
  memory.SetContents(ini_, "[S]\nk=mem1\n");
  EXPECT_EQ(ReadProfileString(ini_, "S", "k", ""), "mem1");
  memory.SetContents(ini_, "[S]\nk=mem2\n");
  EXPECT_EQ(ReadProfileString(ini_, "S", "k", ""), "mem2");
}

TEST_F(ProfileTest, ReplacingKeepsPermissionsAndFollowsLinks) {
  const std::string target = dir_ + "/real.ini";
  Spit(target, "[S]\nk=1\n");
  ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
  fs::create_symlink(target, ini_);
  ASSERT_EQ(WriteProfileString(ini_, "S", "k", "2"), 0);
  EXPECT_TRUE(fs::is_symlink(ini_));
  EXPECT_EQ(Slurp(target), "[S]\nk=2\n");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A settings file its user made read-only is refused by every write, and
// nothing of it changes, neither its contents nor its mode.
TEST_F(ProfileTest, ReadOnlyFileIsNotRewritten) {
  const std::string before = "[S]\nk=1\n";
  const std::vector<std::pair<const char*, std::function<OsError()>>> writes = {
      {"write a value", [&] { return WriteProfileString(ini_, "S", "k", "2"); }},
      {"add a value", [&] { return WriteProfileString(ini_, "T", "k", "2"); }},
      {"delete a key", [&] { return DeleteProfileKey(ini_, "S", "k"); }},
      {"delete a section", [&] { return DeleteProfileSection(ini_, "S"); }},
      {"write a section", [&] { return WriteProfileSection(ini_, "S", {"a=b"}); }},
  };
  for (const auto& [what, write] : writes) {
    SCOPED_TRACE(what);
    Spit(ini_, before);
    ASSERT_EQ(::chmod(ini_.c_str(), 0444), 0);
    EXPECT_EQ(write(), kErrAccessDenied);
    EXPECT_EQ(Slurp(ini_), before);
    EXPECT_EQ(ReadProfileString(ini_, "S", "k", ""), "1");
    struct stat st {};
    ASSERT_EQ(::stat(ini_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(FolderEntries(), (Lines{"TEST.INI"}));
    ASSERT_EQ(::chmod(ini_.c_str(), 0644), 0);
  }
}

TEST_F(ProfileTest, BareNameLivesInTheWindowsDirectory) {
  const char* old = std::getenv("SITLOG_INI_DIR");
  const std::string saved = old != nullptr ? old : "";
  ::setenv("SITLOG_INI_DIR", (dir_ + "/win").c_str(), 1);
  const OsError err = WriteProfileString("SITLOG.INI", "System", "Version", "1.5");
  const std::string read = ReadProfileString("sitlog.ini  ", "System", "Version", "");
  if (old != nullptr) {
    ::setenv("SITLOG_INI_DIR", saved.c_str(), 1);
  } else {
    ::unsetenv("SITLOG_INI_DIR");
  }
  EXPECT_EQ(err, 0);
  EXPECT_EQ(Slurp(dir_ + "/win/SITLOG.INI"), "[System]\nVersion=1.5\n");
  EXPECT_EQ(read, "");  // names keep their case: another file
}

TEST_F(ProfileTest, WriteIntoAMissingFolderIsReported) {
  EXPECT_EQ(WriteProfileString(dir_ + "/no/such/x.ini", "S", "k", "v"), kErrPathNotFound);
}

using Call = FailingFileLayer::Call;

struct Failure {
  const char* name;
  Call call;
  OsError error;
};

// Each step of a write can fail; every failure is reported, the file keeps
// its old contents and no temporary file stays behind.
const Failure kFailures[] = {
    {"open for re-read", Call::kOpen, kErrAccessDenied},
    {"re-read", Call::kRead, kErrGeneric},
    {"create temporary", Call::kCreateOrEmpty, kErrDiskFull},
    {"write", Call::kWrite, kErrDiskFull},
    {"flush", Call::kFlush, kErrGeneric},
    {"replace", Call::kReplace, kErrAccessDenied},
};

TEST_F(ProfileTest, InjectedFailuresAreReportedAndLeaveTheFileIntact) {
  const std::string before = "; mine\n[S]\nk=old\n";
  for (const Failure& f : kFailures) {
    SCOPED_TRACE(f.name);
    Spit(ini_, before);
    FailingFileLayer failing;
    SetCurrentFileLayer(&failing);
    failing.FailNth(f.call, 1, f.error);
    EXPECT_EQ(WriteProfileString(ini_, "S", "k", "new"), f.error);
    EXPECT_EQ(DeleteProfileSection(ini_, "S"), 0);  // the next write goes through
    SetCurrentFileLayer(nullptr);
    EXPECT_EQ(Slurp(ini_), "; mine\n");
    Spit(ini_, before);
    SetCurrentFileLayer(&failing);
    failing.FailNth(f.call, 1, f.error);
    EXPECT_NE(WriteProfileSection(ini_, "S", {"a=b"}), 0);
    SetCurrentFileLayer(nullptr);
    EXPECT_EQ(Slurp(ini_), before);
    EXPECT_EQ(FolderEntries(), (Lines{"TEST.INI"}));
  }
}

TEST_F(ProfileTest, EditListLandsWholeOrNotAtAll) {
  using K = ProfileEdit::Kind;
  const std::string before = "; mine\n[A]\nk=1\nx=2\n[B]\nk=3\n[C]\nk=4\n";
  const std::vector<ProfileEdit> edits = {
      {K::kDeleteSection, "C", "", ""},
      {K::kSetValue, "A", "k", "one"},
      {K::kDeleteKey, "A", "x", ""},
      {K::kSetValue, "D", "new", "v\nw"},
  };
  Spit(ini_, before);
  EXPECT_EQ(ApplyProfileEdits(ini_, edits), 0);
  EXPECT_EQ(Slurp(ini_), "; mine\n[A]\nk=one\n[B]\nk=3\n\n[D]\nnew=vw\n");
  // A failure anywhere in the one replace leaves the file as it was.
  for (const Failure& f : kFailures) {
    SCOPED_TRACE(f.name);
    Spit(ini_, before);
    FailingFileLayer failing;
    SetCurrentFileLayer(&failing);
    failing.FailNth(f.call, 1, f.error);
    EXPECT_EQ(ApplyProfileEdits(ini_, edits), f.error);
    SetCurrentFileLayer(nullptr);
    EXPECT_EQ(Slurp(ini_), before);
    EXPECT_EQ(FolderEntries(), (Lines{"TEST.INI"}));
  }
  // One bad name refuses the whole list.
  std::vector<ProfileEdit> bad = edits;
  bad.push_back({K::kSetValue, "A]", "k", "v"});
  EXPECT_EQ(ApplyProfileEdits(ini_, bad), kErrInvalidProfileName);
  EXPECT_EQ(Slurp(ini_), before);
}

TEST_F(ProfileTest, ShortWriteIsReported) {
  Spit(ini_, "[S]\nk=old\n");
  FailingFileLayer failing;
  SetCurrentFileLayer(&failing);
  failing.ShortWriteNth(1, 3, kErrDiskFull);
  EXPECT_EQ(WriteProfileString(ini_, "S", "k", "a much longer value"), kErrDiskFull);
  SetCurrentFileLayer(nullptr);
  EXPECT_EQ(Slurp(ini_), "[S]\nk=old\n");
  EXPECT_EQ(FolderEntries(), (Lines{"TEST.INI"}));
}

TEST_F(ProfileTest, WorksOverAnyFileLayer) {
  MemoryFileLayer memory;
  SetCurrentFileLayer(&memory);
  const std::string path = "/mem/PEGRL32.INI";
  memory.SetContents(path, "[Options]\nVerbose=1\n");
  EXPECT_EQ(ReadProfileString(path, "options", "verbose", ""), "1");
  EXPECT_EQ(WriteProfileString(path, "Options", "Location", "2"), 0);
  std::string bytes;
  ASSERT_TRUE(memory.GetContents(path, &bytes));
  EXPECT_EQ(bytes, "[Options]\nVerbose=1\nLocation=2\n");
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(ProfileTest, ThreadsWritingDifferentKeysLoseNone) {
  constexpr int kThreads = 4;
  constexpr int kKeys = 15;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t] {
      for (int i = 0; i < kKeys; ++i) {
        EXPECT_EQ(
            WriteProfileString(ini_, "Shared", "t" + std::to_string(t) + "_" + std::to_string(i),
                               std::to_string(i)),
            0);
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(ProfileKeyNames(ini_, "Shared").size(), static_cast<std::size_t>(kThreads * kKeys));
}

// Two processes write different keys of one section many times at once.
// Each write re-reads the file under the writer lock, so neither loses the
// other's keys.
class ProfileSlow : public ProfileTest {};

TEST_F(ProfileSlow, TwoProcessesWritingDifferentKeysLoseNone) {
  constexpr int kKeys = 60;
  std::vector<pid_t> children;
  for (const char* prefix : {"a", "b"}) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int failures = 0;
      for (int i = 0; i < kKeys; ++i) {
        const std::string key = std::string(prefix) + std::to_string(i);
        if (WriteProfileString(ini_, "Shared", key, key + "!") != 0) ++failures;
        // Rewrite one key of its own over and over as well.
        if (WriteProfileString(ini_, prefix, "count", std::to_string(i)) != 0) ++failures;
      }
      ::_exit(failures == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(ProfileKeyNames(ini_, "Shared").size(), 2u * kKeys);
  for (const char* prefix : {"a", "b"}) {
    for (int i = 0; i < kKeys; ++i) {
      const std::string key = std::string(prefix) + std::to_string(i);
      EXPECT_EQ(ReadProfileString(ini_, "Shared", key, ""), key + "!");
    }
    EXPECT_EQ(ReadProfileString(ini_, prefix, "count", ""), std::to_string(kKeys - 1));
  }
  EXPECT_EQ(FolderEntries(), (Lines{"TEST.INI"}));
}

}  // namespace
}  // namespace os
