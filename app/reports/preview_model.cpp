/*
 * Holds print-preview state and derives everything the preview window shows from it, without
 * drawing anything itself. The state is the page count and page size, the current page, the
 * thumbnail grid and the zoom. The constructor and setters clamp counts and sizes to at least 1,
 * so the divisions in layout and zoom never divide by zero. In No Zoom, paging steps by
 * thumbnail_count_ pages and thumbnail k shows current_page_ + k. Choosing a thumbnail switches to
 * page-width zoom, and clicking the zoomed page returns to thumbnails.
 */
#include "app/reports/preview_model.h"

#include <algorithm>

namespace sitlog {

// The space a window keeps below the thumbnails (its status bar).
constexpr int kBelowThumbnails = 18;
// Pixels between neighbouring thumbnails.
constexpr int kThumbnailGap = 3;

// aspect_ is height over width from the clamped sizes; for example, 1100 by 850 gives about 1.294.
PreviewModel::PreviewModel(int total_pages, int page_width, int page_height)
    : total_pages_(std::max(total_pages, 1)),
      page_width_(std::max(page_width, 1)),
      page_height_(std::max(page_height, 1)),
      aspect_(static_cast<double>(page_height_) / page_width_) {}

// Page 0 becomes 1 and page 9 of 5 becomes 5; a total of 0 is treated as 1.
int PreviewModel::CorrectedPage(int page, int total) {
  return std::clamp(page, 1, std::max(total, 1));
}

int PreviewModel::CorrectedGridSide(int side) { return std::clamp(side, 1, kMaxGridSide); }

void PreviewModel::SetCurrentPage(int page) { current_page_ = CorrectedPage(page, total_pages_); }

void PreviewModel::SetGrid(int across, int down) {
  across_ = CorrectedGridSide(across);
  down_ = CorrectedGridSide(down);
}

void PreviewModel::SetZoom(PreviewZoom zoom) { zoom_ = zoom; }

// Entries are joined by "|", and "+" marks the current zoom while "-" marks the others. At 50% the
// text starts "-No Zoom|-|-Page Width|+50%|-75%".
std::string PreviewModel::PopupText() const {
  static const char* const kItems[] = {"No Zoom", "Page Width", "50%", "75%",
                                       "100%",    "200%",       "300%"};
  std::string text;
  for (int i = 0; i < 7; ++i) {
    if (i > 0) text += '|';
    text += static_cast<int>(zoom_) == i ? '+' : '-';
    text += kItems[i];
    if (i == 0) text += "|-";  // the line after "No Zoom"
  }
  return text;
}

void PreviewModel::ChoosePopupItem(int item) {
  // Item n selects the zoom with enum value n - 1; anything outside 1..7 is ignored.
  if (item < 1 || item > 7) return;
  zoom_ = static_cast<PreviewZoom>(item - 1);
}

void PreviewModel::ClickThumbnail(int k) {
  const int page = PageOfThumbnail(k);
  // An empty slot past the last page gives 0 and changes nothing.
  if (page == 0) return;
  current_page_ = page;
  zoom_ = PreviewZoom::kPageWidth;
}

void PreviewModel::ClickZoomedPage() { zoom_ = PreviewZoom::kNoZoom; }

void PreviewModel::NextPage() {
  if (zoom_ == PreviewZoom::kNoZoom) {
    // A whole screen is skipped only when its first page exists. With 4 thumbnails, page 1 of 6
    // goes to 5, and page 5 stays put.
    if (current_page_ + thumbnail_count_ <= total_pages_) current_page_ += thumbnail_count_;
  } else if (current_page_ < total_pages_) {
    ++current_page_;
  }
}

void PreviewModel::PreviousPage() {
  if (zoom_ == PreviewZoom::kNoZoom) {
    // The step back stops at page 1, so page 3 with 4 thumbnails goes to 1.
    current_page_ = std::max(current_page_ - thumbnail_count_, 1);
  } else if (current_page_ > 1) {
    --current_page_;
  }
}

bool PreviewModel::NextEnabled() const {
  if (!PagingEnabled()) return false;
  // Uses the same step as NextPage, so the button is enabled exactly when NextPage would move.
  const int step = zoom_ == PreviewZoom::kNoZoom ? thumbnail_count_ : 1;
  return current_page_ + step <= total_pages_;
}

bool PreviewModel::PreviousEnabled() const { return PagingEnabled() && current_page_ > 1; }

std::vector<ThumbnailPlace> PreviewModel::LayoutThumbnails(int width, int height) {
  // Two extra pixels leave one pixel on each side, matching places that start at 1.
  const int gaps_across = (across_ - 1) * kThumbnailGap + 2;
  const int gaps_down = (down_ - 1) * kThumbnailGap + 2;
  int w = (width - gaps_across) / across_;
  int h = (height - kBelowThumbnails - gaps_down) / down_;
  // A window too small for even one pixel per thumbnail gives no places and leaves the old
  // thumbnail size in place.
  if (w < 1 || h < 1) return {};
  // The side that would break the page's aspect is shrunk. For example, width 200 and height 300
  // with a 1×1 grid give w 198 and h 280; 280/198 ≈ 1.41 exceeds 1.294, so h becomes int(198 ×
  // 1.294) = 256.
  if (aspect_ > static_cast<double>(h) / w) {
    w = static_cast<int>(h / aspect_);
  } else {
    h = static_cast<int>(w * aspect_);
  }
  thumb_width_ = std::max(w, 1);
  thumb_height_ = std::max(h, 1);
  std::vector<ThumbnailPlace> places;
  for (int row = 0; row < down_; ++row) {
    for (int column = 0; column < across_; ++column) {
      places.push_back({1 + column * (thumb_width_ + kThumbnailGap),
                        1 + row * (thumb_height_ + kThumbnailGap), thumb_width_, thumb_height_});
    }
  }
  return places;
}

int PreviewModel::PageOfThumbnail(int k) const {
  if (k < 0 || k >= thumbnail_count_) return 0;
  const int page = current_page_ + k;
  return page <= total_pages_ ? page : 0;
}

double PreviewModel::ZoomFactor(int window_width) const {
  switch (zoom_) {
    case PreviewZoom::kPageWidth:
      // The page fills the window width: a 425-pixel window on an 850-wide page gives 0.5.
      return static_cast<double>(window_width) / page_width_;
    case PreviewZoom::k50:
      return 0.5;
    case PreviewZoom::k75:
      return 0.75;
    case PreviewZoom::k200:
      return 2;
    case PreviewZoom::k300:
      return 3;
    case PreviewZoom::k100:
    case PreviewZoom::kNoZoom:
      break;
  }
  return 1;
}

std::string PreviewModel::PageText() const {
  const std::string total = " of " + std::to_string(total_pages_);
  if (zoom_ == PreviewZoom::kNoZoom && thumbnail_count_ > 1) {
    // The range is cut at the last page. From page 5 with 4 thumbnails and 6 pages it reads "Pages
    // 5-6 of 6"; if only one page is left, it reads "Page 6 of 6".
    const int last = std::min(current_page_ + thumbnail_count_ - 1, total_pages_);
    if (last != current_page_) {
      return "Pages " + std::to_string(current_page_) + "-" + std::to_string(last) + total;
    }
  }
  return "Page " + std::to_string(current_page_) + total;
}

std::string PreviewModel::ZoomText() const {
  switch (zoom_) {
    case PreviewZoom::kNoZoom:
      return "No Zoom";
    case PreviewZoom::kPageWidth:
      return "Zoom (Page Width)";
    case PreviewZoom::k50:
      return "Zoom (50%)";
    case PreviewZoom::k75:
      return "Zoom (75%)";
    case PreviewZoom::k100:
      return "Zoom (100%)";
    case PreviewZoom::k200:
      return "Zoom (200%)";
    case PreviewZoom::k300:
      return "Zoom (300%)";
  }
  return "";
}

}  // namespace sitlog
