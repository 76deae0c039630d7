#pragma once
// `LgrOwnerCipher`: the block cipher a disk file gets when its FILE names an
// owner text. It exists so that files written with an owner stay readable;
// it scrambles bytes and protects nothing (anyone with the program reads
// the file). No FILE of this program declares an owner.
//
// A 64-byte block is sixteen little-endian 32-bit words; the key is one
// such block derived from the owner text. The cipher works on whole
// 64-byte blocks and does not depend on where a block lies in the file.
//
// The owner text itself is never kept, logged or shown: only the derived
// key block lives on.
// Thread safety: const methods may run concurrently; the object is
// immutable after construction.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lgr {

inline constexpr std::size_t kCipherBlockBytes = 64;

// The odd multiplier that spreads the owner text over the key block's 64
// positions (an odd stride visits each position once). Every program that
// shares files with an owner must use the same value, so it never changes.
inline constexpr std::uint32_t kOwnerKeyStride = 0x35;

class LgrOwnerCipher {
 public:
  // Derives the key block from `owner`. REQUIRES: owner is not empty.
  explicit LgrOwnerCipher(std::string_view owner);

  // Enciphers / deciphers n bytes in place, block by block; a trailing part
  // shorter than a block is left as it is (callers pass whole blocks).
  void Encipher(std::uint8_t* bytes, std::size_t n) const;
  void Decipher(std::uint8_t* bytes, std::size_t n) const;

 private:
  std::array<std::uint32_t, 16> key_{};
};

}  // namespace lgr
