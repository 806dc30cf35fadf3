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
// desktop decodes with SDL (PcmSdl.cpp); the browser (PcmWeb.cpp) reads WAV files of
// integer PCM of 8 or 16 bits or 32-bit float itself, and Ogg Vorbis with stb_vorbis
// (the browser build packs its long music that way). Of more than two channels the
// first two are kept.
bool DecodePcm(const std::string& path, Pcm* out, std::string* why);

// The file's length in seconds from its headers, without decoding its samples; false
// where only decoding it would tell (compressed WAV formats, damaged headers).
bool PcmSeconds(const std::string& path, float* seconds);

}  // namespace plat
