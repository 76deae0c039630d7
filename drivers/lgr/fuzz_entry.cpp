/*
 * Fuzz entry points for the header, page and record-stream decoders. Each one rejects input that
 * is too short or too long, then runs the decoder. Where decoding succeeds, it exercises the
 * follow-on code: header-derived values, or a page rebuilt and parsed again. The decoder's error
 * is returned so that corpus replay can run every seed.
 */
#include "drivers/lgr/fuzz_entry.h"

#include <vector>

#include "drivers/lgr/header.h"
#include "drivers/lgr/pack.h"
#include "drivers/lgr/page_image.h"
#include "drivers/lgr/record_stream.h"

namespace lgr {

int LgrFuzzHeader(const std::uint8_t* data, std::size_t size) {
  if (size < kHeaderBytes) return di::ErrInvalidDataFile;
  LgrFileHeader h;
  const int err = LgrDecodeHeader(data, &h);
  if (err == 0) {
    (void)LgrPageAreaEnd(h);
    (void)LgrBlockClassOf(h, h.root_page);
  }
  return err;
}

int LgrFuzzPage(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > kMaxPageBytes) return di::ErrInvalidDataFile;
  std::vector<std::uint8_t> image(data, data + size);
  // Pads the image up to whole 256-byte units with the pad byte, e.g. 300 bytes to 512.
  image.resize((size + kPageUnit - 1) / kPageUnit * kPageUnit, kPadByte);
  LgrPageContents page;
  const int err = LgrParsePageImage(image.data(), image.size(), nullptr, &page);
  if (err != 0) return err;
  std::vector<const LgrItem*> view;
  for (const auto& r : page.records) view.push_back(r.get());
  std::vector<std::uint8_t> built;
  // A page that cannot be rebuilt gives 0; a rebuilt page must parse again.
  if (LgrSerialisePage(page.level, view, page.accounted_size, &built) != 0) return 0;
  LgrPageContents again;
  return LgrParsePageImage(built.data(), built.size(), nullptr, &again);
}

int LgrFuzzStream(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return di::ErrInvalidDataFile;
  std::vector<LgrItemPtr> records;
  // The first input byte is the decoder's third argument, and the rest is the stream.
  const int err = LgrDecodeRecordStream(data + 1, size - 1, data[0], &records);
  // The output buffer is four times the input for short inputs, otherwise 16384 bytes.
  std::vector<std::uint8_t> out(size < 64 ? size * 4 : 16384);
  (void)LgrUnpack(data + 1, size - 1, out.data(), out.size());
  return err;
}

}  // namespace lgr
