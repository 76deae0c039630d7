/*
 * Builds report pages from layout bands and sends them to the installed print target. Open resets
 * all per-run state and takes the paper from the settings. Each Print adds a detail band, first
 * ending the page if the band would overflow and then starting a page with its header if none is
 * open. EndPage adds the footer and either holds the page in memory or writes it to a page file.
 * Close prints the held pages, or the kept ones when asked, as one job, removes the folder, and
 * returns the first error met.
 */
#include "platform/report/report.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/report/print_target.h"
#include "platform/report/printer_settings.h"

namespace report {

// With a detail area 1000 high and a band of 500 this gives 2. A zero band height counts as 1 and
// a result below 1 becomes 1, so a page always takes at least one band.
int BandsPerPage(const ReportLayout& layout) {
  const int band = std::max(layout.detail.box.height, 1);
  return std::max(layout.detail_area.height / band, 1);
}

// For "pPage <<<#p" and 12, the outer p marks are stripped, giving "Page <<<#". The run of < and #
// starting at index 5 is replaced, giving "Page 12". Only the first run is replaced, and text
// without < or # comes back unchanged.
std::string FormatPageNumber(const std::string& pattern, int number) {
  std::string body = pattern;
  if (body.size() >= 2 && (body.front() == 'p' || body.front() == 'P') &&
      (body.back() == 'p' || body.back() == 'P')) {
    body = body.substr(1, body.size() - 2);
  }
  const std::size_t first = body.find_first_of("<#");
  if (first == std::string::npos) return body;
  std::size_t last = first;
  while (last < body.size() && (body[last] == '<' || body[last] == '#')) ++last;
  return body.substr(0, first) + std::to_string(number) + body.substr(last);
}

Report::Report(ReportLayout layout) : layout_(std::move(layout)) {}

Report::~Report() { folder_.Remove(); }

std::string Report::Open(Mode mode) {
  mode_ = mode;
  paper_ = CurrentPrinterSettings().paper;
  page_list_.clear();
  held_.clear();
  pages_done_ = 0;
  page_started_ = false;
  print_kept_ = false;
  error_.clear();
  if (mode_ == Mode::kKeepPages) {
    if (std::string problem = folder_.Make(); !problem.empty()) return problem;
  }
  open_ = true;
  return "";
}

void Report::StartPage() {
  page_ = Page{paper_, {}};
  page_started_ = true;
  AddBand(layout_.header, layout_.header.box.x, layout_.header.box.y, nullptr, pages_done_ + 1);
  next_y_ = layout_.detail_area.y;
}

void Report::Print(const Values& values) {
  if (!open_) return;
  const int height = layout_.detail.box.height;
  // A band that does not fit starts a new page, unless it would be the first band on that page.
  // With the detail area at y 2000, height 1000, and bands of 500, the third band finds next_y_ at
  // 3000, and 3000 + 500 > 3000 ends the page. A band taller than the whole area is still placed
  // on its own page, not pushed on forever.
  if (page_started_ && next_y_ + height > layout_.detail_area.y + layout_.detail_area.height &&
      next_y_ > layout_.detail_area.y) {
    EndPage();
  }
  // Pages start only when a band arrives, so an EndPage with no band after it adds no empty page.
  if (!page_started_) StartPage();
  // The page number given is the one this page will have once it closes.
  AddBand(layout_.detail, layout_.detail_area.x, next_y_, &values, pages_done_ + 1);
  next_y_ += height;
}

void Report::EndPage() {
  if (!open_ || !page_started_) return;
  // The count goes up before the footer is added, so the footer shows this page's own number.
  ++pages_done_;
  AddBand(layout_.footer, layout_.footer.box.x, layout_.footer.box.y, nullptr, pages_done_);
  page_started_ = false;
  if (mode_ == Mode::kPrintStraight) {
    held_.push_back(std::move(page_));
  } else if (std::string problem = WriteKept(page_); !problem.empty() && error_.empty()) {
    error_ = problem;
  }
  page_ = Page{};
}

std::string Report::WriteKept(const Page& page) {
  // Each file is named by its page number, so every page gets its own file in the folder.
  const std::string name = folder_.PageName(pages_done_);
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << WritePage(page);
  out.close();
  // The stream is checked after close, so a write that fails only when flushed also counts as a
  // failure.
  if (!out) return "The page file " + name + " could not be written";
  page_list_.push_back(name);
  return "";
}

const std::optional<runtime::Picture>& Report::PictureOf(const std::string& text) {
  auto it = pictures_.find(text);
  // An empty result is cached as well, so each name is read once per report, and its fields show
  // their values unformatted.
  if (it == pictures_.end()) it = pictures_.emplace(text, runtime::Picture::Read(text)).first;
  return it->second;
}

void Report::AddBand(const Band& band, int x, int y, const Values* values, int page_number) {
  for (const BandItem& item : band.items) {
    DisplayItem d;
    // Item boxes are offsets from the band's placement point x, y.
    d.box = {x + item.box.x, y + item.box.y, item.box.width, item.box.height};
    d.font = layout_.font;
    d.align = item.align;
    d.pen = item.pen;
    d.fill = item.fill;
    switch (item.kind) {
      case ItemKind::kText:
        d.text = item.text;
        break;
      case ItemKind::kPageNumber:
        d.text = FormatPageNumber(item.text, page_number);
        break;
      case ItemKind::kField:
      case ItemKind::kMemo: {
        std::string value;
        // Headers and footers pass no values, and a source with no value gives "". Either way the
        // text still goes through the picture, as "@N3" turns "1" into "  1".
        if (values) {
          auto it = values->find(item.source);
          if (it != values->end()) value = it->second;
        }
        if (!item.picture.empty()) {
          if (const auto& picture = PictureOf(item.picture)) {
            value = picture->Format(std::string_view(value));
          }
        }
        d.text = std::move(value);
        d.wrap = item.kind == ItemKind::kMemo;
        break;
      }
      case ItemKind::kBox:
        d.kind = DisplayItem::Kind::kBox;
        break;
      case ItemKind::kLine:
        d.kind = DisplayItem::Kind::kLine;
        break;
    }
    page_.items.push_back(std::move(d));
  }
}

namespace {

// Sends `pages` as one job. Returns "" or why the target refused them.
std::string SendToPrinter(const std::vector<Page>& pages) {
  std::shared_ptr<PrintTarget> target = ThePrintTarget();
  // The settings are read here, at print time, not at Open.
  return target ? target->Print(pages, CurrentPrinterSettings())
                : std::string("No printer is installed");
}

}  // namespace

std::vector<Page> Report::ReadKept(std::string* problem) const {
  std::vector<Page> pages;
  // Files are read in page order. An unreadable file is skipped, and only the first such file is
  // named in the problem.
  for (const std::string& name : page_list_) {
    std::ifstream in(name, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::optional<Page> page = ReadPage(text);
    if (!page) {
      if (problem->empty()) *problem = "The page file " + name + " could not be read";
      continue;
    }
    pages.push_back(std::move(*page));
  }
  return pages;
}

PrintResult Report::PrintKept() {
  std::string problem;
  const std::vector<Page> pages = ReadKept(&problem);
  // A single unreadable page cancels the whole job, so a partial report is never sent. The files
  // stay for another try.
  if (!problem.empty()) return {PrintResult::Failure::kPageFile, problem};
  // With no kept pages, the call succeeds and sends nothing.
  if (pages.empty()) return {};
  std::string failed = SendToPrinter(pages);
  if (failed.empty()) return {};
  return {PrintResult::Failure::kPrinter, std::move(failed)};
}

std::string Report::Close() {
  if (!open_) return "";
  // Only a straight report's page under way is ended here.
  if (mode_ == Mode::kPrintStraight) EndPage();
  open_ = false;
  std::string problem = error_;
  std::vector<Page> to_print;
  if (mode_ == Mode::kPrintStraight) {
    // held_ is cleared after the move so that it is certain to be empty.
    to_print = std::move(held_);
    held_.clear();
  } else if (print_kept_) {
    // ReadKept writes into problem only while it is empty, so an earlier page-write error keeps
    // precedence.
    to_print = ReadKept(&problem);
  }
  if (!to_print.empty()) {
    const std::string failed = SendToPrinter(to_print);
    // The job is sent even after an earlier error, but that earlier error is the one returned.
    if (problem.empty()) problem = failed;
  }
  // The folder is removed in every case, printed or not.
  folder_.Remove();
  page_list_.clear();
  page_started_ = false;
  return problem;
}

}  // namespace report
