/*
 * Limits requests per client with token buckets, and works out which address a request counts
 * against. Buckets are spread by key hash over shards, each with its own mutex, so clients in
 * different shards do not wait for each other. ClientAddress picks the peer or the forwarded
 * address, and ClientKey turns an address into a key that groups IPv6 clients by network.
 */
#include "RateLimiter.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace tpserver {

// A burst below 1 would cap buckets under the one token a request costs, refusing everyone.
RateLimiter::RateLimiter(double rate, double burst) : rate_(rate), burst_(std::max(burst, 1.0)) {}

// A rate of zero or less turns limiting off. A refused request costs no token.
bool RateLimiter::Allow(std::string_view client, Clock::time_point now) {
  if (rate_ <= 0) return true;
  std::string key(client);
  Shard& shard = shards_[std::hash<std::string>()(key) % shards_.size()];
  std::lock_guard lock(shard.mutex);
  // Sweeping comes before the lookup, as it may erase the very bucket `it` would point to.
  if (++shard.sinceSweep >= 1024) Sweep(shard, now);
  auto [it, inserted] = shard.buckets.try_emplace(std::move(key), Bucket{burst_, now});
  Bucket& bucket = it->second;
  if (!inserted) {
    double elapsed = std::chrono::duration<double>(now - bucket.last).count();
    // With rate 2 and burst 5, a bucket at 0.5 holds 2.5 after one second, and 1.5 once this
    // request is paid.
    if (elapsed > 0) bucket.tokens = std::min(burst_, bucket.tokens + elapsed * rate_);
    // `now` may predate another thread's update; going back would credit the same time twice.
    bucket.last = std::max(bucket.last, now);
  }
  if (bucket.tokens < 1.0) return false;
  bucket.tokens -= 1.0;
  return true;
}

// The caller must hold the shard's mutex.
void RateLimiter::Sweep(Shard& shard, Clock::time_point now) {
  shard.sinceSweep = 0;
  std::erase_if(shard.buckets, [&](const auto& entry) {
    if (now - entry.second.last >= kForgetAfter) return true;
    double elapsed = std::chrono::duration<double>(now - entry.second.last).count();
    // A bucket that has refilled equals a new one, so dropping it changes no answer.
    return entry.second.tokens + elapsed * rate_ >= burst_;
  });
}

void RateLimiter::ForgetIdle(Clock::time_point now) {
  for (Shard& shard : shards_) {
    std::lock_guard lock(shard.mutex);
    Sweep(shard, now);
  }
}

// Shards are locked in turn, so the total may mix different moments.
std::size_t RateLimiter::TrackedClients() {
  std::size_t total = 0;
  for (Shard& shard : shards_) {
    std::lock_guard lock(shard.mutex);
    total += shard.buckets.size();
  }
  return total;
}

std::string ClientKey(std::string_view address) {
  std::string text(address);
  unsigned char bytes[16];
  if (text.find(':') == std::string::npos || inet_pton(AF_INET6, text.c_str(), bytes) != 1) {
    return text;
  }
  // An IPv4 client reached through a dual-stack socket keeps its own address.
  static constexpr unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  if (std::equal(bytes, bytes + 12, kMapped)) {
    char v4[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, bytes + 12, v4, sizeof v4);
    return v4;
  }
  // 2001:db8:1:2::5 becomes "2001:0db8:0001:0002::/64", so changing the lower 64 bits brings no
  // new bucket.
  char prefix[40];
  std::snprintf(prefix, sizeof prefix, "%02x%02x:%02x%02x:%02x%02x:%02x%02x::/64", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7]);
  return prefix;
}

std::optional<IpAddress> ParseIpAddress(std::string_view text) {
  char buffer[INET6_ADDRSTRLEN + 1];
  // inet_pton would stop at a NUL and take "127.0.0.1\0junk" for an address.
  if (text.empty() || text.size() >= sizeof buffer || text.find('\0') != text.npos) {
    return std::nullopt;
  }
  text.copy(buffer, text.size());
  buffer[text.size()] = '\0';
  IpAddress address{};
  if (inet_pton(AF_INET6, buffer, address.data()) == 1) return address;
  address[10] = address[11] = 0xFF;
  if (inet_pton(AF_INET, buffer, address.data() + 12) == 1) return address;
  return std::nullopt;
}

TrustedProxies::TrustedProxies(const std::vector<std::string>& addresses) {
  for (const std::string& text : addresses) {
    if (std::optional<IpAddress> address = ParseIpAddress(text)) addresses_.push_back(*address);
  }
}

bool TrustedProxies::Contains(std::string_view address) const {
  if (addresses_.empty()) return false;
  std::optional<IpAddress> parsed = ParseIpAddress(address);
  return parsed && std::find(addresses_.begin(), addresses_.end(), *parsed) != addresses_.end();
}

std::string ClientAddress(std::string_view peer, std::string_view realIpHeader,
                          const TrustedProxies& trusted) {
  // The header counts only when a listed proxy sent it, since a client can write anything there.
  if (realIpHeader.empty() || !trusted.Contains(peer)) return std::string(peer);
  return std::string(realIpHeader);
}

}  // namespace tpserver
