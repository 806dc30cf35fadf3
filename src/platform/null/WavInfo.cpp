/*
 * Walks a WAV file's chunks until it knows the sample format and where the samples lie, then works
 * out the playing time from those numbers.
 */
#include "platform/null/WavInfo.h"

#include <cstring>
#include <fstream>

namespace plat {

namespace {

uint32_t Le32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

// For 16-bit stereo a frame is 4 bytes, so 176400 data bytes at 44100 Hz are 44100 frames, or 1
// second. Bits round up to whole bytes: 12 bits take 2. An empty WavInfo gives 0 instead of
// dividing by zero.
float WavInfo::Seconds() const {
  const uint64_t frameBytes = uint64_t(channels) * uint64_t((bitsPerSample + 7) / 8);
  if (frameBytes == 0 || sampleRate <= 0) return 0;
  const uint64_t frames = dataBytes / frameBytes;  // whole frames only
  return static_cast<float>(double(frames) / sampleRate);
}

std::optional<WavInfo> ReadWavInfo(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  const auto fileSize = static_cast<uint64_t>(in.tellg());
  in.seekg(0);
  unsigned char riff[12];
  if (!in.read(reinterpret_cast<char*>(riff), 12)) return std::nullopt;
  if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
    return std::nullopt;

  WavInfo info;
  bool haveFmt = false;
  uint64_t pos = 12;
  while (pos + 8 <= fileSize) {
    unsigned char head[8];
    in.seekg(static_cast<std::streamoff>(pos));
    if (!in.read(reinterpret_cast<char*>(head), 8)) break;
    const uint64_t size = Le32(head + 4);
    const uint64_t body = pos + 8;
    if (std::memcmp(head, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return std::nullopt;
      info.format = Le16(fmt);
      info.channels = Le16(fmt + 2);
      info.sampleRate = static_cast<int>(Le32(fmt + 4));
      info.bitsPerSample = Le16(fmt + 14);
      haveFmt = info.channels > 0 && info.sampleRate > 0 && info.bitsPerSample > 0;
    } else if (std::memcmp(head, "data", 4) == 0) {
      // The samples mean nothing without their format, so a usable format chunk has to come first.
      if (!haveFmt) return std::nullopt;
      // With 1000 bytes claimed and 600 left in the file, 600 is kept.
      info.dataBytes = std::min(size, fileSize - body);
      info.dataOffset = body;
      return info;
    }
    // The size leaves out the pad byte: a 5-byte chunk at 12 has its body at 20 and the next chunk
    // at 26.
    pos = body + size + (size & 1);  // chunks are padded to even sizes
  }
  return std::nullopt;
}

}  // namespace plat
