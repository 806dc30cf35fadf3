/*
 * Reads a PNG's width and height from its first 24 bytes, without decoding the picture.
 */
#include "platform/PngSize.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace plat {

bool PngSize(const std::string& path, int* w, int* h) {
  unsigned char head[24];
  std::ifstream in(path, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
  // Big-endian: bytes 0, 0, 3, 86 give 854. A value of 2^31 or more turns negative and fails the
  // last check, after *w and *h are written.
  auto be = [&](int at) {
    return static_cast<int>(static_cast<uint32_t>(head[at]) << 24 | head[at + 1] << 16 |
                            head[at + 2] << 8 | head[at + 3]);
  };
  *w = be(16);
  *h = be(20);
  return *w > 0 && *h > 0;
}

}  // namespace plat
