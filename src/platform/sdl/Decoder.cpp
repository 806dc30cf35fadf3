#include "platform/sdl/Decoder.h"

#include <SDL_image.h>

#include <algorithm>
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
  if (!d.surface) d.error = IMG_GetError();
  if (!cpu || !d.surface) return d;
  ImagePtr whole = ToImage(d.surface.get());
  d.surface.reset();
  d.img = Shrunk(std::move(whole), scale);
  return d;
}

DecodePool::DecodePool(bool cpu) : cpu_(cpu) {
  // A few: a start decodes a dozen pictures at once; in play one at a time is the rule.
  const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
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

DecodePool::Ticket DecodePool::Submit(DecodeJob job) {
  Ticket t;
  {
    std::lock_guard lock(mutex_);
    t = ++next_;
    jobs_.emplace_back(t, std::move(job));
  }
  wake_.notify_one();
  return t;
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
