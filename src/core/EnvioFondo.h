// The background sends of the records request.
//
// Each send is a fire-and-forget thread: the game never waits for one. The
// work owns what it uses (the records send holds its share of the HTTP
// client), so the app may shut down in any order. The app's exit still calls
// EsperarTodos, so that a send under way can finish; each request is bounded
// by its total time-out, so that wait is bounded too, and in practice empty,
// because the way out of a game takes longer than any send.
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
