// PNG decoding, most of a cold start and a stall for any frame that waits for it: done
// on threads of its own, as it is safe off the main thread, where uploading to the
// renderer is not. For the CPU path a picture becomes the compositor's pixels on the
// decoding thread too, averaged down to the size asked for, and its surface is freed there.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/sdl/Frame.h"

namespace plat::sdl {

struct DecodeJob {
  std::string path;
  float scale = 1;  // of the picture's own size (the CPU path's pixels only)
};
struct Decoded {
  SurfacePtr surface;  // GL path
  ImagePtr img;        // CPU path
  float scale = 1;     // of the picture's own size, as made
  std::string error;   // why it could not be read
};

// "felt.png" -> "felt.half.png", where the widest art keeps a copy at half size; a path
// without ".png" has none.
std::string HalfSizePath(const std::string& path);

// One picture; neither pointer set when it cannot be read.
Decoded DecodeOne(const DecodeJob& job, bool cpu);

// A few threads of their own that decode pictures while the game runs: a job is handed
// in, and its result taken when it is done or waited for until a deadline.
class DecodePool {
 public:
  using Ticket = uint64_t;  // 0: none
  using Clock = std::chrono::steady_clock;

  explicit DecodePool(bool cpu);
  ~DecodePool();  // waits for the jobs being decoded; the rest are dropped
  DecodePool(const DecodePool&) = delete;
  DecodePool& operator=(const DecodePool&) = delete;

  // Queued after the jobs waiting, or when `urgent` before them.
  Ticket Submit(DecodeJob job, bool urgent = false);
  // `t`, when still waiting, goes before the other jobs waiting.
  void Hurry(Ticket t);
  // Waits until `t` is done or `until` has passed; true when it is done.
  bool Wait(Ticket t, Clock::time_point until);
  // The results done so far, each with its ticket.
  std::vector<std::pair<Ticket, Decoded>> Take();

 private:
  void Work();

  const bool cpu_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<std::pair<Ticket, DecodeJob>> jobs_;
  std::vector<std::pair<Ticket, Decoded>> results_;
  std::vector<Ticket> finished_;  // tickets done and not yet taken
  Ticket next_ = 0;
  bool quit_ = false;
  std::vector<std::thread> threads_;
};

// The size of a PNG picture from its header, and whether its pixels are all opaque (it
// has no alpha at all); false when the file is not one.
bool PngInfo(const std::string& path, int* w, int* h, bool* opaque);

}  // namespace plat::sdl
