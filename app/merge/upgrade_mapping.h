#pragma once
// How a record of the earlier version's files becomes a record of this
// version's: each text is widened to its new field, blank-padded, and every
// field not listed is blank or 0.
//
//   OL:Location (128)    -> URL:Location (255)
//   OL:Description (60)  -> URL:Description (100)
//   OL:Category (15)     -> URL:Category (30)
//   OL:Rating            -> URL:Rating (the number)
//   OL:Keyword           -> URL:Keyword (10)
//   memo OL:SiteInfo     -> URL:SiteInfo (1000)
//   OC:Category (15)     -> CAT:Category (30); the description stays blank
//   OH:Category (15)     -> HTM:Category (30)
//   OH:TypeOfHTML        -> HTM:TypeOfHTML (30)
//   memo OH:HTMLtoAdd    -> HTM:HTMLtoAdd (1000)
//
// The old files hold 8-bit text and this version keeps UTF-8: a text that
// is valid UTF-8 is taken as it is, any other is read as Windows-1252; a
// result longer than its new field is cut on a character boundary.

#include <cstddef>
#include <string>
#include <string_view>

#include "app/data/records.h"
#include "app/merge/record_copy_io.h"

namespace sitlog {

using OldLocation = RecordWithMemo<OldLocationRecord>;
using OldCategory = RecordWithMemo<OldCategoryRecord>;
using OldCatHtml = RecordWithMemo<OldCatHtmlRecord>;
using NewLocation = RecordWithMemo<LocationRecord>;
using NewCategory = RecordWithMemo<CategoryRecord>;
using NewCatHtml = RecordWithMemo<CatHtmlRecord>;

// `old` (trailing blanks dropped) as UTF-8 of at most `bytes` bytes.
std::string UpgradedText(std::string_view old, std::size_t bytes);

NewLocation UpgradeLocation(const OldLocation& old);
NewCategory UpgradeCategory(const OldCategory& old);
NewCatHtml UpgradeCatHtml(const OldCatHtml& old);

}  // namespace sitlog
