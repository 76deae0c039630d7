/*
 * Turns a SEND text into one of three options, tried in the order TCF=, FULLBUILD, PNM=, and
 * returns the answer text. NextTableName finds the answer to PNM= by walking the table's B-tree to
 * the first table-name record after a given name.
 */
#include "drivers/lgr/lgr_send.h"

#include "drivers/driver_interface/text_ref.h"
#include "drivers/lgr/btree.h"
#include "drivers/lgr/lgr_engine.h"
#include "drivers/lgr/record_keys.h"
#include "os/chartable.h"

namespace lgr {
namespace {

constexpr std::string_view kTcf = "TCF=";
constexpr std::string_view kFullBuildOption = "FULLBUILD";
constexpr std::string_view kPnm = "PNM=";

// The name of the first table whose name sorts above `after`, or "".
std::string NextTableName(LgrTableDesc& t, std::string_view after) {
  // A table that is not attached, or has no tree, answers an empty name.
  if (!(t.table_flags & kTableAttached) || t.btree_file == nullptr) return {};
  LgrItem* next = nullptr;
  if (LgrNextItem(*t.btree_file, LgrTableNameKey(after), &next) != 0) return {};
  // The first key byte is the record's kind, so the name starts at byte 1: a four-byte key holding
  // the kind byte and "ABC" gives "ABC".
  if (next == nullptr || next->key_length == 0 || next->bytes()[0] != kKindTableName) return {};
  // An owned copy: the page the record lies in may go before the caller reads.
  return std::string(reinterpret_cast<const char*>(next->bytes()) + 1, next->key_length - 1u);
}

}  // namespace

std::string LgrSend(LgrTableDesc& t, std::string_view text) {
  // Without a NUL, `find` gives npos and the whole text is kept.
  text = text.substr(0, text.find('\0'));
  text = di::TrimTrailingBlanks(text);
  // TCF= is looked for anywhere in the text and before FULLBUILD, so "FULLBUILD TCF=x" only sets
  // the path.
  if (const std::size_t at = text.find(kTcf); at != std::string_view::npos) {
    t.engine->transactions().control_path = std::string(text.substr(at + kTcf.size()));
    return {};
  }
  if (text.size() >= kFullBuildOption.size() &&
      os::Upper(text.substr(0, kFullBuildOption.size())) == kFullBuildOption) {
    // The answer is the value from before any change.
    std::string answer = (t.table_flags & kFullBuild) ? "ON" : "OFF";
    if (text.size() > kFullBuildOption.size() && text[kFullBuildOption.size()] == '=') {
      // Only two characters are compared: "FULLBUILD=ONX" turns the option on, and any value other
      // than ON, such as "OFF", clears it.
      const std::string_view value = text.substr(kFullBuildOption.size() + 1, 2);
      if (os::Upper(value) == "ON") {
        t.table_flags |= kFullBuild;
      } else {
        t.table_flags &= ~kFullBuild;
      }
    }
    return answer;
  }
  if (const std::size_t at = text.find(kPnm); at != std::string_view::npos) {
    return NextTableName(t, text.substr(at + kPnm.size()));
  }
  return {};
}

}  // namespace lgr
