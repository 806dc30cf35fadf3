// The background sends of the records request.
//
// Each send is a fire-and-forget thread: the game never waits for one. The
// one thing a send borrows from the app is the HTTP client, which the app
// owns and destroys at exit, so the app's shutdown calls EsperarTodos before
// it destroys the client. Each request is bounded by its total time-out, so
// that wait is bounded too; in practice it is empty, because a send starts at
// the end of a game and the way out of the game (loading scene, menu, the
// five-second close) takes longer than any send.
//
// The counter lives in storage that is never freed, so a send that finishes
// while the program is already tearing down still finds it.
#pragma once

#include <chrono>
#include <functional>

class EnvioFondo {
 public:
  // Starts `trabajo` on a thread of its own. False when no thread could be
  // started (the work is then not run). Exceptions of the work are swallowed:
  // a failed send is silent.
  static bool Lanzar(std::function<void()> trabajo);
  // Waits until no send is running or `limite` has passed; true when none runs.
  static bool EsperarTodos(std::chrono::milliseconds limite);
  static int EnCurso();
};
