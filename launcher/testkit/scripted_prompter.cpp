/*
 * Implements the scripted prompter. Each prompt method turns its request into a RecordedPrompt and
 * hands it to take, which records it and checks it against the front of the expectation queue. A
 * match is popped and its scripted answer returned. A mismatch or an empty queue adds a non-fatal
 * GoogleTest failure, and the method falls back to a cancelling answer. The expect methods only
 * append to the queue and return the prompter for chaining, and the destructor reports whatever
 * was never consumed.
 */
#include "launcher/testkit/scripted_prompter.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace pegrl32::testkit {
namespace {

const char* kindName(PromptKind kind) {
  switch (kind) {
    case PromptKind::Message:
      return "message box";
    case PromptKind::Input:
      return "input box";
    case PromptKind::File:
      return "file dialog";
    case PromptKind::Colour:
      return "colour dialog";
    case PromptKind::Menu:
      return "popup menu";
  }
  // Reached only for a value outside the enumerators, so the failure message still has a name.
  return "prompt";
}

}  // namespace

ScriptedPrompter::~ScriptedPrompter() {
  // One failure per leftover expectation, so a test that queued more prompts than the code showed
  // fails even when every call it made matched.
  for (const Expectation& e : expected_) {
    ADD_FAILURE() << "expected " << kindName(e.kind) << " \"" << e.textPart.toStdString()
                  << "\" never came";
  }
}

ScriptedPrompter& ScriptedPrompter::expectMessage(const QString& textPart, Answer answer,
                                                  int helpContext) {
  expected_.push_back({PromptKind::Message, textPart, helpContext, answer, {}, {}, {}});
  return *this;
}

ScriptedPrompter& ScriptedPrompter::expectInput(const QString& textPart,
                                                std::optional<QString> answer, int helpContext) {
  expected_.push_back({PromptKind::Input, textPart, helpContext, Answer::Cancel, answer, {}, {}});
  return *this;
}

ScriptedPrompter& ScriptedPrompter::expectFile(const QString& titlePart, const QString& answer,
                                               int helpContext) {
  expected_.push_back({PromptKind::File, titlePart, helpContext, Answer::Cancel, answer, {}, {}});
  return *this;
}

ScriptedPrompter& ScriptedPrompter::expectColour(std::optional<StoredColour> answer,
                                                 int helpContext) {
  expected_.push_back({PromptKind::Colour, QString(), helpContext, Answer::Cancel, {}, answer, {}});
  return *this;
}

ScriptedPrompter& ScriptedPrompter::expectMenu(const QString& captionPart,
                                               std::optional<int> answer) {
  // Help context -1 lets a menu match whatever context is recorded; popupMenu records 0.
  Expectation e{PromptKind::Menu, captionPart, -1, Answer::Cancel, {}, {}, {}};
  e.menuId = answer;
  expected_.push_back(e);
  return *this;
}

std::optional<int> ScriptedPrompter::popupMenu(const MenuRequest& request) {
  QStringList shown;
  for (const MenuItem& item : request.items) {
    // Disabled items stay in the text: for Top, a hidden Secret and a disabled Restore the text is
    // "Top|Restore".
    if (!item.hidden && !item.separator) shown << item.caption;
  }
  RecordedPrompt p{PromptKind::Menu, shown.join(u'|'), 0, {}, {}, {}, 0, request};
  const std::optional<Expectation> e = take(p);
  // A scripted nullopt means the menu was closed without a choice, and gives nullopt without any
  // failure.
  if (!e || !e->menuId) return std::nullopt;
  for (const MenuItem& item : request.items) {
    // A person cannot choose what the menu does not offer.
    if (item.id == *e->menuId && !item.separator && (item.hidden || item.disabled)) {
      ADD_FAILURE() << "scripted choice " << *e->menuId << " \"" << item.caption.toStdString()
                    << "\" is not offered by the menu \"" << p.text.toStdString() << "\"";
      return std::nullopt;
    }
  }
  return e->menuId;
}

std::optional<ScriptedPrompter::Expectation> ScriptedPrompter::take(const RecordedPrompt& prompt) {
  // Recorded before matching, so prompts() also holds the prompts that failed.
  prompts_.push_back(prompt);
  if (expected_.empty()) {
    ADD_FAILURE() << "unexpected " << kindName(prompt.kind) << ": \"" << prompt.text.toStdString()
                  << "\"";
    return std::nullopt;
  }
  const Expectation& next = expected_.front();
  // The kind must match, textPart is a substring test, and the help context is compared only when
  // the expectation gave one (not -1).
  if (next.kind != prompt.kind || !prompt.text.contains(next.textPart) ||
      (next.helpContext >= 0 && next.helpContext != prompt.helpContext)) {
    ADD_FAILURE() << "unexpected " << kindName(prompt.kind) << ": \"" << prompt.text.toStdString()
                  << "\" (help context " << prompt.helpContext << "); expected "
                  << kindName(next.kind) << " \"" << next.textPart.toStdString()
                  << "\" (help context " << next.helpContext << ")";
    // The expectation stays queued, so a later matching prompt can still consume it.
    return std::nullopt;
  }
  // Copied before pop_front, which would leave the reference next dangling.
  Expectation e = next;
  expected_.pop_front();
  return e;
}

Answer ScriptedPrompter::messageBox(const MessageRequest& request) {
  RecordedPrompt p{PromptKind::Message, request.text, request.helpContext, request, {}, {}, 0, {}};
  const std::optional<Expectation> e = take(p);
  // Without a match, the answer comes from cancelAnswer for the buttons offered; for Yes/No the
  // tests expect No.
  return e ? e->answer : cancelAnswer(request.buttons);
}

std::optional<QString> ScriptedPrompter::inputBox(const InputRequest& request) {
  RecordedPrompt p{PromptKind::Input, request.prompt, request.helpContext, {}, request, {}, 0, {}};
  const std::optional<Expectation> e = take(p);
  return e ? e->text : std::nullopt;
}

QString ScriptedPrompter::fileDialog(const FileDialogRequest& request) {
  RecordedPrompt p{PromptKind::File, request.title, request.helpContext, {}, {}, request, 0, {}};
  const std::optional<Expectation> e = take(p);
  // An unmatched dialog, or one scripted with no text, yields an empty path.
  return e && e->text ? *e->text : QString();
}

std::optional<StoredColour> ScriptedPrompter::colourDialog(StoredColour initial, int helpContext) {
  RecordedPrompt p{PromptKind::Colour, QString(), helpContext, {}, {}, {}, initial, {}};
  const std::optional<Expectation> e = take(p);
  return e ? e->colour : std::nullopt;
}

}  // namespace pegrl32::testkit
