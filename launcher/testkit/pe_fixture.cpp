/*
 * Builds in-memory Windows executables whose only contents are icon resources, for tests. Qt's ICO
 * writer encodes each frame. iconResources turns those frames into icon images plus one group
 * directory per group, numbering icons from 1 across all groups. peWithIconGroups puts them in the
 * single resource section of a PE32 file, with the layout made by resourceSection.
 * neWithIconGroups puts the same data behind an NE resource table that it builds twice: once to
 * measure it and once with the final data offset.
 */
#include "launcher/testkit/pe_fixture.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QtEndian>

namespace pegrl32::testkit {
namespace {

constexpr int kRtIcon = 3;
constexpr int kRtGroupIcon = 14;
// The resource section's virtual address and file offset; both the data entries and the PE headers
// point through these.
constexpr int kSectionRva = 0x1000;
constexpr int kSectionFileOffset = 0x200;

void put16(QByteArray& b, int at, int v) {
  qToLittleEndian<quint16>(static_cast<quint16>(v), b.data() + at);
}
void put32(QByteArray& b, int at, quint32 v) { qToLittleEndian<quint32>(v, b.data() + at); }

// One frame as Qt's ICO writer stores it: the 8 leading bytes of its ICO
// directory entry (width, height, colours, reserved, planes, bit count)
// and its image bytes.
struct Frame {
  QByteArray entry;
  QByteArray image;
};

// Assumes the ICO written by Qt holds one image: its first directory entry starts at byte 6, with
// the image size at byte 14 and the image offset at byte 18.
Frame frameOf(const QImage& image) {
  QByteArray ico;
  QBuffer buffer(&ico);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter(&buffer, "ico").write(image);
  const int size = static_cast<int>(qFromLittleEndian<quint32>(ico.constData() + 14));
  const int offset = static_cast<int>(qFromLittleEndian<quint32>(ico.constData() + 18));
  return {ico.mid(6, 8), ico.mid(offset, size)};
}

// Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
int align4(int n) { return (n + 3) & ~3; }

// The resource section: the three levels of directories for both types,
// then the data entries, then the data, which the data entries address by
// virtual address.
QByteArray resourceSection(const QList<QByteArray>& icons, const QList<QByteArray>& groups) {
  const int types = 2;
  const int rootBytes = 16 + 8 * types;
  const int iconDir = rootBytes;
  const int groupDir = iconDir + 16 + 8 * static_cast<int>(icons.size());
  const int languageDirs = groupDir + 16 + 8 * static_cast<int>(groups.size());
  const int resources = static_cast<int>(icons.size() + groups.size());
  // One group of two frames gives iconDir 32, groupDir 64, languageDirs 88, dataEntries 160 and
  // the first data at 208.
  const int dataEntries = languageDirs + 24 * resources;
  int dataAt = dataEntries + 16 * resources;
  QByteArray s(dataAt, '\0');

  // Writes only the count of id entries, at offset 14 of the 16-byte directory header; the other
  // header fields stay zero.
  auto directory = [&](int at, int entries) { put16(s, at + 14, entries); };
  directory(0, types);
  put32(s, 16, kRtIcon);
  // The high bit marks an offset to a subdirectory, not to a data entry.
  put32(s, 20, 0x80000000u | iconDir);
  put32(s, 24, kRtGroupIcon);
  put32(s, 28, 0x80000000u | groupDir);
  directory(iconDir, static_cast<int>(icons.size()));
  directory(groupDir, static_cast<int>(groups.size()));

  int resource = 0;
  auto add = [&](int typeDir, int i, const QByteArray& data) {
    // Each resource gets its own language directory with one entry for language 0x409, which leads
    // to its 16-byte data entry holding the data's virtual address and size.
    const int language = languageDirs + 24 * resource;
    const int dataEntry = dataEntries + 16 * resource;
    ++resource;
    put32(s, typeDir + 16 + 8 * i, static_cast<quint32>(i + 1));  // ids from 1
    put32(s, typeDir + 20 + 8 * i, 0x80000000u | language);
    directory(language, 1);
    put32(s, language + 16, 0x409);
    // Without the high bit, this entry leads straight to the data entry.
    put32(s, language + 20, static_cast<quint32>(dataEntry));
    put32(s, dataEntry, static_cast<quint32>(kSectionRva + dataAt));
    put32(s, dataEntry + 4, static_cast<quint32>(data.size()));
    s.append(data);
    s.append(QByteArray(align4(static_cast<int>(data.size())) - data.size(), '\0'));
    dataAt = static_cast<int>(s.size());
  };
  for (int i = 0; i < icons.size(); ++i) add(iconDir, i, icons[i]);
  for (int i = 0; i < groups.size(); ++i) add(groupDir, i, groups[i]);
  return s;
}

// The icon images of groups and one group directory per group; the icons
// get ids from 1 in order.
struct IconResources {
  QList<QByteArray> icons;
  QList<QByteArray> groups;
};

IconResources iconResources(const QList<QList<QImage>>& groups) {
  QList<QByteArray> icons;
  QList<QByteArray> groupData;
  for (const QList<QImage>& group : groups) {
    // A group directory is a 6-byte header (reserved, type 1, count) followed by one 14-byte entry
    // per frame: the 8 bytes from the ICO entry, then the image size and the icon id.
    QByteArray dir(6 + 14 * group.size(), '\0');
    put16(dir, 2, 1);
    put16(dir, 4, static_cast<int>(group.size()));
    for (int i = 0; i < group.size(); ++i) {
      const Frame frame = frameOf(group[i]);
      icons << frame.image;
      const int at = 6 + 14 * i;
      dir.replace(at, 8, frame.entry);
      put32(dir, at + 8, static_cast<quint32>(frame.image.size()));
      // Ids run on across groups: with two groups of two frames, the first group uses ids 1 and 2
      // and the second uses 3 and 4, matching the ids that resourceSection gives in the same
      // order.
      put16(dir, at + 12, static_cast<int>(icons.size()));  // the icon's id
    }
    groupData << dir;
  }
  return {icons, groupData};
}

// The NE resource table of the resources, whose data starts at dataAt
// (a multiple of 2^shift), followed by that data.
QByteArray neResourceTable(const IconResources& r, int shift, int dataAt, QByteArray& data) {
  QByteArray table(2, '\0');
  put16(table, 0, shift);
  auto type = [&](int id, const QList<QByteArray>& items) {
    QByteArray info(8 + 12 * items.size(), '\0');
    put16(info, 0, 0x8000 | id);
    put16(info, 2, static_cast<int>(items.size()));
    for (int i = 0; i < items.size(); ++i) {
      const int unit = 1 << shift;
      const int at = 8 + 12 * i;
      // Offsets and lengths are counted in units of 2^shift. With shift 4, a 100-byte item takes 7
      // units and is padded to 112 bytes, so the offset is exact only when dataAt is a multiple of
      // the unit.
      put16(info, at, (dataAt + static_cast<int>(data.size())) >> shift);
      put16(info, at + 2, (static_cast<int>(items[i].size()) + unit - 1) >> shift);
      put16(info, at + 4, 0x1C30);  // movable, shareable, discardable
      put16(info, at + 6, 0x8000 | (i + 1));
      data.append(items[i]);
      data.append(QByteArray(-static_cast<int>(data.size()) & (unit - 1), '\0'));
    }
    table.append(info);
  };
  type(kRtIcon, r.icons);
  type(kRtGroupIcon, r.groups);
  table.append(QByteArray(2, '\0'));  // end of the types
  return table;
}

}  // namespace

QByteArray neWithIconGroups(const QList<QList<QImage>>& groups, int alignShift) {
  const IconResources r = iconResources(groups);
  constexpr int kNe = 0x40;
  constexpr int kTable = 0x40;  // from the NE header
  // The table's size does not depend on where the data lies.
  QByteArray data;
  // This pass only measures: one group of two frames gives 56 bytes (2 + 32 + 20 + 2).
  const int tableBytes = static_cast<int>(neResourceTable(r, alignShift, 0, data).size());
  const QByteArray names("\x05ICONS\0\0\0", 9);  // the module's name, then the end
  const int unit = 1 << alignShift;
  // For that group with shift 4, the header, table and names end at 193, so the data starts at
  // 208.
  const int dataAt =
      (kNe + kTable + tableBytes + static_cast<int>(names.size()) + unit - 1) & ~(unit - 1);
  data.clear();
  const QByteArray table = neResourceTable(r, alignShift, dataAt, data);

  QByteArray ne(kNe + kTable, '\0');
  ne[0] = 'M';
  ne[1] = 'Z';
  put32(ne, 0x3C, kNe);
  ne[kNe] = 'N';
  ne[kNe + 1] = 'E';
  put16(ne, kNe + 0x24, kTable);                              // resource table
  put16(ne, kNe + 0x26, kTable + tableBytes);                 // resident names
  put16(ne, kNe + 0x28, kTable + tableBytes + names.size());  // module references
  put16(ne, kNe + 0x2A, kTable + tableBytes + names.size());  // imported names
  put16(ne, kNe + 0x32, alignShift);                          // segment alignment
  ne[kNe + 0x36] = 2;                                         // for Windows
  ne.append(table);
  ne.append(names);
  ne.append(QByteArray(dataAt - ne.size(), '\0'));
  ne.append(data);
  return ne;
}

QByteArray peWithIconGroups(const QList<QList<QImage>>& groups) {
  const IconResources r = iconResources(groups);
  const QByteArray section = resourceSection(r.icons, r.groups);

  QByteArray pe(kSectionFileOffset, '\0');
  pe[0] = 'M';
  pe[1] = 'Z';
  put32(pe, 0x3C, 0x40);
  pe.replace(0x40, 4, QByteArray("PE\0\0", 4));
  const int coff = 0x44;
  put16(pe, coff, 0x14C);        // i386
  put16(pe, coff + 2, 1);        // one section
  put16(pe, coff + 16, 224);     // optional header of PE32 with 16 directories
  put16(pe, coff + 18, 0x2102);  // a DLL
  const int opt = coff + 20;
  put16(pe, opt, 0x10B);
  put32(pe, opt + 32, 0x1000);  // section alignment
  put32(pe, opt + 36, 0x200);   // file alignment
  // Size of image is the section's address plus its size rounded up to the 0x1000 section
  // alignment; a 0x300-byte section gives 0x2000.
  put32(pe, opt + 56, kSectionRva + ((static_cast<quint32>(section.size()) + 0xFFF) & ~0xFFFu));
  put32(pe, opt + 60, kSectionFileOffset);
  put16(pe, opt + 68, 2);  // Windows GUI
  put32(pe, opt + 92, 16);
  // Data directory 2, the resource table, lies 16 bytes into the directories, which start at
  // offset 96.
  put32(pe, opt + 112, kSectionRva);
  put32(pe, opt + 116, static_cast<quint32>(section.size()));
  // The section table follows the 224-byte optional header at 0x138 and ends before 0x200, where
  // the section's data begins.
  const int table = opt + 224;
  pe.replace(table, 5, ".rsrc");
  const int raw = (static_cast<int>(section.size()) + 0x1FF) & ~0x1FF;
  put32(pe, table + 8, static_cast<quint32>(section.size()));
  put32(pe, table + 12, kSectionRva);
  put32(pe, table + 16, static_cast<quint32>(raw));
  put32(pe, table + 20, kSectionFileOffset);
  put32(pe, table + 36, 0x40000040u);  // initialised, readable data
  pe.append(section);
  pe.append(QByteArray(raw - section.size(), '\0'));
  return pe;
}

// Hues step by 37 degrees: index 0 gives 0, 1 gives 37 and 10 gives 10. Because 37 and 360 share
// no factor, no hue repeats within 360 indices.
QColor iconFixtureColour(int index) { return QColor::fromHsv((index * 37) % 360, 160, 210); }

QList<QImage> squareFrames(const QList<int>& sizes, const QList<QColor>& colours) {
  QList<QImage> frames;
  for (int i = 0; i < sizes.size(); ++i) {
    QImage frame(sizes[i], sizes[i], QImage::Format_ARGB32);
    frame.fill(colours[i % colours.size()]);
    frames << frame;
  }
  return frames;
}

namespace {

QList<QList<QImage>> fixtureGroups(int count) {
  QList<QList<QImage>> groups;
  for (int i = 0; i < count; ++i) groups << squareFrames({16, 32}, {iconFixtureColour(i)});
  return groups;
}

}  // namespace

QByteArray peWithIcons(int count) { return peWithIconGroups(fixtureGroups(count)); }

QByteArray neWithIcons(int count) { return neWithIconGroups(fixtureGroups(count)); }

bool writeFixture(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // True only when the file opened and every byte was written.
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace pegrl32::testkit
