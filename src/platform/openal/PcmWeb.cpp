// Sound files decoded where SDL is not there (the browser build): WAV by our own
// reader, Ogg Vorbis by stb_vorbis.
#include <stb/stb_vorbis.h>  // with its implementation: this is its one translation unit

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/null/WavInfo.h"
#include "platform/openal/Pcm.h"

namespace plat {

namespace {

// Judges by the first four bytes, not the file's name. A missing or shorter file counts as not
// Ogg, so the callers go on to the WAV reader, which reports the failure.
bool IsOgg(const std::string& path) {
  char magic[4] = {};
  std::ifstream in(path, std::ios::binary);
  return in.read(magic, 4) && std::memcmp(magic, "OggS", 4) == 0;
}

// stb_vorbis returns interleaved 16-bit samples in memory from malloc, so they are given back with
// free on both ways out. The frame count is per channel.
bool DecodeOgg(const std::string& path, Pcm* out, std::string* why) {
  int channels = 0, rate = 0;
  short* samples = nullptr;
  const int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &samples);
  if (frames <= 0 || channels <= 0) {
    std::free(samples);
    *why = "not a readable Ogg Vorbis file";
    return false;
  }
  const size_t kept = static_cast<size_t>(std::min(channels, 2));
  out->channels = static_cast<int>(kept);
  out->rate = rate;
  out->bytes.resize(static_cast<size_t>(frames) * kept * 2);
  // The source steps by all its channels and the output by those kept: with 6 channels, frame 10
  // is read from sample 60 and written at byte 40.
  for (size_t f = 0; f < static_cast<size_t>(frames); ++f)
    std::memcpy(out->bytes.data() + f * kept * 2, samples + f * static_cast<size_t>(channels),
                kept * 2);
  std::free(samples);
  return true;
}

}  // namespace

bool PcmSeconds(const std::string& path, float* seconds) {
  if (IsOgg(path)) {
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_filename(path.c_str(), &error, nullptr);
    if (!v) return false;
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    // The count is per channel, so 441000 at 44100 Hz is 10 seconds whatever the number of
    // channels. Zero means the length could not be told, and false then leaves the caller to
    // decode the file.
    const unsigned frames = stb_vorbis_stream_length_in_samples(v);
    stb_vorbis_close(v);
    if (info.sample_rate == 0 || frames == 0) return false;
    *seconds = static_cast<float>(static_cast<double>(frames) / info.sample_rate);
    return true;
  }
  const std::optional<WavInfo> info = ReadWavInfo(path);
  if (!info || (info->format != 1 && info->format != 3)) return false;
  *seconds = info->Seconds();
  return true;
}

// Picks the decoder by content, then accepts the three WAV sample kinds it can convert. In the WAV
// path `out` is untouched until the samples have been read, so a failure there leaves it as it
// was.
bool DecodePcm(const std::string& path, Pcm* out, std::string* why) {
  if (IsOgg(path)) return DecodeOgg(path, out, why);
  const std::optional<WavInfo> info = ReadWavInfo(path);
  if (!info) {
    *why = "not a WAV file with a format and a data chunk";
    return false;
  }
  const int bits = info->bitsPerSample;
  const bool integer = info->format == 1 && (bits == 8 || bits == 16);
  const bool floating = info->format == 3 && bits == 32;
  if (!integer && !floating) {
    *why = "neither 8- or 16-bit integer nor 32-bit float samples";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  // dataBytes is already bounded by the file's size, so an inflated claim in the header does not
  // size this buffer.
  std::vector<unsigned char> raw(info->dataBytes);
  in.seekg(static_cast<std::streamoff>(info->dataOffset));
  if (!in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()))) {
    *why = "the samples cannot be read";
    return false;
  }
  const size_t sampleBytes = static_cast<size_t>(bits / 8);
  const size_t inChannels = static_cast<size_t>(info->channels);
  // Division drops an unfinished last frame: 1003 bytes of 16-bit stereo give 250 frames.
  const size_t frames = raw.size() / (sampleBytes * inChannels);
  const size_t channels = std::min<size_t>(inChannels, 2);
  out->channels = static_cast<int>(channels);
  out->rate = info->sampleRate;
  out->bytes.resize(frames * channels * 2);
  for (size_t f = 0; f < frames; ++f)
    for (size_t c = 0; c < channels; ++c) {
      // Channels past the second are stepped over: in 16-bit sound of 6 channels, frame 10 and
      // channel 1 start at byte 122.
      const unsigned char* p = raw.data() + (f * inChannels + c) * sampleBytes;
      int16_t v = 0;
      if (bits == 8) {
        // 8-bit WAV samples are unsigned with silence at 128, so 128 becomes 0, 0 becomes -32768
        // and 255 becomes 32512.
        v = static_cast<int16_t>((p[0] - 128) * 256);
      } else if (bits == 16) {
        v = static_cast<int16_t>(p[0] | p[1] << 8);
      } else {
        float x = 0;
        std::memcpy(&x, p, 4);  // little-endian, as every machine that runs us is
        // Float samples may lie beyond 1, and without the clamp they would not fit 16 bits. 1
        // becomes 32767, -1 becomes -32767 and 0.5 becomes 16384.
        v = static_cast<int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
      }
      std::memcpy(out->bytes.data() + (f * channels + c) * 2, &v, 2);
    }
  return true;
}

}  // namespace plat
