// Message boxes, popups, file dialogs and the clipboard read of the Qt
// backend: each shown without Qt modality and without a nested event loop;
// the answer goes back to the asking thread once the user gives it.

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <utility>

#include "platform/windows/popup_menu.h"
#include "platform/windows/qt/file_filter.h"
#include "platform/windows/qt/gui_window.h"
#include "platform/windows/qt/qt_backend.h"

namespace windows::qt {
namespace {

QMessageBox::Icon IconOf(Icon icon) {
  switch (icon) {
    case Icon::kExclamation:
      return QMessageBox::Warning;
    case Icon::kQuestion:
      return QMessageBox::Question;
    case Icon::kHand:
      return QMessageBox::Critical;
    case Icon::kAsterisk:
      return QMessageBox::Information;
    case Icon::kNone:
      break;
  }
  return QMessageBox::NoIcon;
}

struct ButtonBit {
  int bit;
  QMessageBox::StandardButton button;
};

constexpr ButtonBit kButtons[] = {
    {button::Ok, QMessageBox::Ok},         {button::Yes, QMessageBox::Yes},
    {button::No, QMessageBox::No},         {button::Abort, QMessageBox::Abort},
    {button::Retry, QMessageBox::Retry},   {button::Ignore, QMessageBox::Ignore},
    {button::Cancel, QMessageBox::Cancel}, {button::Help, QMessageBox::Help},
};

}  // namespace

void QtBackend::ShowRequest(RequestId id, WindowId window_id, const ModalRequest& r) {
  if (answered_.count(id)) return;  // withdrawn before it was shown
  QWidget* parent = ParentFor(window_id);
  switch (r.kind) {
    case ModalRequest::Kind::kMessage: {
      auto* box = new QMessageBox(parent);
      box->setAttribute(Qt::WA_DeleteOnClose);
      // Qt's modality would block the whole frame, and with it every other
      // thread's windows; the model keeps the asking thread's windows inert.
      box->setWindowModality(Qt::NonModal);
      box->setWindowTitle(QString::fromStdString(r.caption));
      box->setText(QString::fromStdString(r.text));
      box->setIcon(IconOf(r.icon));
      const int buttons = r.buttons ? r.buttons : button::Ok;
      for (const ButtonBit& b : kButtons) {
        if (!(buttons & b.bit)) continue;
        QAbstractButton* added = box->addButton(b.button);
        added->setProperty("answerBit", b.bit);
        if (r.default_button == b.bit) box->setDefaultButton(b.button);
      }
      for (int bit : {button::Cancel, button::No, button::Ignore, button::Ok}) {
        if (!(buttons & bit)) continue;
        for (const ButtonBit& b : kButtons) {
          if (b.bit == bit) box->setEscapeButton(b.button);
        }
        break;
      }
      QObject::connect(box, &QMessageBox::buttonClicked, gui_, [this, id](QAbstractButton* b) {
        Answer(id, ModalAnswer{b->property("answerBit").toInt(), std::nullopt});
      });
      // Closed without a choice: the model gives the box's cancel answer.
      QObject::connect(box, &QDialog::finished, gui_, [this, id] { Answer(id, ModalAnswer{}); });
      QObject::connect(box, &QObject::destroyed, gui_, [this, id] { requests_.erase(id); });
      requests_[id] = box;
      box->show();
      box->raise();
      box->activateWindow();
      return;
    }
    case ModalRequest::Kind::kPopup: {
      auto* menu = new QMenu(parent);
      menu->setAttribute(Qt::WA_DeleteOnClose);
      for (const PopupItem& item : ParsePopupText(r.text)) {
        if (item.separator) {
          menu->addSeparator();
          continue;
        }
        QAction* a = menu->addAction(QString::fromStdString(item.text));
        a->setEnabled(item.available);
        a->setCheckable(item.check_item);
        a->setChecked(item.checked);
        const int number = item.number;
        QObject::connect(a, &QAction::triggered, gui_, [this, id, number] {
          Answer(id, ModalAnswer{number, std::nullopt});
        });
      }
      // The chosen item's triggered comes after the menu hides: a dismissal
      // is known only once the queue has had its turn.
      QObject::connect(menu, &QMenu::aboutToHide, gui_, [this, id] {
        QTimer::singleShot(0, gui_, [this, id] { Answer(id, ModalAnswer{0, std::nullopt}); });
      });
      QObject::connect(menu, &QObject::destroyed, gui_, [this, id] { requests_.erase(id); });
      requests_[id] = menu;
      QPoint at = QCursor::pos();
      if (last_input_key_) {
        // Asked from the keyboard: under the control that has the focus.
        if (QWidget* focus = QApplication::focusWidget()) {
          at = focus->mapToGlobal(QPoint(0, focus->height()));
        }
      }
      menu->popup(at);
      return;
    }
    case ModalRequest::Kind::kFileDialog: {
      auto* dialog = new QFileDialog(parent, QString::fromStdString(r.caption));
      dialog->setAttribute(Qt::WA_DeleteOnClose);
      dialog->setOption(QFileDialog::DontUseNativeDialog);
      dialog->setWindowModality(Qt::NonModal);
      // Names match their patterns without regard to case.
      dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
      dialog->setNameFilters(QtNameFilters(r.filter));
      dialog->setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
      dialog->setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
      const QString start = QString::fromStdString(r.text).trimmed();
      // The dialog starts where the name says (else in the current folder)
      // and never changes the process's current directory.
      if (!start.isEmpty()) {
        const QFileInfo info(start);
        dialog->setDirectory(info.absolutePath());
        dialog->selectFile(info.fileName());
      } else {
        dialog->setDirectory(QDir::currentPath());
      }
      QObject::connect(dialog, &QFileDialog::fileSelected, gui_, [this, id](const QString& path) {
        // The whole path, however long.
        Answer(id, ModalAnswer{1, path.toStdString()});
      });
      QObject::connect(dialog, &QDialog::finished, gui_, [this, id] {
        Answer(id, ModalAnswer{0, std::nullopt});
      });
      QObject::connect(dialog, &QObject::destroyed, gui_, [this, id] { requests_.erase(id); });
      requests_[id] = dialog;
      dialog->show();
      dialog->raise();
      dialog->activateWindow();
      return;
    }
    case ModalRequest::Kind::kPrintSetup:
      if (print_setup_) {
        print_setup_(id, r);
      } else {
        Answer(id, ModalAnswer{0, std::nullopt});
      }
      return;
    case ModalRequest::Kind::kClipboardRead: {
      const QString text = QGuiApplication::clipboard()->text();
      Answer(id, ModalAnswer{1, text.toStdString()});
      return;
    }
  }
}

}  // namespace windows::qt
