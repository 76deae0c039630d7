#pragma once
// The state of the report preview and its routines, apart from any
// window: which pages show, as a grid of thumbnails or one zoomed page;
// paging; where the thumbnails go; the status and zoom texts; the zoom
// popup. The window layer (report_preview.cpp) shows what this decides.
//
// Sizes are in the preview window's dialog units.

#include <cstdint>
#include <string>
#include <vector>

namespace sitlog {

enum class PreviewZoom { kNoZoom, kPageWidth, k50, k75, k100, k200, k300 };

// The grid takes 1 to 10 thumbnails each way, so at most 100 thumbnails
// (boxes 104 to 203, images 204 to 303).
inline constexpr int kMaxGridSide = 10;

struct ThumbnailPlace {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const ThumbnailPlace&, const ThumbnailPlace&) = default;
};

class PreviewModel {
 public:
  // A preview of `total_pages` pages whose first page measures
  // `page_width` × `page_height` units.
  PreviewModel(int total_pages, int page_width, int page_height);

  int total_pages() const { return total_pages_; }
  int current_page() const { return current_page_; }
  int across() const { return across_; }
  int down() const { return down_; }
  PreviewZoom zoom() const { return zoom_; }
  int page_width() const { return page_width_; }
  int page_height() const { return page_height_; }
  double page_aspect() const { return aspect_; }
  int thumbnail_count() const { return thumbnail_count_; }
  int thumb_width() const { return thumb_width_; }
  int thumb_height() const { return thumb_height_; }

  // A value a spin box or a small window gives, corrected into range.
  void SetCurrentPage(int page);
  void SetGrid(int across, int down);
  static int CorrectedPage(int page, int total);
  static int CorrectedGridSide(int side);

  void SetZoom(PreviewZoom zoom);
  // The zoom popup: its text with "+" on the current choice, and the
  // choice of item 1 to 7 (0: dismissed, nothing changes).
  std::string PopupText() const;
  void ChoosePopupItem(int item);
  // A click on thumbnail k (0-based) zooms to its page at page width; a
  // click on the zoomed page goes back to the thumbnails.
  void ClickThumbnail(int k);
  void ClickZoomedPage();

  void NextPage();
  void PreviousPage();
  bool NextEnabled() const;
  bool PreviousEnabled() const;
  // Paging and the grid work only with more than one page.
  bool PagingEnabled() const { return total_pages_ > 1; }

  // The grid the thumbnails are made for: the number of thumbnails to
  // have, remembered as made. A zoom forgets the grid.
  int WantedThumbnails() const { return across_ * down_; }
  bool GridChanged() const { return across_ != layout_across_ || down_ != layout_down_; }
  void ThumbnailsMade() {
    thumbnail_count_ = across_ * down_;
    layout_across_ = across_;
    layout_down_ = down_;
  }
  void ThumbnailsRemoved() {
    thumbnail_count_ = 0;
    layout_across_ = layout_down_ = 0;
  }

  // Where thumbnail k goes in a window of `width` × `height` units, row by
  // row, keeping the page's proportions; empty when the window is too
  // small to hold them (or iconized), so nothing is laid out.
  std::vector<ThumbnailPlace> LayoutThumbnails(int width, int height);
  // The page shown by thumbnail k, or 0 when it shows none.
  int PageOfThumbnail(int k) const;

  // The zoomed page's scale for a window `width` units wide.
  double ZoomFactor(int window_width) const;
  // Status zone 2 and zone 3.
  std::string PageText() const;
  std::string ZoomText() const;

 private:
  int total_pages_;
  int current_page_ = 1;
  int across_ = 1;
  int down_ = 1;
  PreviewZoom zoom_ = PreviewZoom::kNoZoom;
  int page_width_;
  int page_height_;
  double aspect_;
  int thumbnail_count_ = 0;
  int layout_across_ = 0;
  int layout_down_ = 0;
  int thumb_width_ = 0;
  int thumb_height_ = 0;
};

}  // namespace sitlog
