#include "drivers/lgr/owner_cipher.h"

#include <string>

namespace lgr {
namespace {

static_assert(kOwnerKeyStride % 2 == 1 && kOwnerKeyStride < 256,
              "the stride must be an odd one-byte value to fill every key position once");

using Words = std::array<std::uint32_t, 16>;

Words Load(const std::uint8_t* b) {
  Words w;
  for (std::size_t i = 0; i < w.size(); ++i) {
    w[i] = std::uint32_t{b[4 * i]} | std::uint32_t{b[4 * i + 1]} << 8 |
           std::uint32_t{b[4 * i + 2]} << 16 | std::uint32_t{b[4 * i + 3]} << 24;
  }
  return w;
}

void Store(const Words& w, std::uint8_t* b) {
  for (std::size_t i = 0; i < w.size(); ++i) {
    b[4 * i] = static_cast<std::uint8_t>(w[i]);
    b[4 * i + 1] = static_cast<std::uint8_t>(w[i] >> 8);
    b[4 * i + 2] = static_cast<std::uint8_t>(w[i] >> 16);
    b[4 * i + 3] = static_cast<std::uint8_t>(w[i] >> 24);
  }
}

// Words i and j trade the bits where k has 0 and keep those where k has 1.
void Exchange(Words& d, std::size_t i, std::size_t j, std::uint32_t k) {
  const std::uint32_t a = d[i];
  const std::uint32_t b = d[j];
  d[i] = (a & k) | (b & ~k);
  d[j] = (b & k) | (a & ~k);
}

// `key` may be `d` itself (the key set-up): each step reads the key word as
// it stands at that moment.
void EncipherWords(Words& d, const Words& key) {
  for (std::size_t i = 0; i < 16; ++i) {
    const std::uint32_t k = key[i];
    const std::size_t j = k & 15;
    Exchange(d, i, j, k);
    d[i] += k;
    d[j] += k;
  }
}

void DecipherWords(Words& d, const Words& key) {
  for (std::size_t n = 16; n-- > 0;) {
    const std::uint32_t k = key[n];
    const std::size_t j = k & 15;
    d[n] -= k;
    d[j] -= k;
    Exchange(d, n, j, k);
  }
}

}  // namespace

LgrOwnerCipher::LgrOwnerCipher(std::string_view owner) {
  // The text with its terminating NUL, read round and round from its
  // second byte.
  std::string cycle(owner);
  cycle.push_back('\0');
  std::uint8_t block[kCipherBlockBytes];
  for (std::uint32_t i = 0; i < kCipherBlockBytes; ++i) {
    const auto next = static_cast<std::uint8_t>(cycle[(1 + i) % cycle.size()]);
    block[(i * kOwnerKeyStride) % kCipherBlockBytes] = static_cast<std::uint8_t>(next + i);
  }
  key_ = Load(block);
  EncipherWords(key_, key_);
  EncipherWords(key_, key_);
  cycle.assign(cycle.size(), '\0');
}

void LgrOwnerCipher::Encipher(std::uint8_t* bytes, std::size_t n) const {
  for (std::size_t at = 0; at + kCipherBlockBytes <= n; at += kCipherBlockBytes) {
    Words d = Load(bytes + at);
    EncipherWords(d, key_);
    Store(d, bytes + at);
  }
}

void LgrOwnerCipher::Decipher(std::uint8_t* bytes, std::size_t n) const {
  for (std::size_t at = 0; at + kCipherBlockBytes <= n; at += kCipherBlockBytes) {
    Words d = Load(bytes + at);
    DecipherWords(d, key_);
    Store(d, bytes + at);
  }
}

}  // namespace lgr
