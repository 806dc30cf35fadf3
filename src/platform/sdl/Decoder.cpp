#include "platform/sdl/Decoder.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <string_view>
#include <thread>

#include "platform/sdl/Pixels.h"

namespace plat::sdl {

namespace {
// "felt.png" -> "felt.half.png"; a path without ".png" has no half-size copy.
std::string HalfSizePath(const std::string& path) {
  constexpr std::string_view kPng = ".png";
  if (!std::string_view(path).ends_with(kPng)) return {};
  return path.substr(0, path.size() - kPng.size()) + ".half.png";
}
}  // namespace

Decoded DecodeOne(const DecodeJob& job, bool cpu) {
  Decoded d;
  float scale = job.scale;
  d.scale = job.scale;
  // The widest art (the felts) comes with a copy at half size: a window that shows
  // it at half or less reads a quarter of the pixels, which is most of a cold start.
  if (const std::string half = HalfSizePath(job.path); cpu && scale <= 0.5f && !half.empty())
    d.surface.reset(IMG_Load(half.c_str()));
  if (d.surface)
    scale *= 2;
  else
    d.surface.reset(IMG_Load(job.path.c_str()));
  if (!cpu || !d.surface) return d;
  ImagePtr whole = ToImage(d.surface.get());
  d.surface.reset();
  d.img = Shrunk(std::move(whole), scale);
  return d;
}

std::vector<Decoded> Decode(const std::vector<DecodeJob>& jobs, bool cpu) {
  std::vector<Decoded> out(jobs.size());
  const size_t threads = std::clamp<size_t>(
      std::min<size_t>(std::thread::hardware_concurrency(), jobs.size()), 1, 8);
  if (threads == 1) {
    for (size_t i = 0; i < jobs.size(); ++i) out[i] = DecodeOne(jobs[i], cpu);
    return out;
  }
  std::atomic<size_t> next{0};
  std::vector<std::thread> pool;
  for (size_t t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      for (size_t i; (i = next.fetch_add(1)) < jobs.size();) out[i] = DecodeOne(jobs[i], cpu);
      // SDL keeps an error text per thread; a thread SDL did not start must free its own.
      SDL_TLSCleanup();
    });
  for (auto& th : pool) th.join();
  return out;
}

bool PngSize(const std::string& path, int* w, int* h) {
  unsigned char head[24];
  std::ifstream in(path, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
    return false;
  auto be = [&](int at) {
    return static_cast<int>(static_cast<uint32_t>(head[at]) << 24 | head[at + 1] << 16 |
                            head[at + 2] << 8 | head[at + 3]);
  };
  *w = be(16);
  *h = be(20);
  return *w > 0 && *h > 0;
}

}  // namespace plat::sdl
