// Timed routines: C++20 coroutines owned by the component that starts them.
//
//   eng::Routine Component::Blink() { for (;;) { ...; co_await eng::WaitSeconds{0.5f}; } }
//   StartRoutine(Blink());
//
// The first step runs inside StartRoutine; the next step comes in a later
// frame, never in the one that ran the first. A routine ends when it returns,
// when its component calls StopAllRoutines(), or when its object is
// deactivated or destroyed; the frame is destroyed then and never resumes.
#pragma once

#include <exception>
#include <utility>

#include "engine/Coroutine.h"

namespace eng {

struct NextFrame {};
// Real seconds: dealing, counting, button delays; not held by the pause.
struct WaitSeconds {
  float seconds;
};
// Game seconds: advance only by the pausable frame time, so a pause holds them.
// They count as a per-frame sum of Core.GetTime() does: a wait begun in a
// routine's first step includes the frame the routine was started in (its
// time is already in GameDeltaTime()); later waits count from their step.
struct WaitGameSeconds {
  float seconds;
};

class Routine {
 public:
  struct promise_type {
    enum class Wait { None, Frame, Until, UntilGame };
    Wait wait = Wait::None;
    double until = 0;  // engine (or game) time at which a timed wait ends

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }

    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(WaitSeconds w);
    std::suspend_always await_transform(WaitGameSeconds w);
  };

  Routine() = default;
  explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Done() const { return !h_ || h_.done(); }
  // True when the routine is waiting and its wait is over at engine time
  // `now` and game time `gameNow`.
  bool Due(double now, double gameNow) const {
    if (Done()) return false;
    const auto& p = h_.promise();
    switch (p.wait) {
      case promise_type::Wait::Until:
        return now >= p.until;
      case promise_type::Wait::UntilGame:
        return gameNow >= p.until;
      default:
        return true;
    }
  }
  void Resume() {
    if (!Done()) h_.resume();
  }
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }

 private:
  std::coroutine_handle<promise_type> h_;
};

}  // namespace eng
