#pragma once
// The common file dialog of the bar, shown through the prompts port.

#include <QString>

#include "launcher/platform/prompts.h"

namespace pegrl32 {

struct FileDialogOptions {
  QString filter;       // the caller's "desc|patterns|..." pairs
  int filterIndex = 1;  // 2 selects the caller's first filter
  QString title;
  QString defaultExt;
  bool mustExist = false;
  bool save = false;
  int helpContext = 0;
};

// Shows the dialog with "All Files|*.*" before the caller's filters; the
// chosen full path, or "" when cancelled.
QString showFileDialog(Prompts& prompts, const FileDialogOptions& options);

}  // namespace pegrl32
