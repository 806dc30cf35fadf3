// A few threads of a store that run its queued jobs in order of arrival: the reads of the
// records page, or the health check on a connection of its own, so that neither waits on an
// event loop nor behind the sends.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tpserver {

class JobThreads {
 public:
  // `maxWaiting` bounds the queue: a database that stopped answering holds the threads, and
  // what arrives meanwhile must not pile up without end.
  JobThreads(int threads, std::size_t maxWaiting);
  // Runs what is queued, then joins.
  ~JobThreads();
  JobThreads(const JobThreads&) = delete;
  JobThreads& operator=(const JobThreads&) = delete;

  // False, and the job dropped, when `maxWaiting` jobs already wait.
  bool Post(std::function<void()> job);

 private:
  void Loop();

  std::size_t maxWaiting_;
  std::mutex mutex_;
  std::condition_variable wanted_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace tpserver
