/*
 * Reads Windows metafiles and replays their records as shapes. readWmfHeader accepts an optional
 * placeable header, which may supply a frame, followed by the standard 18-byte header. Player
 * walks the records, keeping device state (colours, window, clip, selected pen, brush and font,
 * saved states) and an object table. It turns each drawing record into a WmfShape and passes it,
 * with the current state, to a WmfCanvas. When a file has no frame, playWmf first plays into a
 * FrameFinder to choose one, then plays again into the real canvas. Caps on records, points,
 * bitmap pixels, saved states and coordinates bound the work for any input.
 */
#include "launcher/bar/wmf_records.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace pegrl32 {
namespace {

// A file that begins with this 32-bit key carries the 22-byte placeable header before the standard
// one.
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr std::size_t kPlaceableBytes = 22;
constexpr std::size_t kHeaderBytes = 18;
constexpr std::size_t kRecordHeaderWords = 3;
constexpr int kTextUpdatesPosition = 1;  // TA_UPDATECP
// PatBlt operations that fill with black or white whatever the brush is.
constexpr std::uint32_t kBlackness = 0x00000042u;
constexpr std::uint32_t kWhiteness = 0x00FF0062u;

// The parameter words of one record.
class Params {
 public:
  // p points at the record's first parameter word, just past its six-byte header, and words
  // excludes those three header words. Callers must keep indices in range.
  Params(const std::uint8_t* p, std::size_t words) : p_(p), words_(words) {}

  std::size_t words() const { return words_; }
  std::uint16_t u16(std::size_t i) const {  // REQUIRES: i < words()
    // Words are little-endian.
    return static_cast<std::uint16_t>(p_[2 * i] | p_[2 * i + 1] << 8);
  }
  // Sign-extends, so 0xFFFF reads as -1.
  std::int32_t i16(std::size_t i) const { return static_cast<std::int16_t>(u16(i)); }
  std::uint32_t u32(std::size_t i) const {  // REQUIRES: i + 1 < words()
    return u16(i) | static_cast<std::uint32_t>(u16(i + 1)) << 16;
  }
  // Records store y before x: words {20, 10} give the point (10, 20).
  WmfPoint pointYX(std::size_t i) const { return {i16(i + 1), i16(i)}; }
  // Four words bottom, right, top, left (the order records keep them).
  WmfRect rectBRTL(std::size_t i) const { return {i16(i + 3), i16(i + 2), i16(i + 1), i16(i)}; }
  // The bytes from word i to the record's end.
  const std::uint8_t* bytes(std::size_t i) const { return p_ + 2 * i; }
  // Past the record's end this is 0, so a count taken from it never reaches past the record.
  std::size_t bytesFrom(std::size_t i) const { return i >= words_ ? 0 : 2 * (words_ - i); }

 private:
  const std::uint8_t* p_;
  std::size_t words_;
};

std::uint32_t le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A device-independent bitmap of size bytes rebuilt as a BMP file; empty
// when its header is not one this reader trusts. Colour tables of palette
// indices are not kept in metafiles made for other screens, so they are
// refused too.
std::vector<std::uint8_t> dibAsBmp(const std::uint8_t* dib, std::size_t size, bool paletteIndices) {
  // Two header kinds are taken: the 12-byte core header, with 16-bit sizes and 3-byte colour
  // entries, and the 40- to 124-byte info headers, with 32-bit signed sizes and 4-byte entries.
  if (paletteIndices || size < 12) return {};
  const std::uint32_t headerBytes = le32(dib);
  std::int64_t width = 0, height = 0;
  std::uint32_t bits = 0, compression = 0, colours = 0;
  std::size_t entryBytes = 4;
  if (headerBytes == 12) {
    width = le16(dib + 4);
    height = le16(dib + 6);
    bits = le16(dib + 10);
    entryBytes = 3;
  } else if (headerBytes >= 40 && headerBytes <= 124 && size >= headerBytes) {
    width = static_cast<std::int32_t>(le32(dib + 4));
    height = static_cast<std::int32_t>(le32(dib + 8));
    bits = le16(dib + 14);
    compression = le32(dib + 16);
    colours = le32(dib + 32);
  } else {
    return {};
  }
  // A negative height means the rows are stored top-down; the row count is its absolute value.
  const std::int64_t rows = height < 0 ? -height : height;
  if (width <= 0 || width > kMaxWmfBitmapSide || rows == 0 || rows > kMaxWmfBitmapSide) return {};
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return {};
  if (compression > 3 || colours > 256) return {};
  // Compression 1 and 2 are run-length codings, valid only at 8 and 4 bits; 3 is bit fields, valid
  // only at 16 or 32 bits.
  if ((compression == 1 && bits != 8) || (compression == 2 && bits != 4)) return {};
  if (compression == 3 && bits != 16 && bits != 32) return {};
  // With no count given, a palette bitmap has a full table: 8 bits give 256 entries of 4 bytes, so
  // 1024 bytes.
  if (bits <= 8 && colours == 0) colours = 1u << bits;
  std::size_t table = colours * entryBytes;
  if (compression == 3 && headerBytes == 40) table += 12;  // the three colour masks
  const std::size_t bitsAt = headerBytes + table;
  if (bitsAt > size) return {};
  std::size_t dibBytes = size;
  // Uncompressed rows are padded to four bytes: width 3 at 24 bits gives (72+31)/32×4 = 12 bytes
  // per row. Run-length bitmaps keep the whole remainder of the record.
  if (compression == 0 || compression == 3) {
    const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    const std::size_t pixels = stride * static_cast<std::size_t>(rows);
    if (pixels > size - bitsAt) return {};
    dibBytes = bitsAt + pixels;
  }
  // The 14-byte file header holds the signature, the file size, a zero reserved word and the
  // offset of the pixel bits.
  std::vector<std::uint8_t> bmp{'B', 'M'};
  bmp.reserve(14 + dibBytes);
  put32(bmp, static_cast<std::uint32_t>(14 + dibBytes));
  put32(bmp, 0);
  put32(bmp, static_cast<std::uint32_t>(14 + bitsAt));
  bmp.insert(bmp.end(), dib, dib + dibBytes);
  return bmp;
}

// Keeps sums within ±kMaxWmfCoordinate, so later arithmetic in 32 bits stays in range.
std::int32_t coordinate(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, -kMaxWmfCoordinate, kMaxWmfCoordinate));
}

WmfRect normalised(WmfRect r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// One object of the file's object table.
struct GdiObject {
  // Other fills a slot for objects that are not drawn, so later object indices still match the
  // file's.
  enum Kind { Empty, Pen, Brush, Font, Other };
  Kind kind = Empty;
  WmfPen pen;
  WmfBrush brush;
  WmfFont font;
};

GdiObject objectOf(GdiObject::Kind kind) {
  GdiObject o;
  o.kind = kind;
  return o;
}

WmfShape shapeOf(WmfShape::Kind kind) {
  WmfShape s;
  s.kind = kind;
  return s;
}

// Replays one metafile into one canvas. It keeps the running device state that each shape is drawn
// with, the object table that records index into, the saved states, and the counts that enforce
// the point and pixel caps.
class Player {
 public:
  Player(const std::uint8_t* data, std::size_t size, const WmfHeader& header, WmfCanvas& canvas)
      : data_(data), size_(size), header_(header), canvas_(canvas) {
    // A frame becomes the first window; without one, the state's own defaults stay until the
    // records set a window.
    if (header.frame) {
      const WmfRect f = *header.frame;
      dc_.windowOrg = {f.left, f.top};
      dc_.windowExt = {f.right - f.left, f.bottom - f.top};
    }
  }

  // Each record is a 32-bit size in words, a 16-bit function and its parameters. The walk stops at
  // the record cap, at a size smaller than the header or running past the data, or at function 0.
  // It returns the number of shapes drawn.
  std::size_t play() {
    std::size_t at = header_.firstRecord;
    for (std::size_t n = 0; n < kMaxWmfRecords && at + 2 * kRecordHeaderWords <= size_; ++n) {
      const std::uint32_t words = le32(data_ + at);
      const std::uint16_t function = le16(data_ + at + 4);
      if (words < kRecordHeaderWords || words > (size_ - at) / 2 || function == 0) break;
      record(function, Params(data_ + at + 6, words - kRecordHeaderWords));
      // Once the point cap is passed, nothing more is drawn, so reading stops.
      if (points_ > kMaxWmfPoints) break;
      at += std::size_t{words} * 2;
    }
    return shapes_;
  }

 private:
  // n counts the parameter words, and every case checks it before reading.
  void record(std::uint16_t function, const Params& p) {
    const std::size_t n = p.words();
    switch (function) {
      case 0x0201:  // SetBkColor
        if (n >= 2) dc_.backColour = p.u32(0);
        break;
      case 0x0102:  // SetBkMode
        // Mode 2 is opaque; any other value is transparent.
        if (n >= 1) dc_.opaqueBack = p.u16(0) == 2;
        break;
      case 0x0106:  // SetPolyFillMode
        if (n >= 1) dc_.windingFill = p.u16(0) == 2;
        break;
      case 0x0209:  // SetTextColor
        if (n >= 2) dc_.textColour = p.u32(0);
        break;
      case 0x012E:  // SetTextAlign
        if (n >= 1) dc_.textAlign = p.u16(0);
        break;
      case 0x020B:  // SetWindowOrg
        if (n >= 2) dc_.windowOrg = p.pointYX(0);
        break;
      case 0x020F:  // OffsetWindowOrg
        if (n >= 2) {
          // The sum is taken in 64 bits and clamped, so repeated offsets cannot overflow.
          dc_.windowOrg.x = coordinate(std::int64_t{dc_.windowOrg.x} + p.i16(1));
          dc_.windowOrg.y = coordinate(std::int64_t{dc_.windowOrg.y} + p.i16(0));
        }
        break;
      case 0x020C:  // SetWindowExt
        if (n >= 2) setWindowExt(p.pointYX(0));
        break;
      case 0x0410:  // ScaleWindowExt: y denominator, y numerator, x ...
        // Each axis is multiplied by its numerator and divided by its denominator: extent 200 with
        // 1/2 gives 100. Zero denominators skip the record, and setWindowExt refuses a zero
        // result.
        if (n >= 4 && p.i16(0) != 0 && p.i16(2) != 0) {
          setWindowExt(
              {static_cast<std::int32_t>(std::int64_t{dc_.windowExt.x} * p.i16(3) / p.i16(2)),
               static_cast<std::int32_t>(std::int64_t{dc_.windowExt.y} * p.i16(1) / p.i16(0))});
        }
        break;
      case 0x001E:  // SaveDC
        // Saves past the cap are dropped, so a later restore reaches an earlier state.
        if (saved_.size() < kMaxWmfSavedStates) saved_.push_back(dc_);
        break;
      case 0x0127:  // RestoreDC
        if (n >= 1) restore(p.i16(0));
        break;
      case 0x0416:  // IntersectClipRect
        if (n >= 4) intersectClip(normalised(p.rectBRTL(0)));
        break;
      case 0x02FA:  // CreatePenIndirect: style, width (x, y), colour
        if (n >= 5) {
          GdiObject o = objectOf(GdiObject::Pen);
          // The style is the low four bits, the width is the absolute x width, and the colour
          // keeps its low 24 bits.
          const int style = p.u16(0) & 0x0F;
          o.pen.style =
              style <= WmfPen::InsideFrame ? static_cast<WmfPen::Style>(style) : WmfPen::Solid;
          o.pen.width = std::abs(p.i16(1));
          o.pen.colour = p.u32(3) & 0xFFFFFF;
          create(o);
        }
        break;
      case 0x02FC:  // CreateBrushIndirect: style, colour, hatch
        if (n >= 4) {
          GdiObject o = objectOf(GdiObject::Brush);
          const int style = p.u16(0);
          // Style 1 is no brush and 2 is hatched; every other style draws solid.
          o.brush.style = style == 1   ? WmfBrush::None
                          : style == 2 ? WmfBrush::Hatched
                                       : WmfBrush::Solid;
          o.brush.colour = p.u32(1) & 0xFFFFFF;
          o.brush.hatch = std::min<int>(p.u16(3), 5);
          create(o);
        }
        break;
      case 0x0142:  // DIBCreatePatternBrush: style, colour use, bitmap
        if (n >= 2) {
          GdiObject o = objectOf(GdiObject::Brush);
          // Word 1 equal to 1 marks a colour table of palette indices, which dibAsBmp refuses. The
          // bitmap starts at word 2.
          std::vector<std::uint8_t> bmp = decodable(p, 2, p.u16(1) == 1);
          o.brush.style = bmp.empty() ? WmfBrush::Solid : WmfBrush::Pattern;
          if (!bmp.empty()) {
            o.brush.pattern = std::make_shared<const std::vector<std::uint8_t>>(std::move(bmp));
          }
          o.brush.colour = 0x808080;  // a pattern that cannot be read shows as grey
          create(o);
        }
        break;
      case 0x02FB:  // CreateFontIndirect
        if (n >= 9) createFont(p);
        break;
      case 0x00F7:  // CreatePalette
      // These take a table slot without being drawn, so the indices of later objects stay right.
      case 0x01F9:  // CreatePatternBrush (device-dependent bitmaps)
      case 0x06FF:  // CreateRegion
        create(objectOf(GdiObject::Other));
        break;
      case 0x012D:  // SelectObject
        if (n >= 1) select(p.u16(0));
        break;
      case 0x01F0:  // DeleteObject
        // Only a filled slot is emptied, so deleting twice cannot add it to the free set twice.
        if (n >= 1 && p.u16(0) < objects_.size() && objects_[p.u16(0)].kind != GdiObject::Empty) {
          objects_[p.u16(0)] = GdiObject{};
          free_.insert(p.u16(0));
        }
        break;
      case 0x0214:  // MoveTo
        if (n >= 2) dc_.position = p.pointYX(0);
        break;
      case 0x0213:  // LineTo
        // A two-point line from the current position, which then moves to the end point.
        if (n >= 2) {
          WmfShape s = shapeOf(WmfShape::Polyline);
          s.points = {dc_.position, p.pointYX(0)};
          dc_.position = p.pointYX(0);
          emit(std::move(s));
        }
        break;
      case 0x041B:  // Rectangle
      case 0x0418:  // Ellipse
        if (n >= 4) {
          WmfShape s = shapeOf(function == 0x041B ? WmfShape::Rectangle : WmfShape::Ellipse);
          s.rect = p.rectBRTL(0);
          emit(std::move(s));
        }
        break;
      case 0x061C:  // RoundRect: corner height, corner width, rectangle
        if (n >= 6) {
          WmfShape s = shapeOf(WmfShape::RoundRect);
          s.corner = p.pointYX(0);
          s.rect = p.rectBRTL(2);
          emit(std::move(s));
        }
        break;
      case 0x0817:  // Arc
      case 0x081A:  // Pie
      case 0x0830:  // Chord
        if (n >= 8) {
          // Arc records store the end point first, then the start point, then the bounding
          // rectangle.
          WmfShape s = shapeOf(function == 0x0817   ? WmfShape::Arc
                               : function == 0x081A ? WmfShape::Pie
                                                    : WmfShape::Chord);
          s.end = p.pointYX(0);
          s.start = p.pointYX(2);
          s.rect = p.rectBRTL(4);
          emit(std::move(s));
        }
        break;
      case 0x0324:  // Polygon
      case 0x0325:  // Polyline
        if (n >= 1) {
          WmfShape s = shapeOf(function == 0x0324 ? WmfShape::Polygons : WmfShape::Polyline);
          // Word 0 is the point count; a cut record or a count of zero draws nothing.
          if (!readPoints(p, 1, p.u16(0), s.points) || s.points.empty()) break;
          if (s.kind == WmfShape::Polygons)
            s.counts = {static_cast<std::uint16_t>(s.points.size())};
          emit(std::move(s));
        }
        break;
      case 0x0538:  // PolyPolygon: count of polygons, their point counts, the points
        if (n >= 1) polyPolygon(p);
        break;
      case 0x0521:  // TextOut: length, text (to a whole word), y, x
        if (n >= 1) {
          const std::size_t length = p.u16(0);
          // The text is padded to whole words: length 3 takes 2 words, so its point is read at
          // words 3 and 4.
          const std::size_t textWords = (length + 1) / 2;
          if (n < 1 + textWords + 2) break;
          text(p.pointYX(1 + textWords), p.bytes(1), length, nullptr);
        }
        break;
      case 0x0A32:  // ExtTextOut: y, x, length, options, [rectangle], text
        if (n >= 4) extTextOut(p);
        break;
      case 0x041F:  // SetPixel: colour, y, x
        if (n >= 4) {
          const WmfPoint at = p.pointYX(2);
          // A one-unit fill in the pixel's own colour.
          fill({at.x, at.y, at.x + 1, at.y + 1}, p.u32(0) & 0xFFFFFF);
        }
        break;
      case 0x061D:  // PatBlt: operation, height, width, y, x
        if (n >= 6) {
          // Blackness and whiteness fill with those colours; any other operation fills with the
          // current brush.
          const std::uint32_t rop = p.u32(0);
          const WmfPoint at = p.pointYX(4);
          const WmfRect r{at.x, at.y, at.x + p.i16(3), at.y + p.i16(2)};
          fill(r, rop == kBlackness   ? std::optional<std::uint32_t>(0)
                  : rop == kWhiteness ? std::optional<std::uint32_t>(0xFFFFFF)
                                      : std::nullopt);
        }
        break;
      case 0x0F43:  // StretchDIB
        // Words 0–1 are the raster operation and 2 the colour usage; 3–6 are the source height,
        // width, y and x; 7–10 are the destination height, width, y and x; the bitmap follows.
        if (n >= 11) {
          bitmap({p.i16(10), p.i16(9), p.i16(10) + p.i16(8), p.i16(9) + p.i16(7)},
                 {p.i16(6), p.i16(5), p.i16(6) + p.i16(4), p.i16(5) + p.i16(3)}, p, 11,
                 p.u16(2) == 1, true);
        }
        break;
      case 0x0B41:  // DIBStretchBlt (with a bitmap; without one it has 11 words)
        if (n > 11) {
          // Like StretchDIB but without the colour-usage word, so the fields sit one word lower
          // and the bitmap starts at word 10.
          bitmap({p.i16(9), p.i16(8), p.i16(9) + p.i16(7), p.i16(8) + p.i16(6)},
                 {p.i16(5), p.i16(4), p.i16(5) + p.i16(3), p.i16(4) + p.i16(2)}, p, 10, false);
        }
        break;
      case 0x0940:  // DIBBitBlt (with a bitmap; without one it has 9 words)
        if (n > 9) {
          // The source takes its width and height from the destination's, words 5 and 4; only its
          // y and x (words 2 and 3) are its own.
          bitmap({p.i16(7), p.i16(6), p.i16(7) + p.i16(5), p.i16(6) + p.i16(4)},
                 {p.i16(3), p.i16(2), p.i16(3) + p.i16(5), p.i16(2) + p.i16(4)}, p, 8, false);
        }
        break;
      default:  // not drawn here: escapes, palettes, regions, clip exclusions, ...
        break;
    }
  }

  void setWindowExt(WmfPoint ext) {
    // A zero extent is refused, so the painter's division by the extent always has a non-zero
    // divisor. windowSet lets FrameFinder know a window was chosen.
    if (ext.x == 0 || ext.y == 0) return;
    dc_.windowExt = ext;
    dc_.windowSet = true;
  }

  void restore(std::int32_t which) {
    // A negative argument counts back from the latest save (-1 is the last), and a positive one is
    // a 1-based index. With three saved, -1 restores index 2 and leaves two saves; 0 or an
    // out-of-range value is ignored.
    const std::int64_t target =
        which < 0 ? static_cast<std::int64_t>(saved_.size()) + which : std::int64_t{which} - 1;
    if (target < 0 || target >= static_cast<std::int64_t>(saved_.size())) return;
    dc_ = saved_[static_cast<std::size_t>(target)];
    saved_.resize(static_cast<std::size_t>(target));
  }

  void intersectClip(const WmfRect& r) {
    if (!dc_.clip) {
      dc_.clip = r;
      return;
    }
    WmfRect& c = *dc_.clip;
    c = {std::max(c.left, r.left), std::max(c.top, r.top), std::min(c.right, r.right),
         std::min(c.bottom, r.bottom)};
    // A clip that shrinks to nothing is kept empty rather than turned inside out.
    c.right = std::max(c.right, c.left);
    c.bottom = std::max(c.bottom, c.top);
  }

  // A new object takes the lowest free slot; with none free it is lost,
  // as the system would lose it.
  void create(const GdiObject& o) {
    // free_ is ordered, so begin() is the lowest emptied slot.
    if (!free_.empty()) {
      objects_[*free_.begin()] = o;
      free_.erase(free_.begin());
    } else if (objects_.size() < header_.objects) {
      objects_.push_back(o);
    }
  }

  void createFont(const Params& p) {
    GdiObject o = objectOf(GdiObject::Font);
    // Words 0, 2 and 4 are the height, escapement and weight; the italic, underline, strike-out
    // and charset bytes start at word 5, and the face name at word 9. The n >= 9 check keeps the
    // flag bytes within the record.
    o.font.height = p.i16(0);
    o.font.escapement = p.i16(2);
    o.font.weight = std::clamp<int>(p.i16(4), 0, 1000);
    const std::uint8_t* flags = p.bytes(5);
    o.font.italic = flags[0] != 0;
    o.font.underline = flags[1] != 0;
    o.font.strikeOut = flags[2] != 0;
    o.font.charset = flags[3];
    const std::uint8_t* face = p.bytes(9);
    // The name is read up to 32 bytes or the record's end, and cut at the first zero byte.
    const std::size_t most = std::min<std::size_t>(32, p.bytesFrom(9));
    const std::size_t length = std::find(face, face + most, 0) - face;
    o.font.face.assign(reinterpret_cast<const char*>(face), length);
    create(o);
  }

  void select(std::uint16_t index) {
    // An out-of-range index changes nothing, and so does an empty slot or an Other object.
    if (index >= objects_.size()) return;
    const GdiObject& o = objects_[index];
    if (o.kind == GdiObject::Pen) dc_.pen = o.pen;
    if (o.kind == GdiObject::Brush) dc_.brush = o.brush;
    if (o.kind == GdiObject::Font) dc_.font = o.font;
  }

  // count points (x, y) from word first; false when the record is cut.
  bool readPoints(const Params& p, std::size_t first, std::size_t count,
                  std::vector<WmfPoint>& out) const {
    // Dividing the remaining words rather than doubling count keeps a huge count from overflowing.
    if (first > p.words() || count > (p.words() - first) / 2) return false;
    out.reserve(out.size() + count);
    for (std::size_t i = 0; i < count; ++i) {
      out.push_back({p.i16(first + 2 * i), p.i16(first + 2 * i + 1)});
    }
    return true;
  }

  void polyPolygon(const Params& p) {
    const std::size_t polygons = p.u16(0);
    // Requiring polygons < words ensures every count word is present. Two squares, for example,
    // have counts at words 1–2 and 16 point words from word 3.
    if (polygons == 0 || polygons >= p.words()) return;
    WmfShape s = shapeOf(WmfShape::Polygons);
    std::size_t total = 0;
    for (std::size_t i = 0; i < polygons; ++i) {
      s.counts.push_back(p.u16(1 + i));
      total += s.counts.back();
    }
    if (!readPoints(p, 1 + polygons, total, s.points)) return;
    emit(std::move(s));
  }

  void extTextOut(const Params& p) {
    const std::size_t length = p.u16(2);
    // Bit 2 is opaque and bit 4 is clipped; with either bit set, a rectangle takes words 4–7 and
    // the text starts at word 8. Only the opaque case passes the rectangle on.
    const bool withRect = (p.u16(3) & 0x0006) != 0;  // opaque or clipped
    const std::size_t textAt = withRect ? 8 : 4;
    if (p.words() < textAt || length > p.bytesFrom(textAt)) return;
    WmfRect rect;
    // This rectangle is stored left, top, right, bottom, unlike the reversed order that rectBRTL
    // reads.
    if (withRect) rect = {p.i16(4), p.i16(5), p.i16(6), p.i16(7)};
    const bool opaque = (p.u16(3) & 0x0002) != 0;
    text(p.pointYX(0), p.bytes(textAt), length, opaque ? &rect : nullptr);
  }

  void text(WmfPoint at, const std::uint8_t* bytes, std::size_t length, const WmfRect* opaque) {
    WmfShape s = shapeOf(WmfShape::Text);
    // With the update-position bit set in the alignment, text is drawn at the current position
    // instead of the record's point.
    s.points = {(dc_.textAlign & kTextUpdatesPosition) != 0 ? dc_.position : at};
    s.text.assign(reinterpret_cast<const char*>(bytes), length);
    if (opaque != nullptr) {
      s.textOpaque = true;
      s.rect = *opaque;
    }
    emit(std::move(s));
  }

  void fill(const WmfRect& r, std::optional<std::uint32_t> colour) {
    WmfShape s = shapeOf(WmfShape::FillRect);
    s.rect = r;
    if (!colour) {
      emit(std::move(s));
      return;
    }
    // A fixed colour temporarily replaces the brush with a default brush of that colour, then puts
    // the selected brush back, so later shapes keep it.
    const WmfBrush brush = dc_.brush;
    dc_.brush = WmfBrush{};
    dc_.brush.colour = *colour;
    emit(std::move(s));
    dc_.brush = brush;
  }

  // sourceFromBottom: the source's y counts from the bitmap's first row
  // as stored, which is the bottom one unless the height is negative.
  void bitmap(const WmfRect& dest, const WmfRect& source, const Params& p, std::size_t dibAt,
              bool paletteIndices, bool sourceFromBottom = false) {
    WmfShape s = shapeOf(WmfShape::Bitmap);
    s.rect = dest;
    s.source = source;
    s.bitmap = decodable(p, dibAt, paletteIndices);
    if (s.bitmap.empty()) return;
    // The BMP's info header starts at byte 14, after the 14-byte file header, so the height is at
    // 20 for a core header and at 22 otherwise. A source of rows 0–1 in a bitmap 2 rows tall
    // becomes rows 1–2.
    const bool core = le32(s.bitmap.data() + 14) == 12;
    const std::int32_t height =
        core ? le16(s.bitmap.data() + 20) : static_cast<std::int32_t>(le32(s.bitmap.data() + 22));
    if (sourceFromBottom && height > 0) {
      s.source.top = height - source.bottom;
      s.source.bottom = height - source.top;
    }
    emit(std::move(s));
  }

  // The record's bitmap from word at as a BMP file, or empty when it is
  // unreadable or the picture's bitmaps would pass their cap on pixels: a
  // small compressed bitmap may stand for a large image.
  std::vector<std::uint8_t> decodable(const Params& p, std::size_t at, bool paletteIndices) {
    std::vector<std::uint8_t> bmp = dibAsBmp(p.bytes(at), p.bytesFrom(at), paletteIndices);
    if (bmp.empty()) return bmp;
    const std::int64_t width = static_cast<std::int32_t>(le32(bmp.data() + 18));
    const std::int64_t height = static_cast<std::int32_t>(le32(bmp.data() + 22));
    // The cap is on all bitmaps of the picture together. The subtraction form cannot overflow
    // where adding to the running total could.
    const std::int64_t pixels = le32(bmp.data() + 14) == 12
                                    ? std::int64_t{le16(bmp.data() + 18)} * le16(bmp.data() + 20)
                                    : width * (height < 0 ? -height : height);
    if (pixels > kMaxWmfBitmapPixels - bitmapPixels_) return {};
    bitmapPixels_ += pixels;
    return bmp;
  }

  void emit(WmfShape&& s) {
    // Each shape counts as its points plus one, so shapes without points still move toward the
    // cap. Past it nothing is drawn and not counted.
    points_ += s.points.size() + 1;
    if (points_ > kMaxWmfPoints) return;
    ++shapes_;
    canvas_.draw(dc_, s);
  }

  const std::uint8_t* data_;
  std::size_t size_;
  const WmfHeader& header_;
  WmfCanvas& canvas_;
  // The slots used so far (the table grows as the file fills it, up to
  // the header's count) and the emptied ones among them.
  std::vector<GdiObject> objects_;
  // The state handed to the canvas with each shape.
  WmfDc dc_;
  std::set<std::size_t> free_;
  // The states kept by SaveDC, oldest first.
  std::vector<WmfDc> saved_;
  std::size_t points_ = 0;
  std::size_t shapes_ = 0;
  std::int64_t bitmapPixels_ = 0;
};

// The first pass for a file without a frame: the window set before the
// first shape, else the box of every point and rectangle drawn.
class FrameFinder : public WmfCanvas {
 public:
  // Only a window set before the first shape is taken. Text and line shapes add only their points;
  // shapes drawn by rectangle add its corners too.
  void draw(const WmfDc& dc, const WmfShape& s) override {
    if (first_) {
      first_ = false;
      if (dc.windowSet) {
        window_ = WmfRect{dc.windowOrg.x, dc.windowOrg.y, dc.windowOrg.x + dc.windowExt.x,
                          dc.windowOrg.y + dc.windowExt.y};
      }
    }
    for (const WmfPoint& p : s.points) add(p.x, p.y);
    if (s.kind != WmfShape::Polyline && s.kind != WmfShape::Polygons && s.kind != WmfShape::Text) {
      add(s.rect.left, s.rect.top);
      add(s.rect.right, s.rect.bottom);
    }
  }
  std::optional<WmfRect> frame() const {
    // A window the file chose wins; the drawn box is used only when it has positive width and
    // height.
    if (window_) return normalised(*window_);
    if (box_ && box_->right > box_->left && box_->bottom > box_->top) return box_;
    return std::nullopt;
  }

 private:
  void add(std::int32_t x, std::int32_t y) {
    if (!box_) box_ = WmfRect{x, y, x, y};
    box_ = WmfRect{std::min(box_->left, x), std::min(box_->top, y), std::max(box_->right, x),
                   std::max(box_->bottom, y)};
  }
  bool first_ = true;
  std::optional<WmfRect> window_;
  std::optional<WmfRect> box_;
};

}  // namespace

std::optional<WmfHeader> readWmfHeader(const std::uint8_t* data, std::size_t size) {
  WmfHeader h;
  std::size_t at = 0;
  // The placeable box is four signed words, left, top, right and bottom, at bytes 6–12. It is kept
  // as given, not normalised, so a reversed box turns the picture over, but only when it has area.
  if (size >= kPlaceableBytes && le32(data) == kPlaceableKey) {
    const WmfRect box{
        static_cast<std::int16_t>(le16(data + 6)), static_cast<std::int16_t>(le16(data + 8)),
        static_cast<std::int16_t>(le16(data + 10)), static_cast<std::int16_t>(le16(data + 12))};
    const WmfRect r = normalised(box);
    if (r.right > r.left && r.bottom > r.top) h.frame = box;
    at = kPlaceableBytes;
  }
  // When there is no placeable header, at is 0, so this subtraction cannot wrap.
  if (size - at < kHeaderBytes) return std::nullopt;
  const std::uint8_t* head = data + at;
  const std::uint16_t type = le16(head);
  const std::uint16_t headerWords = le16(head + 2);
  const std::uint16_t version = le16(head + 4);
  // Type 1 or 2, a header of nine words, and one of the two versions are accepted.
  if ((type != 1 && type != 2) || headerWords != 9 || (version != 0x0300 && version != 0x0100)) {
    return std::nullopt;
  }
  // The object count caps the object table's size.
  h.objects = le16(head + 10);
  h.firstRecord = at + kHeaderBytes;
  return h;
}

std::optional<std::size_t> playWmf(const std::uint8_t* data, std::size_t size, WmfCanvas& canvas,
                                   WmfHeader* header) {
  std::optional<WmfHeader> h = readWmfHeader(data, size);
  if (!h) return std::nullopt;
  // The first pass draws into FrameFinder only to choose the frame that the real pass then starts
  // from.
  if (!h->frame) {
    FrameFinder finder;
    Player(data, size, *h, finder).play();
    h->frame = finder.frame();
  }
  if (header != nullptr) *header = *h;
  return Player(data, size, *h, canvas).play();
}

namespace {

// Checks what the player promises of every shape.
class CheckingCanvas : public WmfCanvas {
 public:
  // Aborts on any shape that breaks what the player promises: a zero window extent, polygon counts
  // that do not match the points, a line or text without a point, a bitmap that is missing or is
  // not a BMP file of at least 26 bytes, or more points than the cap.
  void draw(const WmfDc& dc, const WmfShape& s) override {
    if (dc.windowExt.x == 0 || dc.windowExt.y == 0) std::abort();
    std::size_t total = 0;
    for (std::uint16_t c : s.counts) total += c;
    if (s.kind == WmfShape::Polygons && (s.counts.empty() || total != s.points.size())) {
      std::abort();
    }
    if ((s.kind == WmfShape::Polyline || s.kind == WmfShape::Text) && s.points.empty()) {
      std::abort();
    }
    const std::vector<std::uint8_t> none;
    for (const auto* bmp : {&s.bitmap, dc.brush.pattern ? dc.brush.pattern.get() : &none}) {
      if (!bmp->empty() && (bmp->size() < 26 || (*bmp)[0] != 'B' || (*bmp)[1] != 'M')) {
        std::abort();
      }
    }
    if (s.kind == WmfShape::Bitmap && s.bitmap.empty()) std::abort();
    points_ += s.points.size();
    if (points_ > kMaxWmfPoints) std::abort();
  }

 private:
  std::size_t points_ = 0;
};

}  // namespace

// Plays arbitrary bytes into the checking canvas and returns the number of shapes drawn, or 0 when
// the header is refused.
std::size_t wmfFuzzOne(const std::uint8_t* data, std::size_t size) {
  CheckingCanvas canvas;
  return playWmf(data, size, canvas).value_or(0);
}

}  // namespace pegrl32
