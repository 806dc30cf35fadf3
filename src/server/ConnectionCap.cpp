/*
 * Counts open connections per client key in sixteen separately locked maps, where each successful
 * Admit needs one Release, and separately detects when refusals resume after a quiet spell.
 */
#include "ConnectionCap.h"

#include <functional>

namespace tpserver {

ConnectionCap::ConnectionCap(int perClient) : perClient_(perClient) {}

ConnectionCap::Shard& ConnectionCap::ShardOf(const std::string& key) {
  return shards_[std::hash<std::string>()(key) % shards_.size()];
}

bool ConnectionCap::Admit(const std::string& key) {
  if (perClient_ <= 0) return true;
  Shard& shard = ShardOf(key);
  std::lock_guard lock(shard.mutex);
  // A new key starts at 0, below any positive cap, so a refusal never leaves an empty entry
  // behind.
  int& open = shard.open[key];
  if (open >= perClient_) return false;
  ++open;
  return true;
}

void ConnectionCap::Release(const std::string& key) {
  if (perClient_ <= 0) return;
  Shard& shard = ShardOf(key);
  std::lock_guard lock(shard.mutex);
  auto found = shard.open.find(key);
  if (found == shard.open.end()) return;
  // An address is kept only while it has a connection open.
  if (--found->second <= 0) shard.open.erase(found);
}

int ConnectionCap::Held(const std::string& key) {
  Shard& shard = ShardOf(key);
  std::lock_guard lock(shard.mutex);
  auto found = shard.open.find(key);
  return found == shard.open.end() ? 0 : found->second;
}

bool Bout::Begins(ConnectionCap::Clock::time_point now, long long* before) {
  std::lock_guard lock(mutex_);
  // The gap runs from the latest refusal, not the bout's first: with quiet_ at 60 s, refusals at
  // 0, 50 and 100 s are one bout.
  const bool begins = !any_ || now - last_ >= quiet_;
  if (before) *before = refused_;
  any_ = true;
  last_ = now;
  ++refused_;
  return begins;
}

}  // namespace tpserver
