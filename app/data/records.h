#pragma once
// The records of SITLOG's files, each declared once: the list below makes
// both the struct a procedure reads and writes in the record buffer and the
// layout the driver stores. Stored LGR files rely on these sizes and on the
// order of the fields.

#include <cstddef>

#include "app/data/record_fields.h"
#include "platform/runtime/text.h"

namespace sitlog {

// A rating: DECIMAL(2,0) in 2 bytes, shown with "@N2".
using RatingField = DecimalField<2, 0>;

// SITLOG (prefix URL) and ImportLocations (ILOC): 397 bytes.
#define SITLOG_LOCATION_FIELDS(F, R)    \
  F(R, Location, runtime::Text<255>)    \
  F(R, Description, runtime::Text<100>) \
  F(R, Category, runtime::Text<30>)     \
  F(R, Rating, RatingField)             \
  F(R, Keyword, runtime::Text<10>)
SITLOG_RECORD(LocationRecord, SITLOG_LOCATION_FIELDS)

// Categories (CAT): 31 bytes.
#define SITLOG_CATEGORY_FIELDS(F, R) \
  F(R, Category, runtime::Text<30>)  \
  F(R, Flag, ByteField)
SITLOG_RECORD(CategoryRecord, SITLOG_CATEGORY_FIELDS)

// CatHTML (HTM): 60 bytes.
#define SITLOG_CATHTML_FIELDS(F, R) \
  F(R, Category, runtime::Text<30>) \
  F(R, TypeOfHTML, runtime::Text<30>)
SITLOG_RECORD(CatHtmlRecord, SITLOG_CATHTML_FIELDS)

// HistoryFile (HIS): 273 bytes. Date is a day number, Time hundredths of a
// second since midnight plus 1.
#define SITLOG_HISTORY_FIELDS(F, R)       \
  F(R, Type, runtime::Text<10>)           \
  F(R, FieldContents, runtime::Text<255>) \
  F(R, Date, LongField)                   \
  F(R, Time, LongField)
SITLOG_RECORD(HistoryRecord, SITLOG_HISTORY_FIELDS)

// OldSITLOG (OL), the first version's locations: 215 bytes.
#define SITLOG_OLD_LOCATION_FIELDS(F, R) \
  F(R, Location, runtime::Text<128>)     \
  F(R, Description, runtime::Text<60>)   \
  F(R, Category, runtime::Text<15>)      \
  F(R, Rating, RatingField)              \
  F(R, Keyword, runtime::Text<10>)
SITLOG_RECORD(OldLocationRecord, SITLOG_OLD_LOCATION_FIELDS)

// OldCategories (OC): 15 bytes.
#define SITLOG_OLD_CATEGORY_FIELDS(F, R) F(R, Category, runtime::Text<15>)
SITLOG_RECORD(OldCategoryRecord, SITLOG_OLD_CATEGORY_FIELDS)

// OldCatHTML (OH): 45 bytes.
#define SITLOG_OLD_CATHTML_FIELDS(F, R) \
  F(R, Category, runtime::Text<15>)     \
  F(R, TypeOfHTML, runtime::Text<30>)
SITLOG_RECORD(OldCatHtmlRecord, SITLOG_OLD_CATHTML_FIELDS)

// ExportOutput (OUT) and AsciiFile (ASC), text files: one line of 512 bytes.
#define SITLOG_LINE_FIELDS(F, R) F(R, Line, runtime::Text<512>)
SITLOG_RECORD(LineRecord, SITLOG_LINE_FIELDS)

// A text viewer's own ViewerFile: one unnamed line of 255 bytes.
struct ViewerLineRecord {
  runtime::Text<255> Line;
};
inline constexpr FieldSpec kViewerLineRecordFields[] = {
    {"", di::TypeString, 255, 0, 0, offsetof(ViewerLineRecord, Line)}};

static_assert(sizeof(LocationRecord) == 397);
static_assert(sizeof(CategoryRecord) == 31);
static_assert(sizeof(CatHtmlRecord) == 60);
static_assert(sizeof(HistoryRecord) == 273);
static_assert(sizeof(OldLocationRecord) == 215);
static_assert(sizeof(OldCategoryRecord) == 15);
static_assert(sizeof(OldCatHtmlRecord) == 45);
static_assert(sizeof(LineRecord) == 512);
static_assert(sizeof(ViewerLineRecord) == 255);

}  // namespace sitlog
