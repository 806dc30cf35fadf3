// A sound file's samples as OpenAL takes them: 16-bit native-endian, mono or stereo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

struct Pcm {
  std::vector<uint8_t> bytes;
  int channels = 0;
  int rate = 0;
};

// False with the reason in `why` when the file cannot be read or decoded. The
// desktop decodes with SDL (PcmSdl.cpp), the browser with our own WAV reader
// (PcmWav.cpp), which takes what our sound generator writes: integer PCM of 8 or 16
// bits and 32-bit float, any number of channels (the first two are kept).
bool DecodePcm(const std::string& path, Pcm* out, std::string* why);

}  // namespace plat
