#pragma once
// The clipboard monitor's search of one copied text: every location in it
// is added to the sink without asking.
//  - Anchors first ("href" as the HTML scanner finds it, decoded), each
//    under the heading that stands right before it, else "Clipboard"; a
//    heading applies to the next location only.
//  - Then, when no "href" is left in the text, locations in plain text:
//    the first of "http://", "https://", "ftp://", "telnet://", "mailto:"
//    and "www." found (in that order, case aside) starts the next one, and
//    the text before it is dropped; "www." gets "http://" before it. Such
//    a location ends at white space or another control character, or at a
//    comma when the text holds no white space after its start (the search
//    reads the text blank-padded to 2000 bytes); the punctuation that
//    closes a sentence (, . ; : ! ?) and a closing ) ] " or ' that the
//    location does not open itself are no part of it. Its description
//    and site information come from the rest of its own line.
//  - A location without a description is described as "Added from
//    clipboard " with the date, the time and the location.
// Only locations the sink added are counted.
//
// REQUIRES: one thread at a time; the sink outlives the call.

#include <functional>
#include <string>
#include <string_view>

#include "app/import/import_sink.h"

namespace sitlog {

// The clipboard text the monitor reads: cut to 2000 bytes.
inline constexpr std::size_t kClipTextBytes = 2000;
inline constexpr std::string_view kClipboardCategory = "Clipboard";

struct ClipboardParse {
  int added = 0;
  std::string last_location;  // the location added last
};

// `stamp` is the date and the time as the description shows them
// ("12/31/26 10:15PM"). `report` is told of a failed add ("<error text>
// adding location").
ClipboardParse ParseClipboardText(std::string_view text, ImportSink& sink, std::string_view stamp,
                                  const std::function<void(const std::string&)>& report);

}  // namespace sitlog
