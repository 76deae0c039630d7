/*
 * Takes local files dragged onto a shown button and runs them with that button's entry. Drag enter
 * accepts any drag carrying local files; drag move and drop accept only where dropTarget finds a
 * button above the command button, and nothing while the options window is open. handleDrop gives
 * the first file to an open button setup, starts each file on its own when the entry is the
 * Command Line command, or else runs the entry with all the files as arguments.
 */
#include "launcher/bar/bar_window.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>

#include "launcher/bar/button_setup_hooks.h"
#include "launcher/config/text_fold.h"

namespace pegrl32 {

// ---- drops ---------------------------------------------------------------

QStringList Bar::localFiles(const QMimeData* data) {
  QStringList files;
  // Non-local URLs are skipped, so a drag of remote links alone gives an empty list and is
  // refused.
  if (data == nullptr || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) files.append(url.toLocalFile());
  }
  return files;
}

int Bar::dropTarget(QPoint widgetPos, const QStringList& files) const {
  if (files.isEmpty() || optionsOpen()) return -1;
  // A point on the one-pixel border hits no button.
  if (!rect().adjusted(1, 1, -1, -1).contains(widgetPos)) return -1;
  const int n = drawing_.buttonFromPoint(view_, widgetPos - QPoint(1, 1)).index;
  return n > 0 ? n : -1;
}

void Bar::dragEnterEvent(QDragEnterEvent* event) {
  if (optionsOpen() || localFiles(event->mimeData()).isEmpty()) return;
  event->acceptProposedAction();
}

void Bar::dragMoveEvent(QDragMoveEvent* event) {
  if (dropTarget(event->position().toPoint(), localFiles(event->mimeData())) > 0) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void Bar::dropEvent(QDropEvent* event) {
  const QStringList files = localFiles(event->mimeData());
  const int n = dropTarget(event->position().toPoint(), files);
  if (n <= 0) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  handleDrop(n, files, event->modifiers() & Qt::ControlModifier);
}

void Bar::handleDrop(int button, const QStringList& files, bool ctrl) {
  if (ButtonSetupHooks* hooks = registry_.buttonSetup()) {
    hooks->fileDropped(files.first());
    repaintBar();
    return;
  }
  if (static_cast<std::size_t>(button) >= buttons_.size()) return;
  // Ctrl chooses the entry of mouse key 2 with no shift; a plain drop uses mouse key 1.
  const int mouse = ctrl ? 2 : 1;
  const LaunchEntry e = buttons_[button].entry(0, mouse);
  if (sameText(e.command.trimmed(), u"Command Line")) {
    for (const QString& file : files) {
      LaunchEntry program;
      // "/?" would ask for parameters; "//?" is given back as it is and
      // names the same file.
      program.command = QString(file).replace(QStringLiteral("/?"), QStringLiteral("//?"));
      // Each file starts in its own folder.
      program.startDir = QFileInfo(file).absolutePath();
      program.size = 1;
      runner_.runCommand(program);
    }
    return;
  }
  runner_.runCommand(e, files, handleOf(button, 0, mouse));
}

}  // namespace pegrl32
