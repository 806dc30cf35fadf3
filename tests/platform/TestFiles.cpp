/*
 * Makes the temporary folders, pictures and sounds that tests feed to the platform code. A test
 * takes a TempDir, asks it for paths and hands those to the writers; the folder goes when the
 * object does. WritePng draws on an SDL surface and lets SDL_image encode it, while WriteWav
 * builds the bytes in memory so that it can also lie about sizes.
 */
#include "TestFiles.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <random>
#include <stdexcept>
#include <vector>

namespace plat::test {

TempDir::TempDir() {
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() /
          ("tp_platform_" + std::to_string(rd()) + "_" + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // With an error code the removal reports failure instead of throwing, which in a destructor
  // would end the program.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void WritePng(const std::string& path, int w, int h, Rgb left, Rgb right) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) throw std::runtime_error(SDL_GetError());
  // The right half takes what the division leaves: w = 5 gives 2 and 3 columns.
  const SDL_Rect l{0, 0, w / 2, h}, r{w / 2, 0, w - w / 2, h};
  SDL_FillRect(s, &l, SDL_MapRGBA(s->format, left.r, left.g, left.b, 255));
  SDL_FillRect(s, &r, SDL_MapRGBA(s->format, right.r, right.g, right.b, 255));
  const int rc = IMG_SavePNG(s, path.c_str());
  // Freed before the result is checked, so the throw below doesn't leak the surface.
  SDL_FreeSurface(s);
  if (rc != 0) throw std::runtime_error(IMG_GetError());
}

namespace {
void Put16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>((v >> 8) & 0xff));
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}
}  // namespace

void WriteWav(const std::string& path, const WavShape& w) {
  const uint32_t bytesPerSample = static_cast<uint32_t>(w.bits / 8);
  const uint32_t blockAlign = bytesPerSample * static_cast<uint32_t>(w.channels);
  std::string data;
  for (uint32_t f = 0; f < w.frames; ++f) {
    const double v = 0.2 * std::sin(2 * std::numbers::pi * 440.0 * f / w.rate);
    for (int c = 0; c < w.channels; ++c) {
      if (w.bits == 8) {
        // 8-bit samples are unsigned around 128: the peak 0.2 gives 128 + 25 = 153.
        data.push_back(static_cast<char>(128 + std::lround(v * 127)));
      } else {
        const auto s = static_cast<int32_t>(std::lround(v * ((1 << (w.bits - 1)) - 1)));
        for (uint32_t b = 0; b < bytesPerSample; ++b)
          data.push_back(static_cast<char>((s >> (8 * b)) & 0xff));
      }
    }
  }
  std::string body = "WAVE";
  if (w.listChunkFirst) {
    body += "LIST";
    // The size leaves out the pad byte, as RIFF requires.
    Put32(body, 5);
    body += "INFO!";
    body.push_back('\0');  // pad to an even size
  }
  body += "fmt ";
  Put32(body, 16);
  Put16(body, 1);  // PCM
  Put16(body, static_cast<uint32_t>(w.channels));
  Put32(body, static_cast<uint32_t>(w.rate));
  Put32(body, static_cast<uint32_t>(w.rate) * blockAlign);
  Put16(body, blockAlign);
  Put16(body, static_cast<uint32_t>(w.bits));
  body += "data";
  Put32(body, static_cast<uint32_t>(data.size()) + w.claimExtraBytes);
  body += data;
  std::string file = "RIFF";
  // Counts the bytes really present, without claimExtraBytes.
  Put32(file, static_cast<uint32_t>(body.size()));
  WriteBytes(path, file + body);
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace plat::test
