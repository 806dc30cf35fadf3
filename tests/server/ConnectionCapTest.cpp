#include <gtest/gtest.h>

#include "ConnectionCap.h"

namespace tpserver {
namespace {

TEST(ConnectionCap, EachClientHoldsUpToItsShare) {
  ConnectionCap cap(3);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(cap.Admit("1.2.3.4")) << i;
  EXPECT_FALSE(cap.Admit("1.2.3.4"));
  EXPECT_EQ(cap.Held("1.2.3.4"), 3) << "a refusal counts nothing";
  EXPECT_TRUE(cap.Admit("5.6.7.8")) << "clients have shares of their own";
  cap.Release("1.2.3.4");
  EXPECT_TRUE(cap.Admit("1.2.3.4")) << "a closed connection frees its place";
  for (int i = 0; i < 3; ++i) cap.Release("1.2.3.4");
  EXPECT_EQ(cap.Held("1.2.3.4"), 0) << "forgotten once it holds none";
  cap.Release("1.2.3.4");
  EXPECT_EQ(cap.Held("1.2.3.4"), 0);
}

TEST(ConnectionCap, ZeroLetsEveryConnectionIn) {
  ConnectionCap cap(0);
  for (int i = 0; i < 10000; ++i) ASSERT_TRUE(cap.Admit("1.2.3.4"));
}

TEST(Bout, BeginsAgainOnlyAfterAQuietSpell) {
  Bout bout(std::chrono::seconds(60));
  ConnectionCap::Clock::time_point t0{};
  long long before = -1;
  EXPECT_TRUE(bout.Begins(t0, &before));
  EXPECT_EQ(before, 0);
  for (int s = 1; s < 200; s += 30) {
    EXPECT_FALSE(bout.Begins(t0 + std::chrono::seconds(s), nullptr)) << s;
  }
  EXPECT_TRUE(bout.Begins(t0 + std::chrono::seconds(300), &before));
  EXPECT_EQ(before, 8);
}

}  // namespace
}  // namespace tpserver
