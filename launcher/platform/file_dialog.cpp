/*
 * Copies the caller's options into a prompt request and puts "All Files|*.*" ahead of the caller's
 * pairs, so the caller's first filter sits at index 2.
 */
#include "launcher/platform/file_dialog.h"

namespace pegrl32 {

QString showFileDialog(Prompts& prompts, const FileDialogOptions& options) {
  FileDialogRequest request;
  request.filter = QStringLiteral("All Files|*.*");
  if (!options.filter.isEmpty()) request.filter += u'|' + options.filter;
  request.filterIndex = options.filterIndex;
  request.title = options.title;
  request.defaultExt = options.defaultExt;
  request.mustExist = options.mustExist;
  request.save = options.save;
  request.helpContext = options.helpContext;
  return prompts.fileDialog(request);
}

}  // namespace pegrl32
