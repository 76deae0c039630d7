/*
 * Each case scripts the input boxes it expects, in order, then runs promptParameters and checks
 * the result and the title of every box.
 */
#include "launcher/commands/prompt_parameters.h"

#include <gtest/gtest.h>

#include "launcher/testkit/printers.h"
#include "launcher/testkit/scripted_prompter.h"

namespace pegrl32 {
namespace {

TEST(PromptParameters, Table) {
  struct Case {
    const char* text;
    // One entry for each box, in order: nullopt plays Cancel and an empty QString an empty answer.
    // The count must equal the number of unescaped "/?" in text.
    std::vector<std::optional<QString>> answers;
    const char* expected;
  } cases[] = {
      {"-f /? -g //?", {QStringLiteral("x")}, "-f x -g /?"},
      {"/?", {QStringLiteral("/? again")}, "/? again"},  // an answer is not asked again
      {"a /? b", {std::nullopt}, "a  b"},                // Cancel removes it
      {"  /?", {QString()}, ""},
      {"//?//?", {}, "/?/?"},
      {"no prompts", {}, "no prompts"},
      {"/?/?", {QStringLiteral("1"), QStringLiteral("2")}, "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    testkit::ScriptedPrompter prompts;
    for (const auto& a : c.answers) {
      // 31963 must match kParameterPromptHelpContext for the scripted box to be accepted.
      prompts.expectInput(QStringLiteral("Please enter parameters for the application:"), a, 31963);
    }
    EXPECT_EQ(promptParameters(prompts, QString::fromUtf8(c.text), QStringLiteral("Title")),
              QString::fromUtf8(c.expected));
    for (const auto& p : prompts.prompts()) EXPECT_EQ(p.input.title, QStringLiteral("Title"));
  }
}

}  // namespace
}  // namespace pegrl32
