// Sequences and positions through the dispatch: every SET form and RESET
// followed by NEXT or PREVIOUS over a small table with one deleted record.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "drivers/lgr/dispatch_fixture_for_test.h"

namespace lgr::testing {
namespace {

constexpr std::size_t kName = 0;  // K_NAME, unique, no case

class SequenceTest : public DispatchFixture {
 public:
  void SetUp() override {
    DispatchFixture::SetUp();
    file_ = &Instance(DeclareSmall(), "seq");
    Create(*file_);
    Open(*file_);
    // Record order D A X B C; key order A B C D X. X goes again.
    for (const char* name : {"D", "A", "X", "B", "C"}) ptr_[name] = AddSmall(*file_, name, 1);
    // X is read and its POSITION taken before the DELETE, so x_position_ names a record number
    // that no longer exists; the REGET tests use it to probe a gap in the table.
    Ok(*file_, di::OpGet, {ptr_["X"]});
    x_position_ = Ok(*file_, di::OpPosition).text;
    Ok(*file_, di::OpDelete);
  }

  // The POSITION and POSITION(K_NAME) texts of a record.
  std::string FilePositionOf(const std::string& name) {
    // Both helpers GET the record first, so they replace the buffer and the current record; call
    // them before filling the buffer for the operation under test.
    Ok(*file_, di::OpGet, {ptr_[name]});
    return Ok(*file_, di::OpPosition).text;
  }
  std::string KeyPositionOf(const std::string& name) {
    Ok(*file_, di::OpGet, {ptr_[name]});
    return DoKey(*file_, kName, di::OpPositionKey).text;
  }

  di::FileInstance* file_ = nullptr;
  std::map<std::string, std::intptr_t> ptr_;
  std::string x_position_;
};

// next and previous list the names read, in order, until a read answers 33; an empty list means
// the very first read finds nothing.
struct SequenceCase {
  const char* what;
  std::function<void(SequenceTest&)> set;
  std::vector<std::string> next;
  std::vector<std::string> previous;
};

TEST_F(SequenceTest, EverySetFormThenNextAndPrevious) {
  // The key-value SET forms search at the value held in the buffer, so the name is put there
  // first; the 1 is only the record's other field.
  const auto set_key_value = [](SequenceTest& t, const char* name, std::int32_t code,
                                std::vector<std::intptr_t> args) {
    SetSmall(*t.file_, name, 1);
    t.Ok(*t.file_, code, std::move(args));
  };
  // Record order without X is D A B C and key order is A B C D. So SET(file, A) reads A B C
  // forwards and A D backwards. Starting at the deleted X passes over the gap: B C one way, A D
  // the other.
  const std::vector<SequenceCase> cases = {
      {"SET(file)",
       [](SequenceTest& t) { t.Ok(*t.file_, di::OpSet); },
       {"D", "A", "B", "C"},
       {"C", "B", "A", "D"}},
      {"SET(file, 0)",
       [](SequenceTest& t) { t.Ok(*t.file_, di::OpSetPointer, {0}); },
       {"D", "A", "B", "C"},
       {"C", "B", "A", "D"}},
      {"SET(file, A)",
       [](SequenceTest& t) { t.Ok(*t.file_, di::OpSetPointer, {t.ptr_["A"]}); },
       {"A", "B", "C"},
       {"A", "D"}},
      {"SET(file, deleted X)",
       [](SequenceTest& t) { t.Ok(*t.file_, di::OpSetPointer, {t.ptr_["X"]}); },
       {"B", "C"},
       {"A", "D"}},
      {"SET(file, past the end) reads the last record",
       [](SequenceTest& t) { t.Ok(*t.file_, di::OpSetPointer, {t.ptr_["C"] + 100}); },
       {"C"},
       {"C", "B", "A", "D"}},
      {"SET(file, below every record): backwards reads the first record",
       [](SequenceTest& t) { t.Ok(*t.file_, di::OpSetPointer, {1}); },
       {"D", "A", "B", "C"},
       {"D"}},
      {"RESET(file, A)",
       [](SequenceTest& t) { t.Ok(*t.file_, di::OpReset, {}, {t.FilePositionOf("A")}); },
       {"A", "B", "C"},
       {"A", "D"}},
      {"SET(file, key) at B",
       [&](SequenceTest& t) {
         // The key value only picks the starting record; the reads then go in record order, which
         // is why PREVIOUS from B gives B A D.
         set_key_value(t, "B", di::OpSetFileKey,
                       {reinterpret_cast<std::intptr_t>(&t.file_->key(kName))});
       },
       {"B", "C"},
       {"B", "A", "D"}},
      {"SET(file, key) at deleted X",
       [&](SequenceTest& t) {
         // The case expects nothing at or above X in key order going forwards. Backwards it starts
         // at D, and D is first in record order, so PREVIOUS stops after it.
         set_key_value(t, "X", di::OpSetFileKey,
                       {reinterpret_cast<std::intptr_t>(&t.file_->key(kName))});
       },
       {},
       {"D"}},
      {"SET(key)",
       [](SequenceTest& t) { t.DoKey(*t.file_, kName, di::OpSetKey); },
       {"A", "B", "C", "D"},
       {"D", "C", "B", "A"}},
      {"SET(key, key) at b, case ignored",
       [&](SequenceTest& t) {
         const auto key = reinterpret_cast<std::intptr_t>(&t.file_->key(kName));
         // The lowercase value matches B only because the key ignores case; the reads then follow
         // key order.
         set_key_value(t, "b", di::OpSetKeyValue, {key, key});
       },
       {"B", "C", "D"},
       {"B", "A"}},
      {"SET(key, B)",
       [](SequenceTest& t) { t.DoKey(*t.file_, kName, di::OpSetKeyPointer, {t.ptr_["B"]}); },
       {"B", "C", "D"},
       {"B", "A"}},
      {"SET(key, deleted X) falls back to the key's last entry",
       [](SequenceTest& t) { t.DoKey(*t.file_, kName, di::OpSetKeyPointer, {t.ptr_["X"]}); },
       {"D"},
       {"D", "C", "B", "A"}},
      {"SET(key, key, C)",
       [&](SequenceTest& t) {
         // Value and record number together name one exact entry, C's, so the reads start there in
         // key order.
         set_key_value(t, "C", di::OpSetKeyValuePointer,
                       {reinterpret_cast<std::intptr_t>(&t.file_->key(kName)), t.ptr_["C"]});
       },
       {"C", "D"},
       {"C", "B", "A"}},
      {"RESET(key, B)",
       [](SequenceTest& t) {
         t.DoKey(*t.file_, kName, di::OpResetKey, {}, {t.KeyPositionOf("B")});
       },
       {"B", "C", "D"},
       {"B", "A"}},
      {"RESET(key, B) with the trailing blanks trimmed",
       [](SequenceTest& t) {
         std::string position = t.KeyPositionOf("B");
         // The key part of the position is blank-padded when short, so the trimmed text must land
         // on the same entry as the full one.
         position.erase(position.find_last_not_of(' ') + 1);
         t.DoKey(*t.file_, kName, di::OpResetKey, {}, {position});
       },
       {"B", "C", "D"},
       {"B", "A"}},
  };
  // Each case is set again before each direction, because the first pass ends the sequence and the
  // rules then refuse further reads.
  for (const SequenceCase& c : cases) {
    for (const bool backwards : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (backwards ? ", PREVIOUS" : ", NEXT"));
      c.set(*this);
      // EOF and BOF only look: the reads that follow are the same.
      Ok(*file_, di::OpEof);
      Ok(*file_, di::OpBof);
      EXPECT_EQ(ReadNames(*file_, backwards ? di::OpPrevious : di::OpNext),
                backwards ? c.previous : c.next);
      // The sequence ended with 33; the rules now refuse a further read.
      Fails(*file_, di::OpNext, di::ErrRecordNotAvailable);
    }
  }
}

TEST_F(SequenceTest, NextAndPreviousMeetWhatAnotherInstanceChangedBetweenReads) {
  // The second instance shares the engine and the disk file, so its changes appear between this
  // instance's reads.
  di::FileInstance& other = Instance(DeclareSmall(), "seq");
  Open(other);
  DoKey(*file_, kName, di::OpSetKey);
  Ok(*file_, di::OpNext);
  EXPECT_EQ(Name(*file_), "A");
  // Key order is now A AB B C D, so the next read from A finds AB.
  AddSmall(other, "AB", 1);  // lands right after the record just read
  Ok(*file_, di::OpNext);
  EXPECT_EQ(Name(*file_), "AB");
  Ok(other, di::OpGet, {ptr_["B"]});
  Ok(other, di::OpDelete);  // the record that would come next
  Ok(*file_, di::OpNext);
  EXPECT_EQ(Name(*file_), "C");
  // Key order becomes A AB BB C D, so PREVIOUS from C finds BB, then AB and A.
  AddSmall(other, "BB", 1);  // behind the reader now
  Ok(*file_, di::OpPrevious);
  EXPECT_EQ(Name(*file_), "BB");
  EXPECT_EQ(ReadNames(*file_, di::OpPrevious), (std::vector<std::string>{"AB", "A"}));
}

TEST_F(SequenceTest, EofAndBofAnswerWithoutMoving) {
  Ok(*file_, di::OpSet);
  // Nothing has been read yet, so BOF is still 0.
  EXPECT_EQ(Ok(*file_, di::OpBof).value, 0);
  Ok(*file_, di::OpNext);
  Ok(*file_, di::OpNext);
  Ok(*file_, di::OpNext);
  EXPECT_EQ(Name(*file_), "B");
  // After D, A and B only C remains, so EOF is 0; once C is read it is 1, and C stays current with
  // its pointer.
  EXPECT_EQ(Ok(*file_, di::OpEof).value, 0);
  Ok(*file_, di::OpNext);
  EXPECT_EQ(Ok(*file_, di::OpEof).value, 1);
  EXPECT_EQ(Name(*file_), "C");
  EXPECT_EQ(Ok(*file_, di::OpPointer).value, ptr_["C"]);
}

TEST_F(SequenceTest, SkipMovesWithoutReadingAndLeavesNoCurrentRecord) {
  Ok(*file_, di::OpSet);
  SetSmall(*file_, "untouched", 7);
  // From the start the skip passes D and A. The buffer keeps the values set above, and no record
  // is current, so POINTER answers 33.
  Ok(*file_, di::OpSkip, {2});
  EXPECT_EQ(Name(*file_), "untouched");
  Fails(*file_, di::OpPointer, di::ErrRecordNotAvailable);
  Ok(*file_, di::OpNext);
  EXPECT_EQ(Name(*file_), "B");
  // Two records lie behind it; a longer skip stops on the first record and
  // succeeds, and NEXT reads on from there.
  Ok(*file_, di::OpSkip, {-5});
  Ok(*file_, di::OpNext);
  EXPECT_EQ(Name(*file_), "A");
  // A SKIP of 5 from A runs past C and stops at the end, so the following NEXT finds nothing.
  Ok(*file_, di::OpSkip, {5});
  Fails(*file_, di::OpNext, di::ErrRecordNotAvailable);
}

TEST_F(SequenceTest, PositionResetAndRegetComeBackToTheRecord) {
  const std::string file_position = FilePositionOf("A");
  ASSERT_EQ(file_position.size(), 4u);
  const std::string key_position = KeyPositionOf("B");
  // Four bytes of record number, then the key's value padded to its full length.
  ASSERT_EQ(key_position.size(), 14u);
  for (const bool trimmed : {false, true}) {
    SCOPED_TRACE(trimmed ? "trimmed" : "as answered");
    std::string kp = key_position;
    if (trimmed) kp.erase(kp.find_last_not_of(' ') + 1);
    Ok(*file_, di::OpReget, {}, {file_position});
    EXPECT_EQ(Name(*file_), "A");
    DoKey(*file_, kName, di::OpRegetKey, {}, {kp});
    // DoKey returns its result without checking it, so the error code is checked here.
    EXPECT_EQ(di::ErrorCode(), 0);
    EXPECT_EQ(Name(*file_), "B");
    Ok(*file_, di::OpReset, {}, {file_position});
    Ok(*file_, di::OpNext);
    EXPECT_EQ(Name(*file_), "A");
  }
}

TEST_F(SequenceTest, KeyPositionIsTheRecordAsRead) {
  const std::string as_read = KeyPositionOf("B");
  // Only the buffer changes. The key position must still be the one taken from the entry as read.
  SetSmall(*file_, "Z", 9);  // changed in the buffer, not written
  EXPECT_EQ(DoKey(*file_, kName, di::OpPositionKey).text, as_read);
}

TEST_F(SequenceTest, RegetRefusesWhatIsGoneOrTooShort) {
  Fails(*file_, di::OpReget, di::ErrRecordNotFound, {}, {x_position_});
  // Under four bytes there is no record number, so REGET and RESET both refuse the text.
  Fails(*file_, di::OpReget, di::ErrRecordNotFound, {}, {"ab"});
  Fails(*file_, di::OpReset, di::ErrRecordNotFound, {}, {"ab"});
  EXPECT_EQ(DoKey(*file_, kName, di::OpRegetKey, {}, {"ab"}).error, di::ErrRecordNotFound);
  // A key position whose value belongs to another record.
  std::string wrong = KeyPositionOf("B");
  // Swapping in A's record number pairs B's key value with A's record. No entry has both, so the
  // exact-entry REGET finds nothing.
  wrong.replace(0, 4, FilePositionOf("A"));
  EXPECT_EQ(DoKey(*file_, kName, di::OpRegetKey, {}, {wrong}).error, di::ErrRecordNotFound);
}

TEST_F(SequenceTest, DirectReads) {
  SetSmall(*file_, "c", 0);
  // The lowercase value finds C through the case-ignoring key.
  EXPECT_EQ(DoKey(*file_, kName, di::OpGetByKey).error, 0);
  EXPECT_EQ(Name(*file_), "C");
  Fails(*file_, di::OpGet, di::ErrRecordNotFound, {ptr_["X"]});
  // A negative pointer names no record and gives the same 35 as a deleted one.
  Fails(*file_, di::OpGet, di::ErrRecordNotFound, {-1});
  EXPECT_EQ(DoKey(*file_, kName, di::OpGetKeyPointer, {ptr_["D"]}).error, 0);
  EXPECT_EQ(Name(*file_), "D");
  SetSmall(*file_, "X", 0);
  // X was deleted, so its key entry is gone too.
  EXPECT_EQ(DoKey(*file_, kName, di::OpGetByKey).error, di::ErrRecordNotFound);
}

}  // namespace
}  // namespace lgr::testing
