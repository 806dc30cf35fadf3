/* Preloaded into the game by tools/bench.sh; works on any build of ours, old or
 * new, without changing it.
 *
 * TP_BENCH_MARK=FILE: writes the CLOCK_MONOTONIC time of the first frame shown on
 * the window (the first SDL_RenderPresent, SDL_UpdateWindowSurface or
 * SDL_UpdateWindowSurfaceRects) to FILE; with TP_BENCH_EXIT set the
 * process ends right after that frame.
 *
 * TP_BENCH_FIXED_STEP=1: the main thread's monotonic clock moves 1/60 s at each
 * frame (each time the game has read all pending events: once a frame, shown or
 * not) and stands still in between, sleeps included, so the windowed game plays
 * exactly the same frames on every build and screenshots can be compared pixel
 * by pixel. Other threads (the GL driver's) keep the real clock. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Renderer SDL_Renderer;
typedef struct SDL_Window SDL_Window;
typedef struct SDL_Rect SDL_Rect;
typedef union SDL_Event SDL_Event;

static long long frames;

static int FixedStep(void) {
  static int fixed = -1;
  if (fixed < 0) fixed = getenv("TP_BENCH_FIXED_STEP") != NULL;
  return fixed && syscall(SYS_gettid) == getpid();
}

int clock_gettime(clockid_t id, struct timespec* ts) {
  static int (*real)(clockid_t, struct timespec*);
  if (!real) real = (int (*)(clockid_t, struct timespec*))dlsym(RTLD_NEXT, "clock_gettime");
  if (id != CLOCK_MONOTONIC || !FixedStep()) return real(id, ts);
  const long long ns = 1000000000LL + frames * 1000000000LL / 60;
  ts->tv_sec = ns / 1000000000LL;
  ts->tv_nsec = ns % 1000000000LL;
  return 0;
}

int SDL_PollEvent(SDL_Event* e) {
  static int (*real)(SDL_Event*);
  if (!real) real = (int (*)(SDL_Event*))dlsym(RTLD_NEXT, "SDL_PollEvent");
  const int got = real(e);
  if (!got && FixedStep()) ++frames;
  return got;
}

/* The first frame shown, by either way the game draws: SDL's renderer, or its own
 * CPU compositor through the window's surface. */
static void Shown(void) {
  static int shown;
  if (shown++) return;
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const char* path = getenv("TP_BENCH_MARK");
  if (path) {
    FILE* f = fopen(path, "w");
    if (f) {
      fprintf(f, "%lld\n", (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec);
      fclose(f);
    }
  }
  if (getenv("TP_BENCH_EXIT")) _exit(0);
}

void SDL_RenderPresent(SDL_Renderer* r) {
  static void (*real)(SDL_Renderer*);
  if (!real) real = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
  real(r);
  Shown();
}

int SDL_UpdateWindowSurface(SDL_Window* w) {
  static int (*real)(SDL_Window*);
  if (!real) real = (int (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
  const int got = real(w);
  Shown();
  return got;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* w, const SDL_Rect* rects, int n) {
  static int (*real)(SDL_Window*, const SDL_Rect*, int);
  if (!real)
    real = (int (*)(SDL_Window*, const SDL_Rect*, int))dlsym(RTLD_NEXT,
                                                              "SDL_UpdateWindowSurfaceRects");
  const int got = real(w, rects, n);
  Shown();
  return got;
}
