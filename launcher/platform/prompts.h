#pragma once
// The prompts port: every message box, input box, file dialog, colour dialog
// and beep of the bar goes through it, so that no test ever waits on a modal
// window. The Qt implementation is QtPrompts; tests use the testkit's
// ScriptedPrompter.

#include <QPoint>
#include <QString>
#include <optional>
#include <vector>

#include "launcher/config/value_forms.h"

namespace pegrl32 {

enum class MessageIcon { None, Critical, Question, Exclamation, Information };
enum class MessageButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class Answer { Ok, Cancel, Abort, Retry, Ignore, Yes, No };

struct MessageRequest {
  QString text;
  QString title;
  MessageIcon icon = MessageIcon::None;
  MessageButtons buttons = MessageButtons::Ok;
  int helpContext = 0;  // > 0: the box offers Help and F1
};

struct InputRequest {
  QString prompt;
  QString title;
  QString defaultText;
  int helpContext = 0;
};

// What the file dialog is shown with. The filter is "desc|patterns|..."
// with patterns separated by ";"; filterIndex counts its pairs from 1.
struct FileDialogRequest {
  QString filter;
  int filterIndex = 1;
  QString title;
  QString defaultExt;  // without the dot
  bool mustExist = false;
  bool save = false;
  int helpContext = 0;
};

// One item of a popup menu. A choice is carried by its id.
struct MenuItem {
  int id = 0;
  QString caption;   // "&" marks the mnemonic
  QString shortcut;  // shown right-aligned after the caption
  bool checked = false;
  bool hidden = false;
  bool separator = false;
  bool disabled = false;  // shown greyed; cannot be chosen
};

struct MenuRequest {
  std::vector<MenuItem> items;
  std::optional<QPoint> at;   // screen point; nullopt: at the cursor
  bool above = false;         // the menu's bottom edge on at
  bool rightAligned = false;  // the menu's right edge on at
};

class Prompts {
 public:
  Prompts() = default;
  Prompts(const Prompts&) = delete;
  Prompts& operator=(const Prompts&) = delete;
  virtual ~Prompts() = default;

  // The button the user chose; closing the box counts as its cancel button
  // (Cancel, or No for Yes/No, or Ok for a box with only Ok).
  virtual Answer messageBox(const MessageRequest& request) = 0;
  // The text entered, or nullopt when cancelled.
  virtual std::optional<QString> inputBox(const InputRequest& request) = 0;
  // The chosen file's full path, or "" when cancelled.
  virtual QString fileDialog(const FileDialogRequest& request) = 0;
  // The chosen colour (stored form), or nullopt when cancelled.
  virtual std::optional<StoredColour> colourDialog(StoredColour initial, int helpContext) = 0;
  virtual void beep() = 0;
  // The chosen item's id, or nullopt when the menu closed without a choice.
  virtual std::optional<int> popupMenu(const MenuRequest& request) = 0;
};

// The answer a box gives when it is closed without a choice.
Answer cancelAnswer(MessageButtons buttons);

}  // namespace pegrl32
