// The ring of slots a browse page slides in: the same elements in the same
// order as a double-ended queue given the same pushes, pops and erases,
// while a slot that leaves is handed out again with its storage.

#include "app/browse/slot_ring.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace sitlog {
namespace {

std::vector<std::string> Elements(const SlotRing<std::string>& ring) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < ring.size(); ++i) out.push_back(ring[i]);
  return out;
}

// Each step: 'B'/'F' push at the back/front, 'b'/'f' pop there, digits
// erase that element, 'c' clears.
TEST(SlotRingTest, HoldsWhatADequeHoldsThroughEverySequence) {
  const char* sequences[] = {
      "BBBBB",                  // grows at the back
      "FFFFF",                  // grows at the front
      "BFBFBF",                 // both ends
      "BBBfBfBfBfBfBfBf",       // a page sliding down, full from the start
      "FFFbFbFbFbFbFbFb",       // a page sliding up
      "BBBfBbFfBbFBBfB",        // slides both ways, then grows while wrapped
      "BBBfBBB",                // grows at the back while wrapped
      "BBBbFFF",                // grows at the front while wrapped
      "BBBBffFFFFB",            // fills up from the front, then grows
      "BBBB0B2B1BF3",           // erases at every place
      "BBBfBfBcBBFFbBfB",       // cleared, then filled again
      "BBBBBfffffBBBBBbbbbbF",  // emptied at each end
  };
  for (const char* sequence : sequences) {
    SCOPED_TRACE(sequence);
    SlotRing<std::string> ring;
    std::deque<std::string> model;
    int made = 0;
    for (const char* step = sequence; *step; ++step) {
      const std::string value = "element " + std::to_string(++made);
      switch (*step) {
        case 'B':
          ring.push_back() = value;
          model.push_back(value);
          break;
        case 'F':
          ring.push_front() = value;
          model.push_front(value);
          break;
        case 'b':
          ring.pop_back();
          model.pop_back();
          break;
        case 'f':
          ring.pop_front();
          model.pop_front();
          break;
        case 'c':
          ring.clear();
          model.clear();
          break;
        default: {
          const auto i = static_cast<std::size_t>(*step - '0');
          ring.erase(i);
          model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
        }
      }
      ASSERT_EQ(Elements(ring), std::vector<std::string>(model.begin(), model.end()))
          << "after step " << (step - sequence);
      ASSERT_EQ(ring.empty(), model.empty());
      if (!model.empty()) {
        EXPECT_EQ(ring.front(), model.front());
        EXPECT_EQ(ring.back(), model.back());
      }
    }
  }
}

// A page that slides writes each new row into the slot the leaving row
// had: its storage, and whatever that row left in it.
TEST(SlotRingTest, ASlotLeavingOneEndIsTheNextPushAtTheOther) {
  SlotRing<std::string> ring;
  for (int i = 0; i < 3; ++i) ring.push_back() = std::string(40, static_cast<char>('a' + i));
  const char* storage = ring.front().data();
  ring.pop_front();
  std::string& down = ring.push_back();
  EXPECT_EQ(down.data(), storage);
  EXPECT_EQ(down, std::string(40, 'a'));
  ring.pop_back();
  std::string& up = ring.push_front();
  EXPECT_EQ(up.data(), storage);
  EXPECT_EQ(ring.size(), 3u);
}

}  // namespace
}  // namespace sitlog
