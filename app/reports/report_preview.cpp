/*
 * Runs the report preview window over the kept page files. PreviewModel decides what shows; the
 * Preview class turns those decisions into controls. The controls are either a box and an image
 * per grid cell, or one scrolling zoomed image. The spin boxes are bound to Preview's own page,
 * across and down integers. Each Refresh takes them into the model, corrected, and writes them
 * back. It then rebuilds or places the thumbnails and updates the status zones, the zoom menu
 * checks and the paging items. Two small windows let the user jump to a page or choose the grid.
 */
#include "app/reports/report_preview.h"

#include <fstream>
#include <mutex>
#include <string>

#include "app/data/globals.h"
#include "app/reports/preview_model.h"
#include "app/standard/procedure.h"
#include "platform/report/page_size.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/events.h"
#include "platform/windows/modal.h"
#include "platform/windows/picture_size.h"
#include "platform/windows/window_model.h"
#include "platform/windows/window_system.h"

namespace sitlog {
namespace {

using windows::ControlDecl;
using windows::ControlKind;
using windows::MenuDecl;
using windows::Prop;
namespace event = windows::event;
using namespace preview;

// These are field numbers for the toolbar prompts and the status-bar zones, followed by colors as
// 0xRRGGBB values.
constexpr int kPagePrompt = 23;
constexpr int kAcrossPrompt = 24;
constexpr int kDownPrompt = 25;
constexpr int kPageZone = 2;
constexpr int kZoomZone = 3;
constexpr int kWhite = 0xFFFFFF;

// A printer that refused the job is mostly one that is not set up or not
// reachable; the user learns where to choose another one, or a PDF file.
std::string NoPrinterText(const std::string& why) {
  return "The report was not printed: no printer is set up, or the printer cannot be reached (" +
         why +
         ").\n\nChoose Print Setup on the File menu to choose a printer, or to print to a PDF "
         "file, and then choose Print again; the preview stays open.";
}
constexpr int kBlack = 0x000000;

// Kept page files measure as their paper does, by the engine's rule.
void InstallPageMeasure() {
  // The measure is added once per process, however many previews run. A file whose first line
  // names no paper gets no size from this measure.
  static std::once_flag once;
  std::call_once(once, [] {
    windows::AddPictureMeasure([](std::string_view name) -> std::optional<windows::PictureSize> {
      std::ifstream in{std::string(name)};
      std::string first;
      if (!std::getline(in, first)) return std::nullopt;
      const std::optional<report::Paper> paper = report::PaperOfPageHead(first);
      if (!paper) return std::nullopt;
      // The paper is converted to dialog units, so a page's measured size is in the same units the
      // preview window uses.
      const report::UnitSize size = report::PageInDialogUnits(*paper);
      return windows::PictureSize{size.width, size.height};
    });
  });
}

// A value typed into a spin box outside its range, moved to the nearest
// bound (a number too long for the picture is above the range).
void CorrectSpinBox(windows::WindowModel& w, int field, const std::string& typed) {
  const std::int64_t low = w.Get(field, Prop::kRangeLow);
  const std::int64_t high = w.Get(field, Prop::kRangeHigh);
  // The value starts at the low bound, so empty, blank or non-numeric text goes to the low bound.
  // All-digit text the picture cannot parse goes to the high bound. A parsed number is clamped
  // into range. For example, with pages 1 to 6, "9" becomes 6 and "" becomes 1.
  std::int64_t value = low;
  if (const std::optional<runtime::Picture> picture =
          runtime::Picture::Read(w.GetText(field, Prop::kPicture))) {
    if (const std::optional<std::int64_t> n = picture->ParseNumber(typed)) {
      value = *n;
    } else if (typed.find_first_not_of(' ') != std::string::npos &&
               typed.find_first_not_of(" 0123456789") == std::string::npos) {
      value = high;
    }
  }
  w.Change(field, std::to_string(std::clamp(value, low, high)));
}

// The text a rejected control holds, read before the standard handling
// shows its variable again.
std::string RejectedText(const windows::WindowModel& w) {
  return w.Event() == event::Rejected ? w.GetText(w.Field(), Prop::kScreenText) : std::string();
}

class Preview {
 public:
  Preview(Procedure& p, const std::vector<std::string>& pages, const PrintShownPages& print)
      : p_(p), pages_(pages), print_(print), w_(p.DeclareWindow(PreviewWindowDecl())) {
    w_.SetUse(kPageSpin, windows::Use::Number(&current_page_));
    w_.SetUse(kAcrossSpin, windows::Use::Number(&across_));
    w_.SetUse(kDownSpin, windows::Use::Number(&down_));
  }

  // pages_ is never empty here, because ReportPreview returns before building a Preview for an
  // empty list.
  void Run() {
    p_.OpenWindow();
    // The first page sets the page size for every page.
    w_.CreateControl({.field = kMeasureImage,
                      .kind = ControlKind::kImage,
                      .text = pages_.front(),
                      .attrs = windows::attr::Hidden});
    // The model's page size comes from the hidden image of the first page, measured by the picture
    // measure installed in ReportPreview, and the image is then removed.
    model_.emplace(static_cast<int>(pages_.size()),
                   static_cast<int>(w_.Get(kMeasureImage, Prop::kWidth)),
                   static_cast<int>(w_.Get(kMeasureImage, Prop::kHeight)));
    w_.RemoveControl(kMeasureImage);
    // The page spin starts with a range of 1 to 1. With a single page it keeps that range, and the
    // spin boxes and the View menu are disabled; otherwise its top is the page count.
    w_.Set(kPageSpin, Prop::kRangeLow, 1);
    w_.Set(kPageSpin, Prop::kRangeHigh, 1);
    for (int f : {kAcrossSpin, kDownSpin}) {
      w_.Set(f, Prop::kRangeLow, 1);
      w_.Set(f, Prop::kRangeHigh, kMaxGridSide);
    }
    if (!model_->PagingEnabled()) {
      for (int f : {kPageSpin, kAcrossSpin, kDownSpin, kViewMenu}) w_.Disable(f);
    } else {
      w_.Set(kPageSpin, Prop::kRangeHigh, model_->total_pages());
      w_.SetText(kPageSpin, Prop::kMsg,
                 "Enter a page number from 1 to " + std::to_string(model_->total_pages()));
    }
    // Page Up and Page Down page through the report wherever the input is.
    w_.SetAlertKey(0, 253, windows::key::PgUp);
    w_.SetAlertKey(0, 254, windows::key::PgDn);
    Refresh();
    // The loop ends when Accept returns 0. The rejected text is read before TakeStandardEvent,
    // because that call shows the bound variable again and would lose what was typed.
    while (int e = w_.Accept()) {
      const std::string rejected = RejectedText(w_);
      p_.TakeStandardEvent();
      switch (e) {
        case event::Sized:
          Refresh();
          break;
        case event::NewSelection:
          // Changing a grid side with its arrows drops any zoom, so the new grid shows as
          // thumbnails.
          if (w_.Field() == kAcrossSpin || w_.Field() == kDownSpin) {
            model_->SetZoom(PreviewZoom::kNoZoom);
          }
          Refresh();
          break;
        case event::Rejected:
          // The rejected value is moved into range first; Refresh then takes the corrected value
          // into the model.
          CorrectSpinBox(w_, w_.Field(), rejected);
          Refresh();
          break;
        case event::AlertKey:
          OnAlertKey();
          break;
        case event::Accepted:
          OnAccepted(w_.Field());
          break;
        default:
          break;
      }
    }
  }

  bool print_requested() const { return print_requested_; }

 private:
  // Page Up and Page Down are posted as Accepted events on the Previous and Next items, so they
  // pass the same enabled checks as the menu. Other alert keys are left clicks: on the zoomed
  // image they return to the thumbnails, and on thumbnail image k they zoom to its page.
  void OnAlertKey() {
    const int field = w_.Field();
    const int key = windows::KeyCode();
    if (key == windows::key::PgUp) {
      runtime::Post(event::Accepted, kPreviousItem, 0);
      return;
    }
    if (key == windows::key::PgDn) {
      runtime::Post(event::Accepted, kNextItem, 0);
      return;
    }
    if (field == kZoomImage) {
      model_->ClickZoomedPage();
    } else if (field >= kFirstImage && field < kFirstImage + model_->thumbnail_count()) {
      model_->ClickThumbnail(field - kFirstImage);
      current_page_ = model_->current_page();
    }
    Refresh();
  }

  void OnAccepted(int field) {
    switch (field) {
      case kPrintItem:
      case kPrintButton:
        // A failed print leaves the preview open and unchanged; a successful one records the
        // request and then closes the window.
        if (!Print()) return;
        print_requested_ = true;
        runtime::Post(event::CloseWindow, 0, 0);
        return;
      case kExitItem:
      case kExitButton:
        runtime::Post(event::CloseWindow, 0, 0);
        return;
      case kZoomButton:
        // The popup returns the chosen item, 1 to 7, or 0 when dismissed; the model leaves the
        // zoom alone on 0.
        model_->ChoosePopupItem(windows::Popup(model_->PopupText()));
        break;
      // The typed page needs no step of its own; the Refresh below takes it into the model.
      case kPageSpin:
        break;
      case kAcrossSpin:
      case kDownSpin:
        // A grid typed in shows as thumbnails, as one chosen with the arrows.
        model_->SetZoom(PreviewZoom::kNoZoom);
        break;
      case kNextItem:
        // When there is no further page, the step returns without a Refresh and nothing changes.
        if (!model_->NextEnabled()) return;
        model_->NextPage();
        current_page_ = model_->current_page();
        break;
      case kPreviousItem:
        if (!model_->PreviousEnabled()) return;
        model_->PreviousPage();
        current_page_ = model_->current_page();
        break;
      case kJumpItem:
        // The jump window returns either the corrected chosen page or the current one; the Refresh
        // takes it into the model.
        current_page_ = PreviewJumpToPage(model_->current_page(), model_->total_pages());
        break;
      case kChangeDisplayItem:
        // The select window writes the corrected grid straight into across_ and down_, and the
        // Refresh takes it from there.
        PreviewSelectDisplay(across_, down_);
        break;
      default:
        // The offset from kNoZoomItem is cast straight to PreviewZoom, so the zoom menu's items
        // must keep the enum's order, kNoZoom first.
        if (field >= kNoZoomItem && field <= kNoZoomItem + 6) {
          model_->SetZoom(static_cast<PreviewZoom>(field - kNoZoomItem));
          break;
        }
        // Any other field leaves the display as it is.
        return;
    }
    Refresh();
  }

  // Takes the spin boxes' values into the model, corrected.
  void TakeSpinBoxes() {
    // The model corrects the page and the grid; copying its values back makes the spin boxes show
    // the corrected values when Refresh displays them.
    model_->SetCurrentPage(current_page_);
    model_->SetGrid(across_, down_);
    current_page_ = model_->current_page();
    across_ = model_->across();
    down_ = model_->down();
  }

  // In thumbnail mode the zoom image goes, and the thumbnails are rebuilt only when the grid
  // differs from the one made; they are then placed and filled. Zoomed, the thumbnails go and the
  // zoomed page shows. Zoom menu item i is checked when the zoom's enum value is i.
  void Refresh() {
    TakeSpinBoxes();
    if (model_->zoom() == PreviewZoom::kNoZoom) {
      if (zoom_image_) {
        w_.RemoveControl(kZoomImage);
        zoom_image_ = false;
      }
      if (model_->GridChanged()) {
        RemoveThumbnails();
        MakeThumbnails();
      }
      Layout();
      ShowThumbnails();
    } else {
      RemoveThumbnails();
      ShowZoomedPage();
    }
    w_.SetStatusText(kZoomZone, model_->ZoomText());
    w_.SetStatusText(kPageZone, model_->PageText());
    for (int i = 0; i < 7; ++i) {
      w_.Set(kNoZoomItem + i, Prop::kChecked, static_cast<int>(model_->zoom()) == i);
    }
    // With a single page both paging items stay disabled; otherwise the model decides each one.
    if (model_->PagingEnabled()) {
      w_.Set(kNextItem, Prop::kDisable, !model_->NextEnabled());
      w_.Set(kPreviousItem, Prop::kDisable, !model_->PreviousEnabled());
    } else {
      w_.Disable(kNextItem);
      w_.Disable(kPreviousItem);
    }
    w_.Display(kPageSpin);
    w_.Display(kAcrossSpin);
    w_.Display(kDownSpin);
  }

  // Exactly the controls that were made are removed. The model then counts none, so GridChanged
  // holds at the next thumbnail Refresh.
  void RemoveThumbnails() {
    for (int k = 0; k < model_->thumbnail_count(); ++k) {
      w_.RemoveControl(kFirstBox + k);
      w_.RemoveControl(kFirstImage + k);
    }
    model_->ThumbnailsRemoved();
  }

  // Each cell gets a white box with a black border behind an image, first at 1 × 1 until Layout
  // places them. The images take left clicks as alert keys, which OnAlertKey maps back to
  // thumbnail k = field − kFirstImage.
  void MakeThumbnails() {
    for (int k = 0; k < model_->WantedThumbnails(); ++k) {
      w_.CreateControl({.field = kFirstBox + k, .kind = ControlKind::kBox, .rect = {0, 0, 1, 1}});
      w_.Set(kFirstBox + k, Prop::kColor, kBlack);
      w_.Set(kFirstBox + k, Prop::kFillColor, kWhite);
      w_.CreateControl(
          {.field = kFirstImage + k, .kind = ControlKind::kImage, .rect = {0, 0, 1, 1}});
      w_.SetAlertKey(kFirstImage + k, 255, windows::key::LeftButton);
      w_.Set(kFirstImage + k, Prop::kCursor, static_cast<int>(windows::Cursor::kUpArrow));
    }
    model_->ThumbnailsMade();
  }

  void Layout() {
    // Nothing is laid out while the window is iconized or too small.
    if (w_.Get(0, Prop::kIconize)) return;
    // When the layout is empty because the window is too small, the thumbnails keep their old
    // places; the loop also never passes the thumbnails that were made.
    const std::vector<ThumbnailPlace> places = model_->LayoutThumbnails(
        static_cast<int>(w_.Get(0, Prop::kWidth)), static_cast<int>(w_.Get(0, Prop::kHeight)));
    for (std::size_t k = 0; k < places.size() && static_cast<int>(k) < model_->thumbnail_count();
         ++k) {
      for (int field : {kFirstBox + static_cast<int>(k), kFirstImage + static_cast<int>(k)}) {
        w_.Set(field, Prop::kXPos, places[k].x);
        w_.Set(field, Prop::kYPos, places[k].y);
        w_.Set(field, Prop::kWidth, places[k].width);
        w_.Set(field, Prop::kHeight, places[k].height);
      }
    }
  }

  // Cells past the last page are hidden, and every other cell shows the file of its page.
  void ShowThumbnails() {
    for (int k = 0; k < model_->thumbnail_count(); ++k) {
      const int page = model_->PageOfThumbnail(k);
      if (page != 0) {
        // Pages are numbered from 1, while pages_ is indexed from 0.
        w_.SetText(kFirstImage + k, Prop::kText, pages_[page - 1]);
        w_.Unhide(kFirstBox + k);
        w_.Unhide(kFirstImage + k);
      } else {
        w_.Hide(kFirstBox + k);
        w_.Hide(kFirstImage + k);
      }
    }
  }

  // The zoomed image fills the window less 18 units, and is at least 1 × 1. It is created once and
  // resized on later refreshes. Its image size is the page size times the factor: a 544-unit page
  // at 50% is drawn 272 wide. Horizontal scrolling is off only at page width.
  void ShowZoomedPage() {
    const int width = static_cast<int>(w_.Get(0, Prop::kWidth));
    const int height = static_cast<int>(w_.Get(0, Prop::kHeight));
    if (!zoom_image_) {
      w_.CreateControl({.field = kZoomImage,
                        .kind = ControlKind::kImage,
                        .rect = {0, 0, std::max(width, 1), std::max(height - 18, 1)}});
      w_.Set(kZoomImage, Prop::kVScroll, 1);
      w_.Set(kZoomImage, Prop::kFillColor, kWhite);
      w_.SetAlertKey(kZoomImage, 255, windows::key::LeftButton);
      w_.Set(kZoomImage, Prop::kCursor, static_cast<int>(windows::Cursor::kUpArrow));
      zoom_image_ = true;
    } else {
      w_.Set(kZoomImage, Prop::kWidth, std::max(width, 1));
      w_.Set(kZoomImage, Prop::kHeight, std::max(height - 18, 1));
    }
    const double factor = model_->ZoomFactor(width);
    w_.Set(kZoomImage, Prop::kHScroll, model_->zoom() != PreviewZoom::kPageWidth);
    w_.SetText(kZoomImage, Prop::kText, pages_[model_->current_page() - 1]);
    w_.Set(kZoomImage, Prop::kImageWidth, static_cast<int>(model_->page_width() * factor));
    w_.Set(kZoomImage, Prop::kImageHeight, static_cast<int>(model_->page_height() * factor));
  }

  // Prints the pages while the preview is still open; false, with the user
  // told why, when they were not printed.
  bool Print() {
    // Without a print callback, Print counts as a success, so the window closes as though printed.
    if (!print_) return true;
    // The wait cursor shows for as long as the callback prints, and the normal cursor returns
    // after it.
    w_.Set(0, Prop::kCursor, static_cast<int>(windows::Cursor::kWait));
    const report::PrintResult result = print_();
    w_.Set(0, Prop::kCursor, static_cast<int>(windows::Cursor::kNormal));
    switch (result.failure) {
      case report::PrintResult::Failure::kNone:
        return true;
      case report::PrintResult::Failure::kPrinter:
        windows::Message(NoPrinterText(result.why), "Print", windows::Icon::kExclamation);
        return false;
      case report::PrintResult::Failure::kPageFile:
        windows::Message("The report was not printed: " + result.why + ".", "Print",
                         windows::Icon::kExclamation);
        return false;
    }
    // Any failure value not listed above also counts as not printed.
    return false;
  }

  // pages_ and print_ refer to ReportPreview's arguments, which outlive this object; w_ is the
  // window declared on p_.
  Procedure& p_;
  const std::vector<std::string>& pages_;
  const PrintShownPages& print_;
  windows::WindowModel& w_;
  // model_ stays empty until Run has measured the first page.
  std::optional<PreviewModel> model_;
  std::int32_t current_page_ = 1;
  std::int32_t across_ = 1;
  std::int32_t down_ = 1;
  // zoom_image_ records whether the zoom control exists, so it is created once and removed only
  // when present.
  bool zoom_image_ = false;
  bool print_requested_ = false;
};

}  // namespace

// The declaration is built once and shared. Status zone 2 holds the page text and zone 3 the zoom
// text, and the window can be resized no narrower than 315 units.
const windows::WindowDecl& PreviewWindowDecl() {
  static const windows::WindowDecl decl{
      .label = "Preview:Window",
      .caption = "Report Preview",
      .font = {"MS Sans Serif", 10},
      // The thumbnails and the zoomed page are sized against the page's
      // picture size: the window's units must be the pictures' own.
      .picture_units = true,
      .rect = {{}, {}, 420, 300},
      .kind = windows::WindowKind::kTopLevel,
      .resizable = true,
      .min_width = 315,
      .status_bar = true,
      .status_zones = {-1, 90, 80},
      .menu_bar =
          {
              {.field = 1,
               .text = "&File",
               .items =
                   {
                       {.field = kPrintItem, .text = "&Print", .msg = "Print the report"},
                       {.separator = true},
                       {.field = kExitItem,
                        .text = "E&xit",
                        .msg = "Exit without printing the report"},
                   }},
              {.field = kViewMenu,
               .text = "&View",
               .items =
                   {
                       {.field = kNextItem,
                        .text = "&Next Page(s)",
                        .msg = "View the next page or pages of the report"},
                       {.field = kPreviousItem, .text = "&Previous Page(s)"},
                       {.separator = true},
                       {.field = kJumpItem,
                        .text = "&Jump to a page",
                        .msg = "Jump to a specific page of the report"},
                       {.separator = true},
                       {.field = kChangeDisplayItem,
                        .text = "&Change Display",
                        .msg = "Change the number of pages displayed"},
                   }},
              {.field = 9,
               .text = "&Zoom",
               .items =
                   {
                       {.field = 10, .text = "No &Zoom", .check_item = true},
                       {.separator = true},
                       {.field = 11, .text = "Page &Width", .check_item = true},
                       {.separator = true},
                       {.field = 12, .text = "&50 Percent", .check_item = true},
                       {.field = 13, .text = "&75 Percent", .check_item = true},
                       {.field = 14, .text = "&100 Percent", .check_item = true},
                       {.field = 15, .text = "&200 Percent", .check_item = true},
                       {.field = 16, .text = "&300 Percent", .check_item = true},
                   }},
          },
      .controls =
          {
              {.field = kPrintButton,
               .kind = ControlKind::kToolButton,
               .text = "PRINT.ICO",
               .tip = "Print this report",
               .in_toolbar = true},
              {.field = kExitButton,
               .kind = ControlKind::kToolButton,
               .text = "EXIT.ICO",
               .tip = "Exit without printing the report",
               .in_toolbar = true},
              {.field = kZoomButton,
               .kind = ControlKind::kToolButton,
               .text = "ZOOM.ICO",
               .tip = "Zoom in on a page of the report",
               .in_toolbar = true},
              {.field = kPagePrompt,
               .kind = ControlKind::kPrompt,
               .text = "&Page:",
               .in_toolbar = true},
              {.field = kPageSpin,
               .kind = ControlKind::kSpinBox,
               .rect = {0, 0, 36, 12},
               .picture = "@n4",
               .in_toolbar = true},
              {.field = kAcrossPrompt,
               .kind = ControlKind::kPrompt,
               .text = "&Across:",
               .in_toolbar = true},
              {.field = kAcrossSpin,
               .kind = ControlKind::kSpinBox,
               .rect = {0, 0, 28, 12},
               .picture = "@N2",
               .msg = "Select the number of thumbnails in a row",
               .in_toolbar = true},
              {.field = kDownPrompt,
               .kind = ControlKind::kPrompt,
               .text = "&Down:",
               .in_toolbar = true},
              {.field = kDownSpin,
               .kind = ControlKind::kSpinBox,
               .rect = {0, 0, 28, 12},
               .picture = "@n2",
               .msg = "Select the number of thumbnails in a column",
               .in_toolbar = true},
          },
  };
  return decl;
}

// The field numbers here (spin box 2, OK 3, Cancel 4) are the ones PreviewJumpToPage tests for.
const windows::WindowDecl& JumpWindowDecl() {
  static const windows::WindowDecl decl{
      .label = "JumpWindow",
      .caption = "Jump to a Report Page",
      .rect = {{}, {}, 120, 52},
      .kind = windows::WindowKind::kTopLevel,
      .controls =
          {
              {.field = 1, .kind = ControlKind::kPrompt, .text = "&Page:", .rect = {8, 10, 30, 10}},
              {.field = 2,
               .kind = ControlKind::kSpinBox,
               .rect = {44, 8, 50, 12},
               .picture = "@n5",
               .msg = "Select a page of the report"},
              {.field = 3,
               .kind = ControlKind::kButton,
               .text = "OK",
               .rect = {14, 30, 42, 14},
               .msg = "Jump to the selected page",
               .attrs = windows::attr::Default},
              {.field = 4,
               .kind = ControlKind::kButton,
               .text = "Cancel",
               .rect = {64, 30, 42, 14},
               .msg = "Cancel this selection"},
          },
  };
  return decl;
}

// Spin boxes 2 and 3 hold across and down, button 4 closes the window, and groups 5 to 7 only
// frame them.
const windows::WindowDecl& SelectWindowDecl() {
  static const windows::WindowDecl decl{
      .label = "SelectWindow",
      .caption = "Change the Report Display",
      .rect = {{}, {}, 132, 76},
      .kind = windows::WindowKind::kTopLevel,
      .controls =
          {
              {.field = 5,
               .kind = ControlKind::kGroup,
               .text = "Pages Displayed",
               .rect = {6, 4, 120, 48}},
              {.field = 6, .kind = ControlKind::kGroup, .text = "Across", .rect = {12, 16, 50, 30}},
              {.field = 2,
               .kind = ControlKind::kSpinBox,
               .rect = {18, 28, 38, 12},
               .picture = "@N2"},
              {.field = 7, .kind = ControlKind::kGroup, .text = "Down", .rect = {70, 16, 50, 30}},
              {.field = 3,
               .kind = ControlKind::kSpinBox,
               .rect = {76, 28, 38, 12},
               .picture = "@N2"},
              {.field = 4,
               .kind = ControlKind::kButton,
               .text = "OK",
               .rect = {45, 56, 42, 14},
               .attrs = windows::attr::Default},
          },
  };
  return decl;
}

// The measure must be installed before Preview measures the first page. An empty list returns 2
// without a window. The response is 1 only when the pages were printed.
std::int32_t ReportPreview(const std::vector<std::string>& pages, const PrintShownPages& print) {
  InstallPageMeasure();
  Procedure p("ReportPreview", {});
  if (pages.empty()) return 2;  // nothing to show
  Preview preview(p, pages, print);
  preview.Run();
  p.LocalResponse = preview.print_requested() ? 1 : 2;
  p.CloseProcedure();
  return p.LocalResponse;
}

// The jump window starts at the current page. OK returns the typed page, corrected into 1 to
// total; Cancel or closing the window returns the current page.
std::int32_t PreviewJumpToPage(std::int32_t current, std::int32_t total) {
  Procedure p("PREVIEW:JumpToPage", {});
  std::int32_t page = current;
  windows::WindowModel& w = p.DeclareWindow(JumpWindowDecl());
  w.SetUse(2, windows::Use::Number(&page));
  p.OpenWindow();
  w.Set(2, Prop::kRangeLow, 1);
  // Using max(total, 1) keeps the range valid even with zero pages.
  w.Set(2, Prop::kRangeHigh, std::max(total, 1));
  std::int32_t chosen = current;
  while (int e = w.Accept()) {
    const std::string rejected = RejectedText(w);
    p.TakeStandardEvent();
    if (e == event::Rejected && w.Field() == 2) {
      CorrectSpinBox(w, 2, rejected);
    } else if (e == event::Accepted && w.Field() == 3) {
      chosen = PreviewModel::CorrectedPage(page, total);
      runtime::Post(event::CloseWindow, 0, 0);
    } else if (e == event::Accepted && w.Field() == 4) {
      runtime::Post(event::CloseWindow, 0, 0);
    }
  }
  return chosen;
}

// across and down are edited in place through the spin boxes, so any way of closing the window
// keeps what was entered.
void PreviewSelectDisplay(std::int32_t& across, std::int32_t& down) {
  Procedure p("PREVIEW:SelectDisplay", {});
  windows::WindowModel& w = p.DeclareWindow(SelectWindowDecl());
  w.SetUse(2, windows::Use::Number(&across));
  w.SetUse(3, windows::Use::Number(&down));
  p.OpenWindow();
  for (int f : {2, 3}) {
    w.Set(f, Prop::kRangeLow, 1);
    w.Set(f, Prop::kRangeHigh, kMaxGridSide);
  }
  while (int e = w.Accept()) {
    const std::string rejected = RejectedText(w);
    p.TakeStandardEvent();
    if (e == event::Rejected && (w.Field() == 2 || w.Field() == 3)) {
      CorrectSpinBox(w, w.Field(), rejected);
    } else if (e == event::Accepted && w.Field() == 4) {
      runtime::Post(event::CloseWindow, 0, 0);
    }
  }
  // The final correction keeps both sides between 1 and kMaxGridSide, even when the window closes
  // on out-of-range text.
  across = PreviewModel::CorrectedGridSide(across);
  down = PreviewModel::CorrectedGridSide(down);
}

}  // namespace sitlog
