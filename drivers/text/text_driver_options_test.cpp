// SEND options, the declaration's "/" options and the settings of OPEN.
#include "drivers/text/driver_fixture.h"

namespace text::testing {
namespace {

class TextDriverOptionsTest : public DriverFixture {};

TEST_F(TextDriverOptionsTest, OptionTable) {
  WriteFile("a.txt", "");
  // The second argument is the record size; with 512 bytes the first FILEBUFFERS answer is 1024,
  // twice the record.
  File file = NewFile("a.txt", 512);
  Open(*file, 0x42);
  struct Case {
    std::string text;
    std::string answer;
  };
  // The cases run in order on one open file, so each sees what the earlier ones left. A SEND with
  // a value answers the setting it replaces: "tab=4" answers 8, and the following "TAB=-100"
  // answers 4. FILEBUFFERS counts 512-byte blocks, so 4 gives 2048. Every FILEBUFFERS from "=0" to
  // "=3000" answers 2048 and leaves it in force. The lower-case, blank-padded " file buffers = 2 "
  // is taken and sets 1024.
  const std::vector<Case> cases = {
      {"TAB", "8"},
      {"ENDOFRECORD", "\r\n"},
      {"CLIP", "ON"},
      {"QUICKSCAN", "OFF"},
      {"FILEBUFFERS", "1024"},  // twice the record
      {"tab=4", "8"},
      {"TAB=-100", "4"},
      {"TAB", "-100"},
      {"CLIP=OFF", "ON"},
      {"CLIP=MAYBE", "OFF"},
      {"CLIP", "OFF"},
      {"CLIPX", ""},
      {"XYZ", ""},
      {"T", ""},
      {"FILEBUFFERS=4", "1024"},
      {"FILEBUFFERS", "2048"},
      {"FILEBUFFERS=0", "2048"},
      {"FILEBUFFERS=1", "2048"},  // below the record and its line end
      {"FILEBUFFERS=99999999999999999999", "2048"},
      {"FILEBUFFERS=-3", "2048"},
      {"FILEBUFFERS=3000", "2048"},  // above the cap
      {" file buffers = 2 ", "2048"},
      {"FILEBUFFERS", "1024"},
      {"ENDOFRECORD=0", "\r\n"},
      {"ENDOFRECORD=17", "\r\n"},
      {"ENDOFRECORD=2,13,256", "\r\n"},
      {"ENDOFRECORD=3,35,35", "\r\n"},
      {"ENDOFRECORD", std::string("##\0", 3)},  // a missing value is 0
      {"ENDOFRECORD=1,10", std::string("##\0", 3)},
      {"ENDOFRECORD", "\n"},
      {"QUICKSCAN=ON", "OFF"},
      {"QUICKSCAN", "ON"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Send(*file, c.text), c.answer) << "'" << c.text << "'";
  }
  // Every refused size leaves the buffer able to hold a record and its end.
  EXPECT_EQ(State(*file).buffer->size(), 1024u);
  // The final QUICKSCAN=ON reaches both the state's flag and the buffer's caching switch.
  EXPECT_TRUE(State(*file).quick_scan);
  EXPECT_TRUE(State(*file).buffer->caching());
}

TEST_F(TextDriverOptionsTest, AnEndOfRecordThatNoLongerFitsTheBufferIsRefused) {
  WriteFile("a.txt", "");
  File file = NewFile("a.txt", 1020);
  Open(*file, 0x42);  // 2040 bytes
  // Two blocks, 1024 bytes, still hold the 1020-byte record plus its two-byte CR LF, so this is
  // taken. It answers the 2040 the open gave.
  EXPECT_EQ(Send(*file, "FILEBUFFERS=2"), "2040");
  EXPECT_EQ(Send(*file, "ENDOFRECORD=16"), "\r\n");  // 1036 bytes no longer fit
  // Four bytes fit exactly, since 1020 + 4 = 1024, so this end is taken and answers the CR LF it
  // replaces.
  EXPECT_EQ(Send(*file, "ENDOFRECORD=4,1,2,3,4"), "\r\n");
  EXPECT_EQ(Send(*file, "ENDOFRECORD"), "\x01\x02\x03\x04");
  EXPECT_EQ(Send(*file, "FILEBUFFERS=1"), "1024");
}

TEST_F(TextDriverOptionsTest, DeclarationOptionsApplyAtOpenAndReplaceEarlierSends) {
  WriteFile("a.txt", "a\tb   \r\n");
  // The declaration's "/" options come with a 12-byte record; the SENDs before OPEN are
  // overwritten when OPEN applies them.
  File file = Instance(Declare(12, "/TAB=4/CLIP=OFF"), "a.txt");
  Send(*file, "TAB=2");
  Send(*file, "ENDOFRECORD=1,10");
  Open(*file);
  EXPECT_EQ(Send(*file, "TAB"), "4");
  EXPECT_EQ(Send(*file, "CLIP"), "OFF");
  // ENDOFRECORD is back to CR LF although only TAB and CLIP are declared, so OPEN also drops the
  // earlier SEND that set it.
  EXPECT_EQ(Send(*file, "ENDOFRECORD"), "\r\n");
  Do(*file, di::OpSet);
  Do(*file, di::OpNext);
  // With TAB=4 the tab after "a" runs to column 4, so "b" is the fifth character. The rest of the
  // 12-byte record is blanks.
  EXPECT_EQ(Record(*file), "a   b       ");
}

TEST_F(TextDriverOptionsTest, OpenModesGiveQuickScanBufferAndLockByte) {
  WriteFile("a.txt", "");
  struct Case {
    std::intptr_t mode;
    std::uint32_t record_size;
    bool quick_scan;
    std::size_t buffer;
    bool lock_byte;
    bool read_only;
  };
  // In these cases modes 0x10 and 0x22 turn QUICKSCAN on with a buffer of 1024 bytes, or twice the
  // record when that is more (700 gives 1400). The other modes get 512. Modes with 0x40 take the
  // lock byte, and a low digit of 0 opens read only.
  const Case cases[] = {
      {0x10, 10, true, 1024, false, true},  {0x10, 700, true, 1400, false, true},
      {0x22, 10, true, 1024, false, false}, {0x42, 10, false, 512, true, false},
      {0x02, 10, false, 512, false, false}, {0x40, 10, false, 512, true, true},
  };
  for (const Case& c : cases) {
    File file = NewFile("a.txt", c.record_size);
    Open(*file, c.mode);
    AsciiFileState& state = State(*file);
    EXPECT_EQ(state.quick_scan, c.quick_scan) << c.mode;
    EXPECT_EQ(state.buffer_size, c.buffer) << c.mode;
    // The size the state records and the buffer's real size must agree.
    EXPECT_EQ(state.buffer->size(), c.buffer) << c.mode;
    EXPECT_EQ(state.lock_byte, c.lock_byte) << c.mode;
    EXPECT_EQ(state.read_only, c.read_only) << c.mode;
    EXPECT_EQ(Send(*file, "QUICKSCAN"), c.quick_scan ? "ON" : "OFF");
  }
}

}  // namespace
}  // namespace text::testing
