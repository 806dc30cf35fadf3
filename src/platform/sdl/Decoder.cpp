#include "platform/sdl/Decoder.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string_view>
#include <thread>

#include "platform/sdl/Pixels.h"

namespace plat::sdl {

std::string HalfSizePath(const std::string& path) {
  constexpr std::string_view kPng = ".png";
  if (!std::string_view(path).ends_with(kPng)) return {};
  return path.substr(0, path.size() - kPng.size()) + ".half.png";
}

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
  if (!d.surface) d.error = IMG_GetError();
  if (!cpu || !d.surface) return d;
  ImagePtr whole = ToImage(d.surface.get());
  d.surface.reset();
  d.img = Shrunk(std::move(whole), scale);
  return d;
}

DecodePool::DecodePool(bool cpu) : cpu_(cpu) {
  // A start decodes a dozen pictures at once, and waits for them; in play one at a time
  // is the rule, and the threads sleep.
  const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { Work(); });
}

DecodePool::~DecodePool() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

DecodePool::Ticket DecodePool::Submit(DecodeJob job, bool urgent) {
  Ticket t;
  {
    std::lock_guard lock(mutex_);
    t = ++next_;
    if (urgent)
      jobs_.emplace_front(t, std::move(job));
    else
      jobs_.emplace_back(t, std::move(job));
  }
  wake_.notify_one();
  return t;
}

void DecodePool::Hurry(Ticket t) {
  std::lock_guard lock(mutex_);
  const auto it =
      std::find_if(jobs_.begin(), jobs_.end(), [&](const auto& j) { return j.first == t; });
  if (it == jobs_.end() || it == jobs_.begin()) return;
  auto job = std::move(*it);
  jobs_.erase(it);
  jobs_.push_front(std::move(job));
}

void DecodePool::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return quit_ || !jobs_.empty(); });
    if (quit_) break;
    auto [ticket, job] = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    Decoded d = DecodeOne(job, cpu_);
    lock.lock();
    results_.emplace_back(ticket, std::move(d));
    finished_.push_back(ticket);
    done_.notify_all();
  }
  lock.unlock();
  // SDL keeps an error text per thread; a thread SDL did not start must free its own.
  SDL_TLSCleanup();
}

bool DecodePool::Wait(Ticket t, Clock::time_point until) {
  std::unique_lock lock(mutex_);
  return done_.wait_until(lock, until, [&] {
    return std::find(finished_.begin(), finished_.end(), t) != finished_.end();
  });
}

std::vector<std::pair<DecodePool::Ticket, Decoded>> DecodePool::Take() {
  std::lock_guard lock(mutex_);
  finished_.clear();
  return std::exchange(results_, {});
}

bool PngInfo(const std::string& path, int* w, int* h, bool* opaque) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[26];
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
  auto be = [](const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
  };
  *w = static_cast<int>(be(head + 16));
  *h = static_cast<int>(be(head + 20));
  // Grey or RGB pixels (colour types 0 and 2) have no alpha, unless a tRNS chunk before
  // the pixels gives one colour transparency.
  *opaque = head[25] == 0 || head[25] == 2;
  in.seekg(8 + 8 + 13 + 4);  // past the signature and the header chunk with its CRC
  unsigned char chunk[8];
  while (*opaque && in.read(reinterpret_cast<char*>(chunk), sizeof chunk)) {
    if (std::memcmp(chunk + 4, "IDAT", 4) == 0) break;
    if (std::memcmp(chunk + 4, "tRNS", 4) == 0) *opaque = false;
    in.seekg(static_cast<std::streamoff>(be(chunk)) + 4, std::ios::cur);
  }
  return *w > 0 && *h > 0;
}

}  // namespace plat::sdl
