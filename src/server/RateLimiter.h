// Per-client token buckets. Each address may send `burst` requests at once and then `rate`
// per second. A bucket that has filled up again is forgotten, and so is any address not seen
// for kForgetAfter: the privacy pages promise that an address is kept only that long.
#pragma once

#include <array>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tpserver {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  static constexpr std::chrono::seconds kForgetAfter{60};

  // rate 0 turns limiting off.
  RateLimiter(double rate, double burst);

  bool Allow(std::string_view client, Clock::time_point now);
  bool Allow(std::string_view client) { return Allow(client, Clock::now()); }

  bool enabled() const { return rate_ > 0; }
  std::size_t TrackedClients();

  // Drops every address that needs no remembering at `now`. Called every few seconds, so an
  // address is gone within kForgetAfter of its last request even when no other request comes.
  void ForgetIdle(Clock::time_point now);

 private:
  struct Bucket {
    double tokens;
    Clock::time_point last;
  };
  struct Shard {
    std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
    std::size_t sinceSweep = 0;
  };
  void Sweep(Shard& shard, Clock::time_point now);

  double rate_;
  double burst_;
  std::array<Shard, 16> shards_;
};

// The key a client is limited under: its IPv4 address, or the /64 network of an IPv6 address
// (one phone gets a whole /64 and may use any address in it).
std::string ClientKey(std::string_view address);

// An IP address in its 16-byte IPv6 form, an IPv4 address as IPv4-mapped ("::ffff:1.2.3.4"):
// a dual-stack socket reports IPv4 peers that way. nullopt for text that is no address.
using IpAddress = std::array<unsigned char, 16>;
std::optional<IpAddress> ParseIpAddress(std::string_view text);

// The proxies whose X-Real-IP header is believed, compared as addresses rather than as text, so
// that "127.0.0.1" also matches the "::ffff:127.0.0.1" of a socket bound to "::".
class TrustedProxies {
 public:
  // Entries that are not addresses match nothing (the configuration refuses them).
  explicit TrustedProxies(const std::vector<std::string>& addresses);
  bool Contains(std::string_view address) const;
  bool empty() const { return addresses_.empty(); }

 private:
  std::vector<IpAddress> addresses_;
};

// The address a request came from: the peer itself, or, when the peer is one of `trusted`
// and gave an X-Real-IP header, the address the proxy names.
std::string ClientAddress(std::string_view peer, std::string_view realIpHeader,
                          const TrustedProxies& trusted);

}  // namespace tpserver
