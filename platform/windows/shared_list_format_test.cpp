#include "platform/windows/shared_list_format.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace windows {
namespace {

constexpr char kFormat[] = "107L|M~Description~@S100@25R~Rating~@N2@";

TEST(SharedListFormatTest, OneTextIsParsedOnceAndWrittenAlready) {
  const std::shared_ptr<const ListFormat> first = SharedListFormat(kFormat);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(SharedListFormat(std::string(kFormat)), first);
  EXPECT_EQ(first->Write(), kFormat);
  ASSERT_EQ(first->columns().size(), 2u);
  EXPECT_EQ(first->columns()[1].header, "Rating");
  const std::shared_ptr<const ListFormat> other = SharedListFormat("30L~Name~");
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, first);
  EXPECT_EQ(other->Write(), "30L~Name~");
}

TEST(SharedListFormatTest, AFormatThatDoesNotParseIsNone) {
  for (const char* text : {"", "garbage((", "12X|~unclosed", "L10"}) {
    EXPECT_EQ(SharedListFormat(text), nullptr) << text;
  }
}

// More texts than are kept: each still reads as its own text, and a
// format handed out before the table started again stays as it was.
TEST(SharedListFormatTest, MoreTextsThanKeptEachReadAsTheirOwn) {
  const std::shared_ptr<const ListFormat> held = SharedListFormat(kFormat);
  for (std::size_t i = 0; i < 3 * kSharedListFormatsKept; ++i) {
    const std::string text = std::to_string(i + 1) + "L~Column~";
    const std::shared_ptr<const ListFormat> f = SharedListFormat(text);
    ASSERT_NE(f, nullptr) << text;
    EXPECT_EQ(f->Write(), text);
    EXPECT_EQ(f->columns()[0].width, static_cast<int>(i + 1));
  }
  EXPECT_EQ(held->Write(), kFormat);
  EXPECT_EQ(SharedListFormat(kFormat)->Write(), kFormat);
}

// Browses on threads of their own open with the same format at once.
TEST(SharedListFormatTest, ThreadsAskingAtOnceGetEqualFormats) {
  std::vector<std::thread> threads;
  std::vector<std::string> written(8);
  for (std::size_t t = 0; t < written.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        const std::string text = std::to_string(40 + i % 70) + "L|M~Shared~@S30@";
        written[t] = SharedListFormat(text)->Write();
        if (written[t] != text) return;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (const std::string& w : written) EXPECT_EQ(w, "99L|M~Shared~@S30@");
}

}  // namespace
}  // namespace windows
