/*
 * Shows each prompt as a modal Qt dialog run by exec, and reads the result after exec returns.
 * Message and input boxes are laid out by hand around a button box. Files and colours use Qt's
 * non-native dialogs, and menus use QMenu. offerHelp adds Help and F1 to any of them when there is
 * a positive context and a help port. qtNameFilters turns the pipe-separated filter into Qt's
 * form.
 */
#include "launcher/platform/qt_prompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>
#include <map>

#include "launcher/platform/colours.h"

namespace pegrl32 {
namespace {

QStyle::StandardPixmap pixmapOf(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Critical:
      return QStyle::SP_MessageBoxCritical;
    case MessageIcon::Question:
      return QStyle::SP_MessageBoxQuestion;
    case MessageIcon::Exclamation:
      return QStyle::SP_MessageBoxWarning;
    case MessageIcon::Information:
    // None also reaches the information pixmap, but messageBox adds no icon for None.
    case MessageIcon::None:
      break;
  }
  return QStyle::SP_MessageBoxInformation;
}

struct ButtonSpec {
  QDialogButtonBox::StandardButton button;
  Answer answer;
};

// Buttons are added in list order. The return after the switch covers a value outside the enum.
std::vector<ButtonSpec> buttonsOf(MessageButtons buttons) {
  using B = QDialogButtonBox;
  switch (buttons) {
    case MessageButtons::Ok:
      return {{B::Ok, Answer::Ok}};
    case MessageButtons::OkCancel:
      return {{B::Ok, Answer::Ok}, {B::Cancel, Answer::Cancel}};
    case MessageButtons::AbortRetryIgnore:
      return {{B::Abort, Answer::Abort}, {B::Retry, Answer::Retry}, {B::Ignore, Answer::Ignore}};
    case MessageButtons::YesNoCancel:
      return {{B::Yes, Answer::Yes}, {B::No, Answer::No}, {B::Cancel, Answer::Cancel}};
    case MessageButtons::YesNo:
      return {{B::Yes, Answer::Yes}, {B::No, Answer::No}};
    case MessageButtons::RetryCancel:
      return {{B::Retry, Answer::Retry}, {B::Cancel, Answer::Cancel}};
  }
  return {{B::Ok, Answer::Ok}};
}

// Help button and F1 open the context and leave the dialog open.
void offerHelp(QDialog& dialog, QDialogButtonBox* buttons, HelpPort* help, int context) {
  // Nothing is added for a context of zero or below, or without a help port. The file and colour
  // dialogs pass no button box and get F1 only.
  if (context <= 0 || help == nullptr) return;
  auto show = [help, context] { help->showContext(context); };
  if (buttons != nullptr) {
    // A Help-role button emits helpRequested rather than accepted or rejected, so the dialog stays
    // open.
    buttons->addButton(QDialogButtonBox::Help);
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, &dialog, show);
  }
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), &dialog);
  // F1 acts wherever focus is inside the dialog window.
  f1->setContext(Qt::WindowShortcut);
  QObject::connect(f1, &QShortcut::activated, &dialog, show);
}

}  // namespace

// Parts are taken in description and pattern pairs, and an unpaired last part is dropped. For
// example, "Progs|*.exe;*.bat|All|*.*" gives "Progs (*.exe *.bat)" and "All (*)".
QStringList qtNameFilters(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
    for (QString& p : patterns) {
      p = p.trimmed();
      if (p == QStringLiteral("*.*")) p = QStringLiteral("*");
    }
    filters.append(parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')');
  }
  return filters;
}

Answer QtPrompts::messageBox(const MessageRequest& request) {
  QDialog box(parent_);
  box.setObjectName(QStringLiteral("promptMessageBox"));
  box.setWindowTitle(request.title);
  auto* layout = new QVBoxLayout(&box);
  auto* row = new QHBoxLayout;
  if (request.icon != MessageIcon::None) {
    auto* icon = new QLabel(&box);
    icon->setPixmap(box.style()->standardIcon(pixmapOf(request.icon)).pixmap(32, 32));
    row->addWidget(icon, 0, Qt::AlignTop);
  }
  auto* text = new QLabel(request.text, &box);
  text->setObjectName(QStringLiteral("promptText"));
  text->setWordWrap(true);
  row->addWidget(text, 1);
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(&box);
  // The Help button is not in answers, so clicking it leaves answer unchanged.
  std::map<QAbstractButton*, Answer> answers;
  for (const ButtonSpec& spec : buttonsOf(request.buttons)) {
    answers[buttons->addButton(spec.button)] = spec.answer;
  }
  offerHelp(box, buttons, help_, request.helpContext);
  layout->addWidget(buttons);

  // Escape or closing the window ends exec without a click, so the preset cancel answer is
  // returned.
  Answer answer = cancelAnswer(request.buttons);
  // The lambda captures answer and answers by reference. Both outlive exec, which is the only time
  // the lambda can run.
  QObject::connect(buttons, &QDialogButtonBox::clicked, &box, [&](QAbstractButton* button) {
    const auto it = answers.find(button);
    if (it == answers.end()) return;  // Help
    answer = it->second;
    box.accept();
  });
  box.exec();
  return answer;
}

std::optional<QString> QtPrompts::inputBox(const InputRequest& request) {
  QDialog box(parent_);
  box.setObjectName(QStringLiteral("promptInputBox"));
  box.setWindowTitle(request.title);
  auto* layout = new QVBoxLayout(&box);
  auto* label = new QLabel(request.prompt, &box);
  label->setWordWrap(true);
  layout->addWidget(label);
  auto* edit = new QLineEdit(request.defaultText, &box);
  edit->setObjectName(QStringLiteral("promptEdit"));
  edit->selectAll();
  layout->addWidget(edit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
  offerHelp(box, buttons, help_, request.helpContext);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
  // Any end other than Ok gives nullopt, including Escape and closing the window.
  if (box.exec() != QDialog::Accepted) return std::nullopt;
  return edit->text();
}

QString QtPrompts::fileDialog(const FileDialogRequest& request) {
  QFileDialog dialog(parent_, request.title);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  const QStringList filters = qtNameFilters(request.filter);
  dialog.setNameFilters(filters);
  // The index counts from 1. An index out of range leaves Qt's default filter selected.
  if (request.filterIndex >= 1 && request.filterIndex <= filters.size()) {
    dialog.selectNameFilter(filters[request.filterIndex - 1]);
  }
  dialog.setDefaultSuffix(request.defaultExt);
  if (request.save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  }
  offerHelp(dialog, nullptr, help_, request.helpContext);
  if (dialog.exec() != QDialog::Accepted) return QString();
  const QStringList chosen = dialog.selectedFiles();
  return chosen.isEmpty() ? QString() : chosen.front();
}

std::optional<StoredColour> QtPrompts::colourDialog(StoredColour initial, int helpContext) {
  QColorDialog dialog(parent_);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  // The palette turns a stored system colour into its current shade, so the dialog opens on the
  // colour the user sees.
  const QPalette palette = parent_ != nullptr ? parent_->palette() : QApplication::palette();
  const QColor start = colourFromStored(initial, palette);
  dialog.setCurrentColor(start);
  offerHelp(dialog, nullptr, help_, helpContext);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // An unchanged choice keeps a system colour symbolic.
  if (dialog.selectedColor().rgb() == start.rgb()) return initial;
  return storedFromColour(dialog.selectedColor());
}

void QtPrompts::beep() { QApplication::beep(); }

std::optional<int> QtPrompts::popupMenu(const MenuRequest& request) {
  QMenu menu(parent_);
  for (const MenuItem& item : request.items) {
    // Hidden items are skipped before the separator test, so a hidden separator is left out too.
    if (item.hidden) continue;
    if (item.separator) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(
        item.shortcut.isEmpty() ? item.caption : item.caption + u'\t' + item.shortcut);
    action->setData(item.id);
    action->setEnabled(!item.disabled);
    // Only checked items become checkable, so an unchecked item shows no mark.
    if (item.checked) {
      action->setCheckable(true);
      action->setChecked(true);
    }
  }
  // A menu whose items are all hidden is never shown.
  if (menu.isEmpty()) return std::nullopt;
  // The menu's real size places it above or to the left of the point.
  QPoint at = request.at.value_or(QCursor::pos());
  // The size comes from sizeHint before exec. For example, with y 500, above set and a height of
  // 120, the top lands at 380, so the bottom edge meets 500.
  const QSize size = menu.sizeHint();
  if (request.above) at.ry() -= size.height();
  if (request.rightAligned) at.rx() -= size.width();
  QAction* chosen = menu.exec(at);
  if (chosen == nullptr) return std::nullopt;
  // The data is the id stored when the action was added.
  return chosen->data().toInt();
}

}  // namespace pegrl32
