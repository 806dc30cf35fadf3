#include <gtest/gtest.h>

#include "RateLimiter.h"

namespace tpserver {
namespace {

using std::chrono::milliseconds;

TEST(RateLimiter, AllowsABurstThenTheRate) {
  RateLimiter limiter(20, 40);
  RateLimiter::Clock::time_point t0{};
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(limiter.Allow("1.2.3.4", t0)) << i;
  EXPECT_FALSE(limiter.Allow("1.2.3.4", t0));
  EXPECT_TRUE(limiter.Allow("5.6.7.8", t0)) << "clients have separate buckets";
  // 20 per second: one token every 50 ms.
  EXPECT_FALSE(limiter.Allow("1.2.3.4", t0 + milliseconds(40)));
  EXPECT_TRUE(limiter.Allow("1.2.3.4", t0 + milliseconds(60)));
  EXPECT_FALSE(limiter.Allow("1.2.3.4", t0 + milliseconds(60)));
  // A long pause refills to the burst, not beyond.
  auto later = t0 + std::chrono::seconds(60);
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(limiter.Allow("1.2.3.4", later)) << i;
  EXPECT_FALSE(limiter.Allow("1.2.3.4", later));
}

TEST(RateLimiter, RateZeroNeverRefuses) {
  RateLimiter limiter(0, 0);
  EXPECT_FALSE(limiter.enabled());
  for (int i = 0; i < 10000; ++i) ASSERT_TRUE(limiter.Allow("1.2.3.4"));
}

TEST(RateLimiter, ForgetsClientsWhoseBucketsRefilled) {
  RateLimiter limiter(10, 10);
  RateLimiter::Clock::time_point t0{};
  for (int i = 0; i < 5000; ++i) limiter.Allow("10.0.0." + std::to_string(i), t0);
  EXPECT_EQ(limiter.TrackedClients(), 5000u);
  // Five seconds on, every one of them has a full bucket again and is dropped at the next
  // sweep; the clients still sending stay.
  auto later = t0 + std::chrono::seconds(5);
  for (int i = 0; i < 40000; ++i) limiter.Allow("10.1.0." + std::to_string(i % 2000), later);
  EXPECT_EQ(limiter.TrackedClients(), 2000u);
}

// A slow rate keeps a bucket from filling up again for a long time; the address is still
// forgotten a minute after its last request, with no other request to trigger a sweep.
TEST(RateLimiter, ForgetsAnAddressAMinuteAfterItsLastRequest) {
  RateLimiter limiter(0.001, 2);
  RateLimiter::Clock::time_point t0{};
  limiter.Allow("1.2.3.4", t0);
  limiter.Allow("5.6.7.8", t0 + std::chrono::seconds(30));
  limiter.ForgetIdle(t0 + std::chrono::seconds(59));
  EXPECT_EQ(limiter.TrackedClients(), 2u);
  limiter.ForgetIdle(t0 + RateLimiter::kForgetAfter);
  EXPECT_EQ(limiter.TrackedClients(), 1u);
  limiter.ForgetIdle(t0 + std::chrono::seconds(30) + RateLimiter::kForgetAfter);
  EXPECT_EQ(limiter.TrackedClients(), 0u);
  // Coming back, it starts from a full bucket, as a new address would.
  EXPECT_TRUE(limiter.Allow("1.2.3.4", t0 + std::chrono::seconds(200)));
  EXPECT_TRUE(limiter.Allow("1.2.3.4", t0 + std::chrono::seconds(200)));
  EXPECT_FALSE(limiter.Allow("1.2.3.4", t0 + std::chrono::seconds(200)));
}

TEST(ClientKey, GroupsAnIpv6NetworkAndUnmapsIpv4) {
  EXPECT_EQ(ClientKey("1.2.3.4"), "1.2.3.4");
  EXPECT_EQ(ClientKey("::ffff:1.2.3.4"), "1.2.3.4");
  EXPECT_EQ(ClientKey("2001:db8:1:2:3:4:5:6"), "2001:0db8:0001:0002::/64");
  EXPECT_EQ(ClientKey("2001:db8:1:2:3:4:5:6"), ClientKey("2001:db8:1:2:ffff::1"));
  EXPECT_NE(ClientKey("2001:db8:1:2::1"), ClientKey("2001:db8:1:3::1"));
  EXPECT_EQ(ClientKey("not an address"), "not an address");
}

TEST(ClientAddress, TrustsTheHeaderOnlyFromATrustedProxy) {
  const TrustedProxies trusted({"127.0.0.1"});
  EXPECT_EQ(ClientAddress("127.0.0.1", "203.0.113.9", trusted), "203.0.113.9");
  EXPECT_EQ(ClientAddress("198.51.100.1", "203.0.113.9", trusted), "198.51.100.1");
  EXPECT_EQ(ClientAddress("127.0.0.1", "", trusted), "127.0.0.1");
  EXPECT_EQ(ClientAddress("127.0.0.1", "203.0.113.9", TrustedProxies({})), "127.0.0.1");
}

// A proxy is the same proxy however its address is written: a socket bound to "::" reports an
// IPv4 peer as "::ffff:127.0.0.1", and IPv6 has many spellings of one address.
TEST(TrustedProxies, CompareAddressesNotTheirText) {
  struct Case {
    const char* listed;
    std::string_view peer;
    bool trusted;
  };
  const Case cases[] = {
      {"127.0.0.1", "127.0.0.1", true},
      {"127.0.0.1", "::ffff:127.0.0.1", true},
      {"::ffff:127.0.0.1", "127.0.0.1", true},
      {"::1", "0:0:0:0:0:0:0:1", true},
      {"2001:db8::1", "2001:DB8:0:0::1", true},
      {"127.0.0.1", "127.0.0.2", false},
      {"127.0.0.1", "::ffff:127.0.0.2", false},
      {"127.0.0.1", "::1", false},
      {"::1", "::ffff:0.0.0.1", false},
      {"127.0.0.1", "127.0.0.1 ", false},
      {"127.0.0.1", "", false},
      {"127.0.0.1", std::string_view("127.0.0.1\0x", 11), false},
      {"localhost", "127.0.0.1", false},  // names are not addresses; the settings refuse them
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrustedProxies({c.listed}).Contains(c.peer), c.trusted)
        << c.listed << " / " << c.peer;
  }
}

}  // namespace
}  // namespace tpserver
