/*
 * Tests the scripted prompter against its contract: scripted answers in order, a record of every
 * prompt and beep, and failures for unexpected, mismatched, leftover and unofferable prompts.
 * Failures are caught with EXPECT_NONFATAL_FAILURE. Each such block builds and destroys its own
 * prompter, so failures raised by the destructor land inside the block.
 */
#include "launcher/testkit/scripted_prompter.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "launcher/testkit/printers.h"

namespace pegrl32::testkit {
namespace {

MessageRequest question(const char* text, int helpContext = 0) {
  // A Yes/No question titled "Rookstep", the shape that the safe-answer and ordering tests need.
  return {text, "Rookstep", MessageIcon::Question, MessageButtons::YesNo, helpContext};
}

TEST(ScriptedPrompter, AnswersExpectedPromptsInOrderAndRecordsThem) {
  ScriptedPrompter p;
  p.expectMessage("Restart Pegrail", Answer::Yes, 31969)
      .expectInput("Section Name", QString("Games"))
      .expectColour(StoredColour{0xFF});
  EXPECT_EQ(p.messageBox(question("Do you really want to Restart Pegrail?", 31969)), Answer::Yes);
  EXPECT_EQ(p.inputBox({"Please enter the Section Name to be created:", "", "", 31960}),
            std::optional<QString>("Games"));
  // Records the offered colour 0x8000000F while returning the scripted one, as prompts()[2] checks
  // below.
  EXPECT_EQ(p.colourDialog(0x8000000F, 0), StoredColour{0xFF});
  p.beep();
  p.beep();
  EXPECT_EQ(p.beeps(), 2);
  ASSERT_EQ(p.prompts().size(), 3u);
  EXPECT_EQ(p.prompts()[0].kind, PromptKind::Message);
  EXPECT_EQ(p.prompts()[0].message.buttons, MessageButtons::YesNo);
  EXPECT_EQ(p.prompts()[2].colour, 0x8000000Fu);
  EXPECT_EQ(p.pending(), 0u);
}

TEST(ScriptedPrompter, UnexpectedPromptFailsNamingItsTextAndGetsASafeAnswer) {
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedPrompter p;
        EXPECT_EQ(p.messageBox(question("Delete everything?")), Answer::No);
      },
      "Delete everything?");
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedPrompter p;
        EXPECT_EQ(p.inputBox({"Name of the section?", "", "x", 0}), std::nullopt);
      },
      "Name of the section?");
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedPrompter p;
        EXPECT_EQ(p.fileDialog({"", 1, "Select Program", "exe", true, false, 0}), "");
      },
      "Select Program");
}

TEST(ScriptedPrompter, MismatchFailsAndDoesNotConsumeTheExpectation) {
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedPrompter p;
        p.expectMessage("Section full", Answer::Ok, 31984);
        // Right text, wrong help context.
        EXPECT_EQ(p.messageBox({"Section full. Unable to append entry to section: [A]", "",
                                MessageIcon::Exclamation, MessageButtons::OkCancel, 31985}),
                  Answer::Cancel);
        EXPECT_EQ(p.pending(), 1u);
        p.messageBox({"Section full. Unable to append entry to section: [A]", "",
                      MessageIcon::Exclamation, MessageButtons::Ok, 31984});
      },
      "help context 31985");
}

TEST(ScriptedPrompter, AnswerLeftInTheQueueFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedPrompter p;
        p.expectMessage("Could not find Pegrail's configuration file", Answer::Yes);
      },
      "Could not find Pegrail's configuration file");
}

TEST(ScriptedPrompter, MenusAreMatchedByTheirShownCaptions) {
  ScriptedPrompter p;
  MenuRequest request;
  MenuItem a;
  a.id = 3;
  a.caption = "Top";
  MenuItem hidden;
  hidden.id = 4;
  hidden.caption = "Secret";
  hidden.hidden = true;
  request.items = {a, hidden};
  p.expectMenu("Top", 3).expectMenu("Top", std::nullopt);
  EXPECT_EQ(p.popupMenu(request), std::optional<int>(3));
  // The hidden Secret item is left out, so the shown text is just "Top".
  EXPECT_EQ(p.popupMenu(request), std::nullopt);
  EXPECT_EQ(p.prompts().back().text, "Top");
  EXPECT_EQ(p.prompts().back().kind, PromptKind::Menu);
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedPrompter q;
        EXPECT_EQ(q.popupMenu(request), std::nullopt);
      },
      "Top");
  // A disabled item is shown but cannot be chosen.
  MenuItem greyed;
  greyed.id = 5;
  greyed.caption = "Restore";
  greyed.disabled = true;
  request.items.push_back(greyed);
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedPrompter q;
        q.expectMenu("Top|Restore", 5);
        EXPECT_EQ(q.popupMenu(request), std::nullopt);
      },
      "not offered");
}

}  // namespace
}  // namespace pegrl32::testkit
