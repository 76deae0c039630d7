#pragma once
// The prompts port over Qt's own (non-native) dialogs. A box with a help
// context offers a Help button and F1, which open that context in the help
// port without ending the box.
// REQUIRES: the GUI thread.

#include <QString>

#include "launcher/platform/help.h"
#include "launcher/platform/prompts.h"

class QWidget;

namespace pegrl32 {

class QtPrompts : public Prompts {
 public:
  // parent (may be null) owns the dialogs' placement; help must outlive this.
  QtPrompts(QWidget* parent, HelpPort* help) : parent_(parent), help_(help) {}

  Answer messageBox(const MessageRequest& request) override;
  std::optional<QString> inputBox(const InputRequest& request) override;
  QString fileDialog(const FileDialogRequest& request) override;
  std::optional<StoredColour> colourDialog(StoredColour initial, int helpContext) override;
  void beep() override;
  std::optional<int> popupMenu(const MenuRequest& request) override;

 private:
  QWidget* parent_;
  HelpPort* help_;
};

// The file dialog's filters in Qt's form: "desc|*.a;*.b" becomes
// "desc (*.a *.b)" and "*.*" becomes "*"; one entry per pair.
QStringList qtNameFilters(const QString& filter);

}  // namespace pegrl32
