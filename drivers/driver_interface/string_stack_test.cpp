/*
 * Tests StringStack as a last-in, first-out store of byte strings. Popped texts come back in
 * reverse push order with their NUL and 0xFF bytes intact, and each entry keeps its own copy.
 * Popping an empty stack gives an empty text. Entries from PushEmpty start empty even when reused,
 * and PopInto replaces its target whole. The stack holds kCapacity (32) entries, and a 33rd push
 * ends the process with "check failed" rather than being lost.
 */
#include "drivers/driver_interface/string_stack.h"

#include <gtest/gtest.h>

#include <string>

namespace di {
namespace {

TEST(StringStackTest, KeepsBytesAsTheyAre) {
  StringStack stack;
  // The explicit length 4 is needed: built from the bare literal, the string would stop at the
  // first NUL and hold one byte.
  const std::string raw("\x01\x00\xFF\x00", 4);
  stack.Push(raw);
  stack.Push("text");
  EXPECT_EQ(stack.Depth(), 2u);
  EXPECT_EQ(stack.Pop(), "text");
  const std::string back = stack.Pop();
  EXPECT_EQ(back.size(), 4u);
  EXPECT_EQ(back, raw);
}

TEST(StringStackTest, PopFromEmptyGivesAnEmptyText) {
  StringStack stack;
  EXPECT_EQ(stack.Pop(), "");
  stack.Discard();
  EXPECT_EQ(stack.Depth(), 0u);
}

TEST(StringStackTest, EachEntryOwnsItsCopy) {
  StringStack stack;
  std::string source = "before";
  stack.Push(source);
  source = "after!";
  EXPECT_EQ(stack.Pop(), "before");
}

// An entry filled in place and popped into a kept text: a reused entry
// starts empty whatever it held, and a shorter text leaves nothing of a
// longer one behind, on either side.
TEST(StringStackTest, EntriesFilledInPlaceStartEmptyAndPopWhole) {
  StringStack stack;
  std::string out = "a longer text than any of these entries";
  const std::string raw("\x00\x01long position bytes\xFF", 22);
  // The texts are the 22-byte raw text, "ab", the empty text and a 3-byte prefix. Each pass reuses
  // the slot the previous pass popped, so any leftover bytes of a longer earlier text would show.
  for (const std::string& text : {raw, std::string("ab"), std::string(), raw.substr(0, 3)}) {
    SCOPED_TRACE(text.size());
    std::string& entry = stack.PushEmpty();
    EXPECT_TRUE(entry.empty());
    entry.append(text);
    // Pushing and popping an entry above the filled one shows it stays intact beneath another
    // entry.
    stack.Push("above");
    EXPECT_EQ(stack.Pop(), "above");
    stack.PopInto(out);
    EXPECT_EQ(out, text);
    EXPECT_EQ(stack.Depth(), 0u);
  }
  stack.Push("kept");
  stack.PopInto(out);
  EXPECT_EQ(out, "kept");
  stack.PopInto(out);  // from an empty stack
  EXPECT_EQ(out, "");
}

TEST(StringStackTest, HoldsThirtyTwoEntries) {
  StringStack stack;
  for (std::size_t i = 0; i < StringStack::kCapacity; ++i) stack.Push(std::to_string(i));
  EXPECT_EQ(stack.Depth(), 32u);
  for (std::size_t i = StringStack::kCapacity; i-- > 0;) EXPECT_EQ(stack.Pop(), std::to_string(i));
}

TEST(StringStackDeathTest, APushBeyondThirtyTwoIsNeverDropped) {
  // The "threadsafe" style runs the death statement in a freshly started copy of the test binary
  // instead of a plain fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        StringStack stack;
        for (std::size_t i = 0; i <= StringStack::kCapacity; ++i) stack.Push("x");
      },
      "check failed");
}

}  // namespace
}  // namespace di
