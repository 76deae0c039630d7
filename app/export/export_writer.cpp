/*
 * Writes one export run, location by location, into the export file and, for HTML - Frame, into a
 * set of frame pages beside it. Begin checks the settings, opens the file and the source, writes
 * the header and reads the first location. Step writes locations until the bytes read reach a
 * budget. Finish closes the source, writes the trailer and closes the pages. A change of category
 * opens a new section with its heading and snippets, and the headings feed the index and, for
 * frames, the contents page. A page that cannot be opened ends the run, while a line that cannot
 * be written is only reported.
 */
#include "app/export/export_writer.h"

#include <utility>

#include "app/export/export_text.h"
#include "app/export/page_names.h"
#include "os/chartable.h"

namespace sitlog {
namespace {

constexpr std::string_view kBeforeAll = "_Before All";
constexpr std::string_view kAfterAll = "_After All";

// Every page opens with this: its text is UTF-8, and a browser that reads
// a local file in a legacy encoding otherwise garbles every non-ASCII
// title and description. The Content-Type form is the one every browser
// reads, old ones included.
constexpr std::string_view kHtmlStart =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">";

// The start of a page up to the end of its head, titled `title`.
std::string HtmlHead(const std::string& title) {
  return std::string(kHtmlStart) + "<title>" + title + "</title></head>";
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  // substr stops at the end of s, so a shorter s simply compares unequal.
  return s.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string_view SnippetKindName(SnippetKind kind) {
  switch (kind) {
    case SnippetKind::kReplaceTitle:
      return "Replace Title";
    case SnippetKind::kBeforeCategory:
      return "Before Category";
    case SnippetKind::kBeforeCategoryTitle:
      return "Before Category Title";
    case SnippetKind::kAfterCategoryTitle:
      return "After Category Title";
    case SnippetKind::kAfterCategory:
      return "After Category";
  }
  // Reached only for a value outside the enum, which gets an empty name.
  return {};
}

struct ExportWriter::Page {
  std::string path;
  std::unique_ptr<LineSink> sink;
};

ExportWriter::ExportWriter(LocationSource& source, SnippetLookup& snippets, LineSinks& sinks,
                           std::function<void(const std::string&)> report)
    : source_(source), snippets_(snippets), sinks_(sinks), report_(std::move(report)) {}

ExportWriter::~ExportWriter() = default;

StepResult ExportWriter::Begin(const ExportSettings& settings) {
  begun_ = true;
  settings_ = settings;
  // The check runs before any file is opened, so a refused run creates no file.
  problem_ = ExportSettingsProblem(settings_);
  if (!problem_.empty()) {
    failed_ = true;
    return StepResult::kFailed;
  }
  // ExportSettingsProblem returned "", so the type is one of the five and the optional holds a
  // value.
  type_ = *ExportTypeOf(settings_.type);

  std::string error;
  std::unique_ptr<LineSink> sink = sinks_.Open(settings_.name, &error);
  if (sink == nullptr) {
    problem_ = error;
    failed_ = true;
    return StepResult::kFailed;
  }
  out_ = std::make_unique<Page>(Page{settings_.name, std::move(sink)});

  bytes_total_ = source_.Open();
  // source_open_ lets Finish close the source only when it was opened, whatever happens
  // afterwards.
  source_open_ = true;
  WriteHeader();
  // A frame export can fail in the header, when its first section page cannot be opened.
  if (failed_) return StepResult::kFailed;
  std::int64_t bytes = 0;
  // The first location is read now, so Step starts with one in hand. An empty source makes Begin
  // answer kDone at once.
  return ReadNext(&bytes);
}

StepResult ExportWriter::ReadNext(std::int64_t* bytes) {
  std::int64_t n = 0;
  const LocationSource::Read r = source_.Next(&current_, &n);
  have_current_ = r == LocationSource::Read::kLocation;
  if (r == LocationSource::Read::kError) {
    // The walk ends here (the source has told the user), but not every
    // location was read: the run must not answer that it completed.
    read_failed_ = true;
    return StepResult::kFailed;
  }
  // Bytes are counted only when a location actually came.
  if (!have_current_) return StepResult::kDone;
  bytes_read_ += n;
  *bytes += n;
  return StepResult::kMore;
}

StepResult ExportWriter::Step(std::int64_t budget) {
  // Once failed, every later Step answers kFailed without writing anything.
  if (failed_ || read_failed_) return StepResult::kFailed;
  std::int64_t bytes = 0;
  // The budget is checked before each location, so a step writes at least one location when one is
  // in hand, even with a budget of zero. Example: with a budget of 100 and reads of 60 and 50, it
  // writes two locations and stops at 110.
  while (have_current_ && bytes < budget) {
    WriteLocation(current_);
    if (failed_) return StepResult::kFailed;
    if (const StepResult r = ReadNext(&bytes); r != StepResult::kMore) return r;
  }
  return have_current_ ? StepResult::kMore : StepResult::kDone;
}

void ExportWriter::Finish() {
  // Finish may be called more than once, and after a failed Begin; each close checks what was
  // actually opened.
  if (finished_) return;
  finished_ = true;
  if (source_open_) source_.Close();
  // The trailer comes before the pages close, because a frame trailer still opens and writes the
  // contents and banner pages.
  if (out_ != nullptr) WriteTrailer();
  if (page_ != nullptr) ClosePageOf(page_);
  // The export file closes last, after every page.
  if (out_ != nullptr) ClosePageOf(out_);
}

// Lines.

void ExportWriter::Add(Page& page, std::string_view line) {
  const std::string error = page.sink->Add(line);
  // A failed line is reported but does not stop the run, unlike a page that cannot be opened.
  if (!error.empty() && report_) report_("Error adding to " + page.path + ": " + error);
}

void ExportWriter::Out(std::string_view line) { Add(*out_, line); }

void ExportWriter::ToPage(std::string_view line) {
  // Page lines are dropped for the other types, and also whenever no page is open, for example
  // after a page failed to open.
  if (type_ == ExportType::kHtmlFrame && page_ != nullptr) Add(*page_, line);
}

void ExportWriter::Both(std::string_view line) {
  Out(line);
  ToPage(line);
}

void ExportWriter::SnippetBoth(const std::string& category, SnippetKind kind) {
  const std::string snippet = snippets_.Get(category, kind);
  // An empty snippet writes nothing, not even a blank line.
  if (!snippet.empty()) Both(snippet);
}

bool ExportWriter::OpenPage(const std::string& base_name) {
  if (failed_) return false;
  const std::string path = FramePagePath(settings_.name, base_name);
  std::string error;
  std::unique_ptr<LineSink> sink = sinks_.Open(path, &error);
  if (sink == nullptr) {
    // The set cannot be complete: the run ends, the export file is closed
    // off by the trailer.
    problem_ = error;
    failed_ = true;
    return false;
  }
  page_ = std::make_unique<Page>(Page{path, std::move(sink)});
  return true;
}

void ExportWriter::ClosePageOf(std::unique_ptr<Page>& page) {
  // The pointer is reset even when Close reports an error, so a page is never closed twice.
  const std::string error = page->sink->Close();
  if (!error.empty() && report_) report_("Error adding to " + page->path + ": " + error);
  page.reset();
}

void ExportWriter::ClosePage() {
  if (page_ != nullptr) ClosePageOf(page_);
}

// Header.

void ExportWriter::WriteHeader() {
  // ASCII and Comma-Delimited files have no header and start with the first location line.
  if (!IsHtml(type_)) return;
  // A Replace Title snippet under "_Before All" replaces the export file's title. It is also kept
  // to prefix the title of each section page.
  title_snippet_ = snippets_.Get(kBeforeAll, SnippetKind::kReplaceTitle);
  const std::string title = title_snippet_.empty() ? "Siteloft - Site List" : title_snippet_;
  const bool frame = type_ == ExportType::kHtmlFrame;

  auto page_head = [&] {
    for (const Snippet& s : snippets_.Scan(kBeforeAll)) {
      // Replace snippets name titles, not lines to write, so they are skipped along with empty
      // snippets.
      if (StartsWith(s.kind, "Replace") || s.text.empty()) continue;
      Out(s.text);
    }
  };
  if (!frame) {
    Out(HtmlHead(title) + "<body>");
    page_head();
  } else {
    // A browser sets a frame set only when no body comes before it: the
    // body, with the page-head snippets, is the no-frames content.
    stem_ = FrameStem(settings_.name);
    const std::string c = HtmlAttribute(FramePageName(stem_, FramePage::kContents));
    const std::string m = HtmlAttribute(FramePageName(stem_, FramePage::kMain));
    const std::string b = HtmlAttribute(FramePageName(stem_, FramePage::kBanner));
    Out(HtmlHead(title));
    // The outer rows give the top 80% to the contents and main frames and the bottom 20% to the
    // banner. The top row is split 15% for contents and 85% for main.
    Out("<frameset rows=\"80%,20%\"><frameset cols=\"15%,85%\"><frame src=\"" + c +
        "\" name=\"contents\" marginwidth=\"1\" marginheight=\"1\">");
    Out("<frame src=\"" + m + "\" name=\"main\" marginwidth=\"1\" marginheight=\"1\"></frameset>");
    Out("<frame src=\"" + b + "\" name=\"banner\" marginwidth=\"1\" marginheight=\"1\"><noframes>");
    Out("<body>");
    page_head();
    page_number_ = 0;
    // If the first section page cannot be opened, the run has failed and the rest of the header is
    // skipped.
    if (!OpenPage(FrameSectionPageName(stem_, 0))) return;
  }
  Out("<marquee><center><h3>Site List Generated by Siteloft on " + settings_.date_text +
      "</h3><center></marquee>");
  Out("<h6><a href=\"#URLIndex\">Jump to Index</a></h6><hr>");
}

// One location.

void ExportWriter::WriteLocation(ExportLocation& l) {
  // With Selected, the categories are compared in upper case, so "mail" matches a location in
  // "Mail". With All, every location passes.
  if (settings_.selected() && os::Upper(l.category) != os::Upper(settings_.category)) return;
  switch (type_) {
    case ExportType::kHtmlTable:
    // A frame export writes the same table into the export file as HTML - Table, and also copies
    // each location to its section page.
    case ExportType::kHtmlFrame:
      WriteHtmlTableLocation(l);
      break;
    case ExportType::kHtmlSimple:
      WriteHtmlSimpleLocation(l);
      break;
    case ExportType::kAscii:
      Out(AsciiLine(l, settings_.site_info, settings_.ratings));
      break;
    case ExportType::kCommaDelimited:
      Out(CommaDelimitedLine(l, settings_.site_info, settings_.ratings));
      break;
  }
}

void ExportWriter::WriteHeading(Page* page_too, const std::string& category,
                                const std::string& suffix) {
  // Anchors count from 1: the first heading is URL1, and its index entry links to #URL1.
  ++anchor_;
  last_category_ = category;
  const std::string replaced = snippets_.Get(category, SnippetKind::kReplaceTitle);
  // A Replace Title snippet is written as it is, while the index entry always uses the escaped
  // category name.
  const std::string title = replaced.empty() ? HtmlText(category) : replaced;
  const std::string line =
      "<h3><a name=\"URL" + std::to_string(anchor_) + "\">" + title + "</a></h3>" + suffix;
  Out(line);
  // Only table sections pass a page; simple sections pass nullptr and are written to the export
  // file alone.
  if (page_too != nullptr) ToPage(line);
  index_.push_back("<a href=\"#URL" + std::to_string(anchor_) + "\">" + HtmlText(category) +
                   "</a>");
}

void ExportWriter::OpenTableSection(const ExportLocation& l) {
  const bool frame = type_ == ExportType::kHtmlFrame;
  // A new category closes the previous section first, which for frames also opens the next section
  // page.
  if (section_open_) {
    CloseTableSection();
    if (failed_) return;
  }
  section_open_ = true;
  if (frame && page_ != nullptr) {
    const std::string link = SplitExportName(page_->path).base;
    // An empty category appears as "No Category" in the contents, provided the page has a base
    // name to link to.
    const std::string shown = l.category.empty() && !link.empty() ? "No Category" : l.category;
    contents_.push_back("<tr><td><a href=\"" + HtmlAttribute(link) + "\">" + HtmlText(shown) +
                        "</a></td></tr>");
    const std::string prefix = title_snippet_.empty() ? "" : title_snippet_ + " - ";
    // Each section page starts its own head and body. Its title is the category, preceded by the
    // "_Before All" Replace Title and " - " when that snippet exists.
    ToPage(HtmlHead(prefix + HtmlText(l.category)) + "<body>");
  }
  SnippetBoth(l.category, SnippetKind::kBeforeCategory);
  Out("<div align=left><table border=1 width=100%><ul>");
  Out("<tr><td align=center colspan=3 width=100%>");
  SnippetBoth(l.category, SnippetKind::kBeforeCategoryTitle);
  WriteHeading(page_.get(), l.category, "");
  SnippetBoth(l.category, SnippetKind::kAfterCategoryTitle);
  Out("</td></tr>");
  ToPage("<ul>");
}

void ExportWriter::CloseTableSection() {
  Out("</ul></table></div>");
  // last_category_ still names the closing section, because the next heading has not been written
  // yet.
  SnippetBoth(last_category_, SnippetKind::kAfterCategory);
  if (type_ != ExportType::kHtmlFrame) return;
  ToPage("</ul></body></html>");
  ++page_number_;
  ClosePage();
  // This runs only when a new category follows, so the page opened here takes that category's
  // section.
  OpenPage(FrameSectionPageName(stem_, page_number_));
}

void ExportWriter::WriteHtmlTableLocation(ExportLocation& l) {
  // Only the previous category is compared, so a category that returns after another one starts a
  // second section.
  if (l.category != last_category_) {
    OpenTableSection(l);
    if (failed_) return;
  }
  // A blank description falls back to the address, so every link has visible text. This is also
  // why the location is taken by non-const reference.
  if (l.description.empty()) l.description = l.location;
  const std::string href = HtmlAttribute(l.location);
  const std::string text = HtmlText(l.description);
  Out("<tr><td><li><a href=\"" + href + "\">" + text + "</a></li></td>");
  ToPage("<li><a href=\"" + href + "\">" + text + "</a></li>");
  // When site information is asked for, the table keeps its column even for an empty value,
  // showing No Description. The section page gets nothing in that case.
  if (settings_.site_info) {
    if (!l.site_info.empty()) {
      const std::string info = HtmlText(l.site_info);
      Out("<td>" + info + "</td>");
      ToPage(info);
    } else {
      Out("<td>No Description</td>");
    }
  }
  if (settings_.ratings) {
    // A rating of 0 is shown as No Rating.
    if (l.rating != 0) {
      Out("<td>Rating:  " + RatingText(l.rating) + "</td></tr>");
      ToPage(" ** Rating:  " + RatingText(l.rating) + "**");
    } else {
      Out("<td>No Rating</td></tr>");
    }
  } else {
    // Without ratings the row closes here; with ratings, the rating cell has already closed it.
    Out("</tr>");
  }
}

void ExportWriter::WriteHtmlSimpleLocation(ExportLocation& l) {
  if (l.category != last_category_) {
    // Sections are separated by a rule, and the first section has none before it.
    if (section_open_) {
      Out("</ul><hr><p align=center>");
      SnippetBoth(last_category_, SnippetKind::kAfterCategory);
    }
    section_open_ = true;
    SnippetBoth(l.category, SnippetKind::kBeforeCategory);
    Out("<ul>");
    SnippetBoth(l.category, SnippetKind::kBeforeCategoryTitle);
    WriteHeading(nullptr, l.category, "</p><p align=left>");
    SnippetBoth(l.category, SnippetKind::kAfterCategoryTitle);
  }
  if (l.description.empty()) l.description = l.location;
  Out("<li><a href=\"" + HtmlAttribute(l.location) + "\">" + HtmlText(l.description) + "</a></li>");
  if (settings_.site_info && !l.site_info.empty()) Out(HtmlText(l.site_info));
  // A rating of 0 writes nothing, and so does empty site information.
  if (settings_.ratings && l.rating != 0) Out(" ** Rating: " + RatingText(l.rating) + " **");
}

// Trailer.

void ExportWriter::WriteIndex() {
  Out("<hr>");
  Out("<p align=center><a name=\"URLIndex\">");
  Out("<h2>Index</h2></a><ul></p><p align=left>");
  // The index has one entry per section heading, in the order they were written.
  for (const std::string& entry : index_) Out("<li>" + entry + "</li>");
}

void ExportWriter::WriteTrailer() {
  if (!IsHtml(type_)) return;
  const bool frame = type_ == ExportType::kHtmlFrame;
  // With no heading, no location passed the filter, so there is no section to close, no contents
  // page and no index.
  if (!index_.empty()) {
    if (type_ == ExportType::kHtmlSimple) {
      if (section_open_) {
        Out("</ul>");
        SnippetBoth(last_category_, SnippetKind::kAfterCategory);
      }
    } else {
      if (section_open_) {
        Out("</ul></table></div>");
        SnippetBoth(last_category_, SnippetKind::kAfterCategory);
        ToPage("</ul></body></html>");
        ClosePage();
      }
      // The contents page is written only for frames with at least one section, and only when
      // OpenPage succeeds.
      if (frame && !contents_.empty() && OpenPage(FramePageName(stem_, FramePage::kContents))) {
        // The title and the base stay where they always stood, behind the
        // head that declares the text's encoding.
        ToPage(std::string(kHtmlStart) +
               "</head><title><head>Table of Contents</title><base target=\"main\"></head><body>");
        ToPage("<div align=left><table border=1 width=100%>");
        for (const std::string& line : contents_) ToPage(line);
        ToPage("</table></div>");
        ClosePage();
      }
    }
    WriteIndex();
  }
  // Written whether or not an index came before it.
  Out("</ul>");
  for (const Snippet& s : snippets_.Scan(kAfterAll)) {
    if (!s.text.empty()) Out(s.text);
  }
  Out("<br><hr>");
  if (frame) {
    ClosePage();  // the main page, still empty when no section was written
    // The banner page holds only the encoding head and a base target.
    if (OpenPage(FramePageName(stem_, FramePage::kBanner))) {
      ToPage(std::string(kHtmlStart) + "</head><body><base target=\"main\">");
      ToPage("</body></html>");
      ClosePage();
    }
    // The no-frames body closes before the frame set, in the reverse of the order the header
    // opened them.
    Out("</body>");
    Out("</noframes>");
    Out("</frameset>");
    Out("</html>");
  } else {
    Out("</body></html>");
  }
}

}  // namespace sitlog
