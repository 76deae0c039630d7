#pragma once
// A prompts port for tests: a queue of expected prompts with their answers.
// Every prompt and beep is recorded. A prompt that does not match the next
// expectation, or comes with none queued, fails the running test, naming
// the prompt's text, and gets a safe answer (Cancel, No or nothing).
// Expectations still queued when the prompter is destroyed fail the test.

#include <QString>
#include <deque>
#include <optional>
#include <vector>

#include "launcher/platform/prompts.h"

namespace pegrl32::testkit {

enum class PromptKind { Message, Input, File, Colour, Menu };

struct RecordedPrompt {
  PromptKind kind;
  QString text;  // message text, input prompt, or dialog title
  int helpContext = 0;
  MessageRequest message;   // Message
  InputRequest input;       // Input
  FileDialogRequest file;   // File
  StoredColour colour = 0;  // Colour: the colour offered
  MenuRequest menu;         // Menu (its text: the shown captions joined by "|")
};

class ScriptedPrompter : public Prompts {
 public:
  ScriptedPrompter() = default;
  ~ScriptedPrompter() override;

  // Queue one expected prompt. textPart must occur in its text (message
  // text, input prompt, dialog title); helpContext -1 accepts any.
  ScriptedPrompter& expectMessage(const QString& textPart, Answer answer, int helpContext = -1);
  ScriptedPrompter& expectInput(const QString& textPart, std::optional<QString> answer,
                                int helpContext = -1);
  ScriptedPrompter& expectFile(const QString& titlePart, const QString& answer,
                               int helpContext = -1);
  ScriptedPrompter& expectColour(std::optional<StoredColour> answer, int helpContext = -1);
  // A popup menu whose shown captions (disabled ones too), joined by "|",
  // contain captionPart; answered with the id (nullopt: closed without a
  // choice). An id of a hidden or disabled item fails the test.
  ScriptedPrompter& expectMenu(const QString& captionPart, std::optional<int> answer);

  const std::vector<RecordedPrompt>& prompts() const { return prompts_; }
  int beeps() const { return beeps_; }
  std::size_t pending() const { return expected_.size(); }

  Answer messageBox(const MessageRequest& request) override;
  std::optional<QString> inputBox(const InputRequest& request) override;
  QString fileDialog(const FileDialogRequest& request) override;
  std::optional<StoredColour> colourDialog(StoredColour initial, int helpContext) override;
  void beep() override { ++beeps_; }
  std::optional<int> popupMenu(const MenuRequest& request) override;

 private:
  struct Expectation {
    PromptKind kind;
    QString textPart;
    int helpContext;
    Answer answer = Answer::Cancel;
    std::optional<QString> text;
    std::optional<StoredColour> colour;
    std::optional<int> menuId;
  };

  // The expectation the prompt matches, taken off the queue; nullopt after
  // reporting the failure.
  std::optional<Expectation> take(const RecordedPrompt& prompt);

  std::deque<Expectation> expected_;
  std::vector<RecordedPrompt> prompts_;
  int beeps_ = 0;
};

}  // namespace pegrl32::testkit
