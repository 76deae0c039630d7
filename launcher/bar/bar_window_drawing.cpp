/*
 * Places the bar on its screen, paints its client area and scrolls its buttons. placeBar turns the
 * stored layout, the drawing's metrics and the screen's rectangles into a placement, then sizes
 * the window, the move strip and the scroller from it and ends in repaintBar. relayout
 * re-initialises the Drawing and reloads the pictures before placing, so the placement always sees
 * current metrics. No image is kept: paintEvent and image() both go through paintClient, which
 * draws the working table of an open button setup or else the bar's own. Until the first placement
 * sets placed_, repaints, button redraws, indicator changes and image() do nothing.
 */
#include "launcher/bar/bar_window.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>

#include "launcher/bar/button_setup_hooks.h"
#include "launcher/bar/move_strip.h"
#include "launcher/bar/spin_arrows.h"
#include "launcher/commands/warn_user.h"
#include "launcher/config/options.h"
#include "launcher/platform/colours.h"

namespace pegrl32 {

namespace {

constexpr StoredColour kActiveCaption = 0x80000002u;
constexpr StoredColour kInactiveCaption = 0x80000003u;
constexpr int kInvalidValueHelp = 31990;
constexpr int kScrollPromptHelp = 31962;

}  // namespace

// ---- placing and drawing -------------------------------------------------

PictureStyle Bar::pictureStyle() const {
  // The picture size and colours come from the drawing, so pictures must be loaded after
  // drawing_.initialize, as relayout does.
  return {drawing_.pictureSize(), drawing_.faceColour(), drawing_.textColour()};
}

void Bar::loadPictures() { pictures_->loadAll(buttons_, pictureStyle()); }

QImage Bar::loadPicture(const IconValue& icon) {
  return pictures_->loadButtonPicture(icon.file, icon.index, pictureStyle(), true);
}

void Bar::placeBar(int previousLocation) {
  // The float position is saved for the location the bar is leaving, before the placement below
  // may rewrite layout.location.
  saveFloatPosition(previousLocation);
  BarLayout& layout = ports_.state.barLayout;
  // Falls back to the primary screen while the widget has none; with neither, the input keeps its
  // default screen and work-area rectangles.
  const QScreen* s = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
  PlacementInput in;
  in.location = layout.location;
  in.justification = layout.justification;
  in.displayed = layout.numberOfButtonsDisplayed;
  in.numButtons = layout.numButtons;
  in.metrics = drawing_.metrics();
  if (s != nullptr) {
    in.screen = s->geometry();
    in.workArea = s->availableGeometry();
  }
  // The defaults are the button extent in twips, read as pixels.
  in.floatX = readIntOption(ports_.config, u"FloatX", in.metrics.width * 15);
  in.floatY = readIntOption(ports_.config, u"FloatY", in.metrics.height * 15);
  const BarPlacement p = pegrl32::placeBar(in);
  // The placement may settle on another location or justification than asked; both are written
  // back so the layout matches what is shown.
  layout.location = p.location;
  layout.justification = p.justification;

  view_.placement = p;
  view_.firstShown = layout.firstShown;
  view_.displayed = layout.numberOfButtonsDisplayed;
  view_.numButtons = layout.numButtons;

  // Placement rectangles are in client coordinates; the (1,1) shift skips the one-pixel border
  // that paintEvent draws.
  strip_->setGeometry(p.strip.translated(1, 1));
  strip_->setVisible(p.stripShown);
  scroller_->setOrientation(isHorizontal(p.location) ? Qt::Horizontal : Qt::Vertical);
  scroller_->setBevel(layout.borderSize);
  scroller_->setColours(drawing_.darkColour(), drawing_.faceColour(), drawing_.lightColour(),
                        drawing_.textColour());
  scroller_->setGeometry(p.scroller.translated(1, 1));
  scroller_->setVisible(p.scrollerShown);

  setFixedSize(p.window.size());
  move(p.window.topLeft());
  placed_ = true;
  // Clearing the cached colour makes changeActiveIndicators, reached through repaintBar, set the
  // strip's palette again, since neither caption colour equals 0.
  stripColour_ = 0;
  repaintBar();
  // An unloaded bar is still placed but not shown again.
  if (!unloaded_) show();
}

void Bar::repaintBar() {
  if (!placed_) return;
  const BarLayout& layout = ports_.state.barLayout;
  view_.firstShown = layout.firstShown;
  ButtonSetupHooks* hooks = registry_.buttonSetup();
  // Entry 0 of the working table is not a shown button, so a working table of 11 entries shows 10.
  if (hooks != nullptr)
    view_.numButtons = static_cast<int>(hooks->workingButtons().size()) - 1;
  else
    view_.numButtons = layout.numButtons;
  // A repaint always shows the active look; force makes changeActiveIndicators redraw even though
  // the look did not change.
  activeLook_ = true;
  changeActiveIndicators(true, true);
  update();
}

void Bar::redrawButton(int index) {
  auto at = drawing_.buttonCoordinatesFromIndex(view_, index);
  // A button scrolled out of view has no coordinates and needs no repaint.
  if (!at || !placed_) return;
  update(QRect(fromClient(*at), QSize(drawing_.buttonWidth(), drawing_.buttonHeight())));
}

void Bar::changeActiveIndicators(bool active, bool force) {
  if (!placed_) return;
  // Redraws only when the look changes, unless force asks for it anyway.
  if ((active && (!activeLook_ || force)) || (!active && (activeLook_ || force))) {
    activeLook_ = active;
    update();
  }
  const StoredColour colour = activeLook_ ? kActiveCaption : kInactiveCaption;
  // The strip is recoloured only when its caption colour differs from the one last set.
  if (colour != stripColour_) {
    stripColour_ = colour;
    QPalette pal = strip_->palette();
    pal.setColor(QPalette::Window, colourFromStored(colour, palette()));
    strip_->setPalette(pal);
  }
}

// Relays out at the current location, so the float position is saved for the location the bar
// stays at.
void Bar::forceTotalRedraw() { relayout(ports_.state.barLayout.location); }

void Bar::relayout(int previousLocation) {
  drawing_.initialize(ports_.state.barLayout, palette());
  loadPictures();
  placeBar(previousLocation);
}

// The bar is drawn from its state at each paint, keeping no image of its
// own: the buttons' templates and pictures are all it holds.
void Bar::paintClient(QPainter& p) const {
  ButtonSetupHooks* hooks = registry_.buttonSetup();
  const ButtonTable& table = hooks != nullptr ? hooks->workingButtons() : buttons_;
  auto picture = [&table](int i) {
    // Index 0 (the command button) and indexes past the table get a null picture.
    return i >= 1 && static_cast<std::size_t>(i) < table.size() ? table[i].picture : QImage();
  };
  // pressedLook_ turns false while the cursor is off the pressed button, so it is then drawn up.
  const bool down = pressed_ >= 0 && pressedLook_;
  const int command = down && pressed_ == 0 ? CommandPressed
                      : activeLook_         ? CommandActive
                                            : CommandInactive;
  // The client area is the widget less its one-pixel border on each side; the selected index is 0
  // outside button setup.
  drawing_.paintBar(p, QRect(QPoint(0, 0), size() - QSize(2, 2)), view_, command, picture,
                    hooks != nullptr ? hooks->selected() : 0);
  // The pressed button is drawn again on top, at the corner recorded at the press.
  if (down && pressed_ > 0) drawing_.drawButton(p, ButtonPressed, picture(pressed_), pressedAt_);
}

QImage Bar::image() const {
  if (!placed_) return {};
  QImage image(size() - QSize(2, 2), QImage::Format_RGB32);
  QPainter p(&image);
  paintClient(p);
  return image;
}

void Bar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Client (0,0) falls just inside the border; the border is drawn after the reset, in widget
  // coordinates, shrunk by one so its right and bottom edges stay inside.
  p.translate(1, 1);
  paintClient(p);
  p.resetTransform();
  p.setPen(palette().color(QPalette::Shadow));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

QRect Bar::commandButtonRect() const {
  // The command button follows the strip along the bar's axis: across for a horizontal bar, down
  // for a vertical one.
  const int start = view_.placement.stripEnd();
  const QPoint at = isHorizontal(view_.placement.location) ? QPoint(start, 0) : QPoint(0, start);
  return QRect(at, QSize(drawing_.buttonWidth(), drawing_.buttonHeight()));
}

std::optional<QPoint> Bar::buttonCentre(int button) const {
  std::optional<QPoint> at;
  if (button == 0) {
    at = commandButtonRect().topLeft();
  } else {
    at = drawing_.buttonCoordinatesFromIndex(view_, button);
  }
  if (!at) return std::nullopt;
  // Example: a 32 by 28 button at client (10,0) gives the centre (26,14), which is (27,15) in the
  // widget.
  return fromClient(*at + QPoint(drawing_.buttonWidth() / 2, drawing_.buttonHeight() / 2));
}

QRect Bar::clientRectOf(const ButtonHit& hit) const {
  return QRect(hit.topLeft, QSize(drawing_.buttonWidth(), drawing_.buttonHeight()));
}

// ---- scrolling -----------------------------------------------------------

void Bar::pageScrollTo(BuiltinCommand command, int n) {
  BarLayout& layout = ports_.state.barLayout;
  // A count of 0 asks the user for the number, with a prompt worded for the command.
  if (n == 0) {
    InputRequest ask;
    switch (command) {
      case BuiltinCommand::ScrollTo:
        ask.prompt = QStringLiteral("Enter button to scroll to.");
        break;
      case BuiltinCommand::ScrollBy:
        ask.prompt = QStringLiteral("Enter number of buttons to scroll by.");
        break;
      case BuiltinCommand::PageTo:
        ask.prompt = QStringLiteral("Enter page to scroll to.");
        break;
      case BuiltinCommand::PageBy:
        ask.prompt = QStringLiteral("Enter number of pages to scroll by.");
        break;
      default:
        // Any other command does nothing, not even a repaint.
        return;
    }
    ask.title = QString::fromUtf16(kApplicationTitle);
    ask.helpContext = kScrollPromptHelp;
    const std::optional<QString> answer = ports_.prompts.inputBox(ask);
    if (!answer) {
      // A cancelled prompt repaints and leaves the scroll position as it was.
      repaintBar();
      return;
    }
    const std::optional<std::int32_t> value = numericLong(*answer);
    if (!value) {
      // A non-numeric answer warns and does not scroll.
      warnUser(ctx_, QStringLiteral("Invalid Value."), kInvalidValueHelp);
      return;
    }
    n = *value;
  }
  // scrollTarget gives the new first shown button; the bar repaints only when that changes.
  const int f = scrollTarget(command, n, layout.firstShown, layout.numberOfButtonsDisplayed,
                             layout.numButtons);
  if (f != layout.firstShown) {
    layout.firstShown = f;
    repaintBar();
  }
}

}  // namespace pegrl32
