#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/soft/Raster.h"
#include "platform/soft/RasterDetail.h"

namespace plat::soft {

// One frame's work: the placed draws and the target cut into bands of rows. Every thread
// takes the next band from `next` until none is left; a band draws all draws in order, so
// the pixels do not depend on which thread drew which band.
struct Compositor::Impl {
  struct Job {
    const Target* target = nullptr;
    std::span<const detail::Placed> placed;
    int top = 0, bandRows = 1, bands = 0;
  };

  int threads = 1;
  std::vector<std::thread> workers;
  std::vector<detail::Placed> placed;

  std::mutex m;
  std::condition_variable wake, idle;
  const Job* job = nullptr;  // the frame being drawn; null between frames
  uint64_t frame = 0;        // counts frames, so a worker takes each one once
  int busy = 0;              // workers inside the current frame
  bool quit = false;
  std::atomic<int> next{0};

  void Bands(const Job& j) {
    for (int b; (b = next.fetch_add(1, std::memory_order_relaxed)) < j.bands;) {
      const int y0 = j.top + b * j.bandRows;
      detail::RenderPlaced(detail::Options{}, *j.target, j.placed, y0, y0 + j.bandRows);
    }
  }

  void Work() {
    uint64_t seen = 0;
    std::unique_lock lock(m);
    for (;;) {
      wake.wait(lock, [&] { return quit || frame != seen; });
      if (quit) return;
      seen = frame;
      // The caller may have finished every band before this worker woke.
      if (!job) continue;
      const Job* j = job;
      ++busy;
      lock.unlock();
      Bands(*j);
      lock.lock();
      if (--busy == 0) idle.notify_one();
    }
  }
};

Compositor::Compositor(int threads) : impl_(std::make_unique<Impl>()) {
  if (threads <= 0) {
    // A few cores are plenty: a busy frame is a few million pixels, and the game shares the
    // machine with whatever else runs.
    const unsigned cores = std::thread::hardware_concurrency();
    threads = static_cast<int>(std::clamp(cores, 1u, 4u));
  }
  impl_->threads = threads;
  for (int i = 1; i < threads; ++i) impl_->workers.emplace_back([this] { impl_->Work(); });
}

Compositor::~Compositor() {
  {
    std::lock_guard lock(impl_->m);
    impl_->quit = true;
  }
  impl_->wake.notify_all();
  for (std::thread& w : impl_->workers) w.join();
}

int Compositor::Threads() const { return impl_->threads; }

void Compositor::Render(const Target& t, std::span<const Draw> draws, Rect clip) {
  Impl& s = *impl_;
  s.placed.clear();
  detail::Place(t, draws, clip, s.placed);
  if (s.placed.empty()) return;
  int top = t.h, bottom = 0;
  for (const detail::Placed& p : s.placed) {
    top = std::min(top, p.y0);
    bottom = std::max(bottom, p.y1);
  }
  const int rows = bottom - top;
  // A few bands a thread, so one slow band (the spot where the sparks gather) does not
  // leave the others waiting, and bands small enough to stay in a core's cache while
  // every draw crosses them (about 128 KB of target); none thinner than a few rows.
  constexpr int64_t kBandBytes = int64_t{128} * 1024;
  const int64_t bytes = int64_t{rows} * t.w * static_cast<int64_t>(sizeof(uint32_t));
  const int64_t wanted = std::max<int64_t>(int64_t{s.threads} * 3, bytes / kBandBytes);
  Impl::Job job;
  job.target = &t;
  job.placed = s.placed;
  job.top = top;
  job.bands = static_cast<int>(std::clamp<int64_t>(wanted, 1, std::max(1, rows / 4)));
  job.bandRows = (rows + job.bands - 1) / job.bands;
  job.bands = (rows + job.bandRows - 1) / job.bandRows;
  if (s.workers.empty() || job.bands == 1) {
    s.next.store(0, std::memory_order_relaxed);
    s.Bands(job);
    return;
  }
  {
    std::lock_guard lock(s.m);
    s.next.store(0, std::memory_order_relaxed);
    s.job = &job;
    ++s.frame;
  }
  s.wake.notify_all();
  s.Bands(job);
  std::unique_lock lock(s.m);
  // Every band is taken; the ones still drawing belong to busy workers.
  s.idle.wait(lock, [&] { return s.busy == 0; });
  s.job = nullptr;
}

}  // namespace plat::soft
