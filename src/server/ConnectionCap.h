// Open connections per client address, and the most one address may hold: without a cap, one
// address that opens idle connections until the descriptors run out locks every other player
// out. Addresses are grouped as the rate limit groups them (an IPv6 /64 is one client).
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tpserver {

class ConnectionCap {
 public:
  using Clock = std::chrono::steady_clock;

  // 0 lets any number through.
  explicit ConnectionCap(int perClient);

  // Counts a new connection of `key` (ClientKey of its address); false, and nothing counted,
  // when that client holds the most already.
  bool Admit(const std::string& key);
  void Release(const std::string& key);
  int Held(const std::string& key);

 private:
  struct Shard {
    std::mutex mutex;
    std::unordered_map<std::string, int> open;
  };
  Shard& ShardOf(const std::string& key);

  int perClient_;
  std::array<Shard, 16> shards_;
};

// Whether a refusal is the first of a bout, so that the log says once that a limit bites
// rather than once per refused connection. A bout ends after `quiet` without refusals.
class Bout {
 public:
  explicit Bout(std::chrono::seconds quiet) : quiet_(quiet) {}
  // True for the first refusal of a bout; `before` gets how many came before this one.
  bool Begins(ConnectionCap::Clock::time_point now, long long* before);

 private:
  std::chrono::seconds quiet_;
  std::mutex mutex_;
  ConnectionCap::Clock::time_point last_{};
  long long refused_ = 0;
  bool any_ = false;
};

}  // namespace tpserver
