// Button setup's menus: the four menus of its menu bar, the Button menu as
// the bar's popup, and what each item does.

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include "launcher/bar/bar_window.h"
#include "launcher/commands/warn_user.h"
#include "launcher/platform/file_dialog.h"
#include "launcher/setup/button_setup_window.h"
#include "launcher/setup/comma_warning.h"
#include "launcher/setup/control_help.h"
#include "launcher/setup/icon_source.h"

namespace pegrl32 {
namespace {

// Help contexts for the file dialogs, warnings and input box below.
constexpr int kPictureBrowseHelp = 31997;
constexpr int kProgramBrowseHelp = 31994;
constexpr int kNoIconsHelp = 31989;
constexpr int kNewSectionHelp = 31960;
constexpr int kReservedSectionHelp = 31985;

// The menus: caption and shortcut per item; an empty caption is a separator.
struct Item {
  const char* caption;
  const char* shortcut;
};
// Holds one list per top-level menu, in menu-bar order. An item's position in its list is the
// index menuItem receives and its slot in items_, so separators count too. Inserting or moving an
// item shifts every later index used by menuItem, refreshMenus, ButtonSetupWindow::command and the
// control help names.
const std::vector<Item> kMenuItems[4] = {
    {{"C&lear", "Shift+Del"},
     {"&Restore", "Alt+Backspace"},
     {"", ""},
     {"&Add", "Ctrl+A"},
     {"&Insert", "Shift+Ins"},
     {"&Delete", "Ctrl+D"},
     {"", ""},
     {"Cu&t", ""},
     {"&Copy", ""},
     {"Insert &Paste", ""},
     {"&Overwrite Paste", ""}},
    {{"C&lear", ""},
     {"&Restore", ""},
     {"", ""},
     {"&Browse", ""},
     {"&Import", "Ctrl+I"},
     {"&Special", ""},
     {"", ""},
     {"Cu&t", ""},
     {"&Copy", ""},
     {"&Paste", ""}},
    {{"C&lear", ""},
     {"&Restore", ""},
     {"", ""},
     {"&Browse", "Ctrl+B"},
     {"&Import\tCtrl+I", ""},
     {"", ""},
     {"Cu&t", ""},
     {"&Copy", ""},
     {"&Paste", ""},
     {"", ""},
     {"S&wap", ""},
     {"", ""},
     {"Append To &Section", ""}},
    {{"C&lear", ""}, {"&Restore", ""}, {"", ""}, {"Cu&t", ""}, {"&Copy", ""}, {"&Paste", ""}},
};
// Each action's object name is <name>_<index>, e.g. mnuProgram_10 for Swap, which is the key the
// control help table uses.
const char* const kMenuNames[4] = {"mnuButton", "mnuIcon", "mnuProgram", "mnuPrograms"};
const char* const kMenuCaptions[4] = {"&Button", "&Icon", "Pro&gram", "Program&s"};

// Icon menu items beyond its own list: the Clear and Special submenus.
constexpr int kIconClear = 100;
// Submenu items reach menuItem as base + item number, above every plain index. menuItem tests
// kSpecial before kIconClear because 201 to 207 would also pass the kIconClear test.
constexpr int kSpecial = 200;
// Program menu: the Swap submenu.
constexpr int kSwap = 100;

// Files that load as one picture, whatever their icon count.
bool isPictureName(const QString& file) {
  // Matched only by ending and without case, so "Logo.PNG" counts. Any other file, such as an .exe
  // or .dll, goes through the icon count in browseIcon.
  static const char* const kinds[] = {"ico", "bmp", "wmf", "rle", "png",
                                      "svg", "xpm", "gif", "jpg"};
  for (const char* k : kinds) {
    if (file.endsWith(QString::fromLatin1(k), Qt::CaseInsensitive)) return true;
  }
  return false;
}

}  // namespace

// Builds the four menus and stores every action, separators included, in items_[m], so
// items_[m][i] is item i of kMenuItems[m]. Four positions become submenus rather than plain
// actions: Icon 0 (Clear), Icon 5 (Special), Program 10 (Swap) and Program 12 (Append To Section).
// Their menu actions get no triggered handler of their own; only their child items do.
void ButtonSetupWindow::buildMenus(QMenuBar* menuBar) {
  for (int m = 0; m < 4; ++m) {
    menus_[m] = menuBar->addMenu(QString::fromLatin1(kMenuCaptions[m]));
    menus_[m]->setObjectName(QStringLiteral("mnuTop_%1").arg(m));
    const std::vector<Item>& items = kMenuItems[m];
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
      QAction* a = nullptr;
      if (items[i].caption[0] == '\0') {
        a = menus_[m]->addSeparator();
      } else if ((m == 1 && (i == 0 || i == 5)) || (m == 2 && (i == 10 || i == 12))) {
        QMenu* sub = menus_[m]->addMenu(QString::fromLatin1(items[i].caption));
        a = sub->menuAction();
        if (m == 1 && i == 0) {
          sub->setObjectName(QStringLiteral("mnuIconClear"));
          const char* names[] = {"&Icon", "&ToolTip", "&Both"};
          // Clear's three items send 100, 101 and 102, which menuItem turns into the two flags of
          // clearIcon.
          for (int k = 0; k < 3; ++k) {
            QAction* s = sub->addAction(QString::fromLatin1(names[k]));
            s->setObjectName(QStringLiteral("mnuIconClear_%1").arg(k));
            connect(s, &QAction::triggered, this, [this, k] { menuItem(1, kIconClear + k); });
          }
        } else if (m == 1) {
          sub->setObjectName(QStringLiteral("mnuSpecialIcon"));
          const char* names[] = {"Text:...", "Date-Time:...", "24 Hour Time", "12 Hour Time",
                                 "Date",     "Disk Space:",   "Free Memory"};
          // Numbered from 1 so that k matches the cases of specialIcon: Text is 201 and Free
          // Memory is 207.
          for (int k = 1; k <= 7; ++k) {
            QAction* s = sub->addAction(QString::fromLatin1(names[k - 1]));
            s->setObjectName(QStringLiteral("mnuSpecialIcon_%1").arg(k));
            connect(s, &QAction::triggered, this, [this, k] { menuItem(1, kSpecial + k); });
          }
        } else if (i == 10) {
          swapMenu_ = sub;
          sub->setObjectName(QStringLiteral("mnuSwap"));
          // Each mouse/shift pair gets k = mouse + 4 * shift. For example, mouse 2 with shift 1
          // gives 6, which is named mnuSwap_6 and sent as menuItem(2, 106), so swapEntry(6) runs.
          for (int mouse = 1; mouse <= kMouseKeys; ++mouse) {
            for (int shift = 0; shift < kShiftStates; ++shift) {
              const int k = mouse + 4 * shift;
              QAction* s = sub->addAction(mouseKeyName(shift, mouse));
              s->setObjectName(QStringLiteral("mnuSwap_%1").arg(k));
              connect(s, &QAction::triggered, this, [this, k] { menuItem(2, kSwap + k); });
            }
          }
        } else {
          // This submenu's items are not built here; refreshMenus rebuilds them from the config's
          // user sections each time it opens.
          appendMenu_ = sub;
          sub->setObjectName(QStringLiteral("mnuAppendToSection"));
          connect(sub, &QMenu::aboutToShow, this, [this] { refreshMenus(); });
        }
      } else {
        a = menus_[m]->addAction(QString::fromLatin1(items[i].caption));
        // Only items with a shortcut get one, limited to this window. eventFilter lets these
        // shortcuts win over the text boxes' own keys.
        if (items[i].shortcut[0] != '\0') {
          a->setShortcut(QKeySequence(QString::fromLatin1(items[i].shortcut)));
          a->setShortcutContext(Qt::WindowShortcut);
        }
        connect(a, &QAction::triggered, this, [this, m, i] { menuItem(m, i); });
      }
      a->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(kMenuNames[m])).arg(i));
      items_[m].push_back(a);
    }
    // Every top menu brings its enabled states up to date just before it opens.
    connect(menus_[m], &QMenu::aboutToShow, this, [this] { refreshMenus(); });
  }
}

// Enables items from the current state of the model and the clipboard. The fixed indices are
// positions in kMenuItems: [m][1] is each menu's Restore, [0][9] and [0][10] are the two button
// pastes, [1][9] is the icon paste, [2][8] is the program paste (on any clipboard text) and [3][5]
// is the programs paste.
void ButtonSetupWindow::refreshMenus() {
  const bool restore = model_.canRestore();
  for (int m = 0; m < 4; ++m) items_[m][1]->setEnabled(restore);
  items_[0][9]->setEnabled(model_.canPasteButton());
  items_[0][10]->setEnabled(model_.canPasteButton());
  items_[1][9]->setEnabled(model_.canPasteIcon());
  items_[2][8]->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
  items_[3][5]->setEnabled(model_.canPasteEntries());
  // The append submenu is emptied and refilled on every call, so a section just made by
  // appendToSection is offered next time. The first item passes an empty name, which makes
  // appendToSection ask for a new section name.
  if (appendMenu_ != nullptr) {
    appendMenu_->clear();
    appendMenu_->addAction(QStringLiteral("(New Section)..."), this,
                           [this] { appendToSection({}); });
    appendMenu_->addSeparator();
    for (const QString& s : bar_.context().config.listUserSections()) {
      appendMenu_->addAction(s, this, [this, s] { appendToSection(s); });
    }
  }
}

// Shows the Button menu as a popup over the bar at a point relative to the bar. refreshMenus runs
// first, so each popup item's disabled flag copies the current state of the matching action. The
// chosen id is the item's index and goes through menuItem(0, id) like a menu-bar click; choosing
// nothing does nothing.
void ButtonSetupWindow::showButtonMenu(QPoint at) {
  refreshMenus();
  MenuRequest request;
  // The point goes from client coordinates to the bar widget's coordinates, then to screen
  // coordinates.
  request.at = bar_.mapToGlobal(Bar::fromClient(at));
  const std::vector<Item>& items = kMenuItems[0];
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    MenuItem item;
    item.id = i;
    item.separator = items[i].caption[0] == '\0';
    item.caption = QString::fromLatin1(items[i].caption);
    item.shortcut = QString::fromLatin1(items[i].shortcut);
    item.disabled = !items_[0][i]->isEnabled();
    request.items.push_back(item);
  }
  if (const std::optional<int> chosen = bar_.context().prompts.popupMenu(request)) {
    menuItem(0, *chosen);
  }
}

// ---- menus -------------------------------------------------------------------

void ButtonSetupWindow::menuItem(int menu, int index) {
  // Tells the add, insert, remove, cut and paste edits whether the bar's scroller is shown.
  const bool scroller = bar_.view().placement.scrollerShown;
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Edits that return a Repaint are kept in r. Edits that return an EditResult go through apply,
  // which also shows any warning they carry.
  Repaint r = Repaint::Nothing;
  if (menu == 0) {
    switch (index) {
      case 0:
        r = model_.clearButton();
        break;
      case 1:
        r = model_.restoreButton();
        break;
      case 3:
        apply(model_.add(scroller));
        break;
      case 4:
        apply(model_.insert(scroller));
        break;
      case 5:
        apply(model_.remove(scroller));
        break;
      case 7:
        apply(model_.cutButton(scroller));
        break;
      case 8:
        model_.copyButton();
        break;
      case 9:
        apply(model_.insertPaste(scroller));
        break;
      case 10:
        r = model_.overwritePaste();
        break;
      default:
        break;
    }
  } else if (menu == 1) {
    // Checked first, since every Special index is also at least kIconClear.
    if (index >= kSpecial) {
      specialIcon(index - kSpecial);
    } else if (index >= kIconClear) {
      // Icon (100) gives (true, false), ToolTip (101) gives (false, true) and Both (102) gives
      // (true, true).
      r = model_.clearIcon(index != kIconClear + 1, index != kIconClear);
    } else {
      switch (index) {
        case 1:
          r = model_.restoreIcon();
          break;
        case 3:
          browseIcon();
          break;
        case 4: {
          // Moved aside first so this window and the Import window opened next to it can both be
          // seen.
          moveAside();
          OpenRequest request;
          request.callingForm = 0;
          bar_.registry().open(WindowRole::Import, request);
          break;
        }
        case 7:
          r = model_.cutIcon();
          break;
        case 8:
          model_.copyIcon();
          break;
        case 9:
          r = model_.pasteIcon();
          break;
        default:
          break;
      }
    }
  } else if (menu == 2 && model_.selected() != 0) {
    // Index kSwap + k swaps the entry with mouse key k. With no button selected (0), the whole
    // Program menu does nothing.
    if (index >= kSwap) {
      model_.swapEntry(index - kSwap);
    } else {
      switch (index) {
        case 0:
          model_.clearEntry();
          break;
        case 1:
          model_.restoreEntry();
          break;
        case 3:
          browseProgram();
          break;
        case 4:
          // Program Import reuses the Icon menu's Import. The nested call redraws on its own, and
          // this call redraws again when it ends.
          menuItem(1, 4);
          break;
        case 6:
          // Cut copies the entry to the clipboard as formatLaunchEntry text, then clears it.
          clipboard->setText(formatLaunchEntry(model_.entry()));
          model_.clearEntry();
          break;
        case 7:
          clipboard->setText(formatLaunchEntry(model_.entry()));
          break;
        case 8:
          model_.pasteEntry(clipboard->text());
          break;
        default:
          break;
      }
    }
  } else if (menu == 3) {
    switch (index) {
      case 0:
        model_.clearEntries();
        break;
      case 1:
        model_.restoreEntries();
        break;
      case 3:
        model_.cutEntries();
        break;
      case 4:
        model_.copyEntries();
        break;
      case 5:
        model_.pasteEntries();
        break;
      default:
        break;
    }
  }
  // Runs on every path, including unknown indices and a Program item with no selection. Because of
  // this, helpers such as browseProgram do not need to redraw the fields themselves.
  applyRepaint(r);
  showLabels();
  showEntry();
  refreshMenus();
}

// Points the selected button's icon at file and index, keeping its other icon fields such as the
// tooltip. The change is applied only if bar_.loadPicture returns a picture.
void ButtonSetupWindow::configIconChange(const QString& file, int index) {
  if (model_.selected() == 0) return;
  IconValue icon = model_.working()[model_.selected()].icon;
  icon.file = file;
  icon.index = index;
  const QImage picture = bar_.loadPicture(icon);
  // A picture that cannot be made leaves the button as it was.
  if (picture.isNull()) return;
  applyRepaint(model_.setIcon(icon, picture));
  showLabels();
}

// Loops on the file dialog until a file is settled. Cancel or a name with a comma ends the loop. A
// picture extension is taken as index 0. A file with no icons shows a warning and reopens the
// dialog. A file with one icon is taken as index 0. A file with several icons opens the icon
// chooser on it.
void ButtonSetupWindow::browseIcon() {
  if (model_.selected() == 0) return;
  FileDialogOptions o;
  o.filter = QStringLiteral(
      "Picture Files|*.ico;*.bmp;*.wmf;*.rle;*.png;*.svg;*.xpm;*.gif;*.jpg;*.exe;*.dll");
  o.filterIndex = 2;
  o.title = QStringLiteral("Select Picture");
  o.mustExist = true;
  o.helpContext = kPictureBrowseHelp;
  for (;;) {
    const QString file = showFileDialog(bar_.context().prompts, o);
    if (file.isEmpty()) return;
    // A comma in the chosen path is refused through warnComma rather than stored.
    if (file.contains(QLatin1Char(','))) {
      warnComma(bar_.context(), file);
      return;
    }
    if (isPictureName(file)) {
      configIconChange(file, 0);
      return;
    }
    const int icons = icons_.count(file);
    if (icons == 0) {
      warnUser(
          bar_.context(),
          QStringLiteral("No icons in ") + file + QStringLiteral(".\n\nPlease select another file"),
          kNoIconsHelp);
      continue;
    }
    if (icons == 1) {
      configIconChange(file, 0);
      return;
    }
    moveAside();
    OpenRequest request;
    request.iconFile = file;
    bar_.registry().open(WindowRole::IconChooser, request);
    return;
  }
}

// Worked example: on a 1920x1080 screen at (0,0), with a 600x500 frame and 40-pixel buttons, x =
// 1920 - 600 - 40 = 1280 and y = (1080 - 500) / 3 = 193.
void ButtonSetupWindow::moveAside() {
  // Towards the right edge, a third down: the window opened beside it and
  // this one are both in sight.
  const QScreen* s = screen();
  if (s == nullptr) return;
  const QRect area = s->geometry();
  QWidget::move(area.left() + area.width() - frameGeometry().width() - bar_.drawing().buttonWidth(),
                area.top() + (area.height() - frameGeometry().height()) / 3);
}

// Turns a Special submenu number into an icon file string. Items 1, 2 and 6 ask for text and put
// their prefix in front of it, e.g. "Text:" + "Hi~There". The other items take a fixed name from
// plain. A cancelled or empty answer leaves the icon unchanged.
void ButtonSetupWindow::specialIcon(int item) {
  InputRequest ask;
  QString prefix;
  switch (item) {
    case 1:
      ask.title = QStringLiteral("Custom Text");
      ask.prompt = QStringLiteral(
          "Enter the text you wish to have appear on the Icon. You can enter up to TWO strings, "
          "separated by a '~'. The icons are quite small; long text may appear differently.");
      ask.helpContext = 31959;
      prefix = QStringLiteral("Text:");
      break;
    case 2:
      ask.title = QStringLiteral("Custom Date Time");
      ask.prompt = QStringLiteral(
          "Enter the formatting strings for the text you wish to have appear on the Icon. You "
          "can enter up to TWO strings, separated by a '\\~'. The icons are quite small; long "
          "text may appear differently.");
      ask.helpContext = 31957;
      prefix = QStringLiteral("Date-Time:");
      break;
    case 6:
      ask.title = QStringLiteral("Free Disk Space");
      ask.prompt = QStringLiteral("Enter the folder whose disk is checked. Default is /.");
      ask.helpContext = 31958;
      prefix = QStringLiteral("Disk Space:");
      break;
    default:
      break;
  }
  // Indexed by item number. The empty slots are index 0 and the items that ask for text.
  static const char* const plain[] = {"",     "", "",           "24 Hour Time", "12 Hour Time",
                                      "Date", "", "Free Memory"};
  QString file;
  if (prefix.isEmpty()) {
    // Keeps plain[] from being read outside its range.
    if (item < 1 || item > 7) return;
    file = QString::fromLatin1(plain[item]);
  } else {
    const std::optional<QString> answer = bar_.context().prompts.inputBox(ask);
    if (!answer || answer->isEmpty()) return;
    file = prefix + *answer;
  }
  configIconChange(file, 0);
}

// Appends the selected button's current entry to a config section, asking for a section name when
// chosen is empty. The checks run in order: blank name, reserved name, otherwise invalid name,
// then whether the entry fits the text form. Only after all of them pass is the normalized entry
// formatted, appended and its result reported.
void ButtonSetupWindow::appendToSection(const QString& chosen) {
  if (model_.selected() == 0) return;
  CommandContext& ctx = bar_.context();
  QString name = chosen;
  if (name.isEmpty()) {
    InputRequest ask;
    ask.prompt = QStringLiteral("Please enter the Section Name to be created:");
    ask.title = QString::fromUtf16(kApplicationTitle);
    ask.helpContext = kNewSectionHelp;
    name = ctx.prompts.inputBox(ask).value_or(QString()).trimmed();
    if (name.isEmpty()) return;
  }
  if (isReservedSection(name)) {
    warnUser(ctx, QStringLiteral("Invalid (reserved) section name."), kReservedSectionHelp);
    return;
  }
  if (!isValidSectionName(name)) {
    warnUser(ctx, QStringLiteral("Invalid section name."), kReservedSectionHelp);
    return;
  }
  const LaunchEntry& e = model_.entry();
  if (!fitsTextForm(e)) {
    warnComma(ctx, e.name + QLatin1Char(',') + e.command);
    return;
  }
  reportAppend(ctx, ctx.config.appendToSection(name, formatLaunchEntry(normalize(e))));
  // Rebuilds the section list so that a newly created section is offered.
  refreshMenus();
}

// Sets only the command; the showEntry at the end of menuItem puts it into the field. Cancel or a
// name with a comma leaves the entry as it was.
void ButtonSetupWindow::browseProgram() {
  FileDialogOptions o;
  o.filter = QStringLiteral("Program Files|*.bat;*.com;*.exe;*.pif");
  o.filterIndex = 1;
  o.title = QStringLiteral("Select Program");
  o.defaultExt = QStringLiteral("exe");
  o.mustExist = true;
  o.helpContext = kProgramBrowseHelp;
  const QString file = showFileDialog(bar_.context().prompts, o);
  if (file.isEmpty()) return;
  if (file.contains(QLatin1Char(','))) {
    warnComma(bar_.context(), file);
    return;
  }
  model_.entry().command = file;
}

}  // namespace pegrl32
