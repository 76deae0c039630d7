#pragma once
// The layouts of SITLOG's six reports, as data for the report engine:
// the location list (its two rows in location-first or description-first
// order) and the category list. Positions in thousandths of an inch.
//
// The bands show the values named "URL:Location", "URL:Description",
// "URL:Category", "URL:Rating", "URL:Keyword", "CAT:Category" and
// "CAT:Description".

#include <string>

#include "platform/report/layout.h"

namespace sitlog {

// A location report titled `title`; `description_first` puts the
// description and keyword on the upper row.
report::ReportLayout LocationReportLayout(const std::string& name, const std::string& title,
                                          bool description_first);
report::ReportLayout CategoryReportLayout(const std::string& name);

}  // namespace sitlog
