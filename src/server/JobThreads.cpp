/*
 * Post queues a job under the mutex and wakes one thread; each thread sits in Loop, running the
 * oldest job with the mutex released, until the destructor has set stopping_ and the queue is
 * empty.
 */
#include "JobThreads.h"

#include <exception>
#include <string>

#include "Log.h"

namespace tpserver {

JobThreads::JobThreads(int threads, std::size_t maxWaiting) : maxWaiting_(maxWaiting) {
  // threads_ is the last member declared, so the mutex, queue and flag that Loop uses exist before
  // a thread starts.
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Loop(); });
}

JobThreads::~JobThreads() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wanted_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

bool JobThreads::Post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    // Running jobs don't count: 2 busy threads and a maxWaiting of 10 allow 12 unfinished jobs.
    if (jobs_.size() >= maxWaiting_) return false;
    jobs_.push_back(std::move(job));
  }
  wanted_.notify_one();
  return true;
}

void JobThreads::Loop() {
  std::unique_lock lock(mutex_);
  while (true) {
    wanted_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, and everything has run
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    try {
      job();
    } catch (const std::exception& e) {
      LogLine(std::string("internal error: ") + e.what());
    }
    job = nullptr;  // what it holds goes before the lock is taken again
    lock.lock();
  }
}

}  // namespace tpserver
