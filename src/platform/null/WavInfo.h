// The shape of a WAV file read from its header alone, without decoding it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace plat {

struct WavInfo {
  int format = 0;  // the "fmt " tag: 1 integer PCM, 3 float PCM, others compressed
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  uint64_t dataBytes = 0;   // what the file really holds, even when the header claims more
  uint64_t dataOffset = 0;  // where the samples start in the file
  float Seconds() const;
};

// Nullopt when the file is missing, not RIFF/WAVE, or lacks a usable "fmt " or "data" chunk.
std::optional<WavInfo> ReadWavInfo(const std::string& path);

}  // namespace plat
