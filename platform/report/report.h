#pragma once
// A report being printed: the engine's operations OPEN, PRINT of the
// detail band, ENDPAGE and CLOSE over a layout.
//
//  - Each page gets the header at its top; detail bands go downwards from
//    the detail area's top; a band that does not fit whole starts a new
//    page; the footer is added, with its page number, when a page closes.
//  - Kept pages (for a preview) are written one page file per page into a
//    folder of the report's own as each page closes; `page_list()` names
//    them, whole, in order. CLOSE prints them when `set_print_kept(true)`
//    was asked and drops them in every case.
//  - A straight print keeps its pages in memory and CLOSE prints them as
//    one job.
// Printing goes to ThePrintTarget() with the printer settings of the
// moment CLOSE prints. The paper is the settings' paper at OPEN.
//
// REQUIRES: used on one thread (a procedure thread under the run baton).

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/report/display_list.h"
#include "platform/report/layout.h"
#include "platform/report/page_folder.h"
#include "platform/runtime/picture.h"

namespace report {

// The values a band shows, by the items' source names.
using Values = std::map<std::string, std::string>;

// The text of a page-number pattern such as "pPage <<<#p" for `number`:
// the text between the "p" marks with the digit positions ("<" and "#")
// replaced by the number, without leading blanks ("Page 12").
std::string FormatPageNumber(const std::string& pattern, int number);

// What became of a print.
struct PrintResult {
  enum class Failure {
    kNone,
    kPageFile,  // a kept page could not be read back
    kPrinter,   // the print target refused the job: no printer, or none reachable
  };
  Failure failure = Failure::kNone;
  std::string why;  // "" when printed
};

class Report {
 public:
  enum class Mode { kKeepPages, kPrintStraight };

  explicit Report(ReportLayout layout);
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;
  // Drops whatever is still kept.
  ~Report();

  // OPEN. Returns "" or why the pages cannot be kept (no folder).
  std::string Open(Mode mode);
  bool is_open() const { return open_; }
  // PRINT(detail): one detail band showing `values`.
  void Print(const Values& values);
  // ENDPAGE: closes the page under way, if any.
  void EndPage();
  // The property that sends the kept pages to the printer at CLOSE.
  void set_print_kept(bool print) { print_kept_ = print; }
  // Sends the kept pages to the printer now, as one job, and keeps them,
  // so that a print that failed can be tried again (after the user has
  // chosen another printer). REQUIRES: open, in kKeepPages mode.
  PrintResult PrintKept();
  // CLOSE: prints what is to be printed (a straight report, or kept pages
  // when asked), then drops the kept pages. Returns "" or why the print or
  // a page file failed.
  std::string Close();

  // The kept page files, whole names in page order.
  const std::vector<std::string>& page_list() const { return page_list_; }
  // Pages closed so far.
  int pages() const { return pages_done_; }
  const Paper& paper() const { return paper_; }
  // Pages a straight report holds (closed ones).
  const std::vector<Page>& held_pages() const { return held_; }

 private:
  void StartPage();
  void AddBand(const Band& band, int x, int y, const Values* values, int page_number);
  std::string WriteKept(const Page& page);
  // The kept pages read back; `*problem` names the first that failed.
  std::vector<Page> ReadKept(std::string* problem) const;
  // The picture `text` names, read once a report.
  const std::optional<runtime::Picture>& PictureOf(const std::string& text);

  ReportLayout layout_;
  Mode mode_ = Mode::kKeepPages;
  Paper paper_;
  bool open_ = false;
  bool print_kept_ = false;
  PageFolder folder_;
  std::vector<std::string> page_list_;
  std::vector<Page> held_;
  Page page_;
  bool page_started_ = false;
  int next_y_ = 0;
  int pages_done_ = 0;
  std::string error_;
  std::map<std::string, std::optional<runtime::Picture>, std::less<>> pictures_;
};

}  // namespace report
