/*
 * Runs each piece of work on a detached thread and keeps one mutex-guarded count of those still
 * running, which a waiter watches through a condition variable until it reaches zero.
 */
#include "core/EnvioFondo.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

struct Registro {
  std::mutex mutex;
  std::condition_variable terminado;
  int enCurso = 0;
};

Registro& R() {
  static Registro* r = new Registro;  // never freed: late threads may still report in
  return *r;
}

}  // namespace

bool EnvioFondo::Lanzar(std::function<void()> trabajo) {
  Registro& r = R();
  {
    // Counted before the thread exists, so a wait begun right after Lanzar returns also covers
    // work that has not started yet.
    std::lock_guard lock(r.mutex);
    ++r.enCurso;
  }
  try {
    std::thread([trabajo = std::move(trabajo)] {
      try {
        trabajo();
      } catch (...) {
      }
      Registro& r = R();
      std::lock_guard lock(r.mutex);
      --r.enCurso;
      r.terminado.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    // No thread will run the lambda's own decrement, so the count is taken back here; otherwise
    // EsperarTodos would wait out its limit.
    std::lock_guard lock(r.mutex);
    --r.enCurso;
    r.terminado.notify_all();
    return false;
  }
  return true;
}

bool EnvioFondo::EsperarTodos(std::chrono::milliseconds limite) {
  Registro& r = R();
  std::unique_lock lock(r.mutex);
  return r.terminado.wait_for(lock, limite, [&] { return r.enCurso == 0; });
}

int EnvioFondo::EnCurso() {
  Registro& r = R();
  std::lock_guard lock(r.mutex);
  return r.enCurso;
}
