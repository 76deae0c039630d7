#pragma once
// Windows metafiles (".wmf"): the records of a file played as the drawing
// calls they stand for. The player keeps what the device context would
// (objects, selections, colours, modes, the window, the current position)
// and hands each shape with that state to a canvas, so that the drawing
// itself (wmf_painter.h) and the reading stay apart.
//
// The input is outside data that a user picks: every record and every
// field is checked against the file before it is read, object indices
// against the object table, and the counts of records, points and saved
// states are capped. Records this player does not draw are skipped; a cut
// or malformed record ends the picture with what came before it. Plain C++
// with no Qt, so that the fuzz target links this file alone.
//
// Thread-safe: nothing is shared between calls.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pegrl32 {

// Caps on what a file may make the player do.
inline constexpr std::size_t kMaxWmfRecords = 1u << 20;
inline constexpr std::size_t kMaxWmfPoints = 1u << 22;  // over all shapes
inline constexpr std::size_t kMaxWmfSavedStates = 64;
inline constexpr std::int32_t kMaxWmfBitmapSide = 4096;         // pixels
inline constexpr std::int64_t kMaxWmfBitmapPixels = 1ll << 26;  // over all bitmaps
inline constexpr std::int32_t kMaxWmfCoordinate = 1 << 24;      // of origins and extents

struct WmfPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// A rectangle in logical units; right and bottom as the file gives them.
struct WmfRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

// Colours are 0x00BBGGRR, as the file stores them.
struct WmfPen {
  enum Style { Solid = 0, Dash, Dot, DashDot, DashDotDot, None, InsideFrame };
  Style style = Solid;
  std::int32_t width = 0;  // logical units; 0 draws one pixel wide
  std::uint32_t colour = 0;
};

struct WmfBrush {
  enum Style { Solid = 0, None = 1, Hatched = 2, Pattern = 3 };
  Style style = Solid;
  std::uint32_t colour = 0xFFFFFF;
  // 0 horizontal, 1 vertical, 2 forward and 3 backward diagonal, 4 cross,
  // 5 diagonal cross.
  int hatch = 0;
  // A BMP file, as WmfShape::bitmap; shared, as selections copy it often.
  std::shared_ptr<const std::vector<std::uint8_t>> pattern;
};

struct WmfFont {
  std::int32_t height = 0;      // logical units; below 0 the character height
  std::int32_t escapement = 0;  // tenths of a degree, counter-clockwise
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  int charset = 0;
  std::string face;  // as stored, up to its terminating zero
};

// The state a shape is drawn with.
struct WmfDc {
  WmfPen pen;
  WmfBrush brush;
  WmfFont font;
  std::uint32_t textColour = 0;
  std::uint32_t backColour = 0xFFFFFF;
  bool opaqueBack = true;  // background behind text, hatches and dashes
  bool windingFill = false;
  int textAlign = 0;  // the file's TA_ flags
  WmfPoint windowOrg;
  WmfPoint windowExt{1, 1};  // never 0 in either direction
  bool windowSet = false;    // the records set the window's extent
  WmfPoint position;         // of the next line
  std::optional<WmfRect> clip;
};

struct WmfShape {
  enum Kind {
    Polyline,   // points
    Polygons,   // points split by counts; one polygon has one count
    Rectangle,  // rect
    RoundRect,  // rect, corner (width and height of the corner ellipse)
    Ellipse,    // rect
    Arc,        // rect, from the start point to the end point, counter-clockwise
    Pie,        // the same, closed through the centre
    Chord,      // the same, closed by a line
    Text,       // points[0], text (bytes in the font's character set), rect when opaque
    Bitmap,     // rect (the destination), source, bitmap
    FillRect,   // rect filled with the brush, no outline
  };
  Kind kind = Polyline;
  std::vector<WmfPoint> points;
  std::vector<std::uint16_t> counts;
  WmfRect rect;
  WmfPoint corner;
  WmfPoint start;
  WmfPoint end;
  std::string text;
  bool textOpaque = false;  // the rect is filled with the back colour first
  WmfRect source;           // of the bitmap, in its pixels
  // A BMP file rebuilt from the record's device-independent bitmap, its
  // header checked: sides of at most kMaxWmfBitmapSide pixels.
  std::vector<std::uint8_t> bitmap;
};

// What a player draws into. REQUIRES: the canvas outlives the play.
class WmfCanvas {
 public:
  WmfCanvas() = default;
  WmfCanvas(const WmfCanvas&) = delete;
  WmfCanvas& operator=(const WmfCanvas&) = delete;
  virtual ~WmfCanvas() = default;

  virtual void draw(const WmfDc& dc, const WmfShape& shape) = 0;
};

struct WmfHeader {
  // The picture's frame in logical units: the placeable header's box, or
  // else the first window the records set before they draw, or else the
  // box of everything drawn; nullopt when none of these is known.
  std::optional<WmfRect> frame;
  std::size_t objects = 0;  // slots of the object table
  std::size_t firstRecord = 0;
};

// The header of the metafile data[0 .. size); nullopt when it is none.
std::optional<WmfHeader> readWmfHeader(const std::uint8_t* data, std::size_t size);

// Plays the records onto canvas; returns the number of shapes drawn, or
// nullopt when data is no metafile. A frame not known from the header is
// worked out by a first pass over the records.
std::optional<std::size_t> playWmf(const std::uint8_t* data, std::size_t size, WmfCanvas& canvas,
                                   WmfHeader* header = nullptr);

// What the fuzz target runs on one input, and the unit tests on its seed
// corpus: plays the file onto a canvas that checks every shape's fields;
// returns the number of shapes. Aborts when a shape breaks a promise above.
std::size_t wmfFuzzOne(const std::uint8_t* data, std::size_t size);

}  // namespace pegrl32
