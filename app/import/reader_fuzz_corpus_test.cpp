// Replays the seed corpora of the import's and the clipboard parser's fuzz
// targets (hand-made inputs and every input that ever made a target fail)
// in every build.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/import/import_fuzz_entry.h"
#include "app/tools/clipboard_fuzz_entry.h"
#include "os/fuzz_corpus_for_test.h"

namespace sitlog {
namespace {

TEST(ReaderFuzzCorpusTest, ReplaysEverySeed) {
  const std::filesystem::path import_dir(IMPORT_FUZZ_CORPUS_DIR);
  EXPECT_GT(os::ReplayCorpus(import_dir / "html", ImportFuzzHtml), 0);
  EXPECT_GT(os::ReplayCorpus(import_dir / "text", ImportFuzzText), 0);
  EXPECT_GT(os::ReplayCorpus(std::filesystem::path(CLIPBOARD_FUZZ_CORPUS_DIR) / "clipboard",
                             ClipboardFuzzOne),
            0);
}

}  // namespace
}  // namespace sitlog
