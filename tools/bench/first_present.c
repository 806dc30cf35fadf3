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
 * by pixel. Other threads (the GL driver's) keep the real clock.
 *
 * TP_BENCH_PRESENTS=FILE: appends the CLOCK_MONOTONIC time (nanoseconds, a 64-bit
 * integer) of every frame shown to FILE, for frame rates and the gaps between frames.
 *
 * TP_BENCH_CLICKS="x,y x,y ...": left clicks at those places, as fractions of the
 * window's size, one after another round the list, every TP_BENCH_CLICK_MS
 * milliseconds (default 125) from TP_BENCH_CLICK_START seconds (default 7) after the
 * first frame shown: the button goes down in one frame and up in the next, as a
 * player's would. */
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

static long long frames;
static long long firstShown = -1; /* ns */
static SDL_Window* window;

static long long Now(void) {
  struct timespec ts;
  syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &ts);
  return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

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

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
  static SDL_Window* (*real)(const char*, int, int, int, int, Uint32);
  if (!real)
    real = (SDL_Window * (*)(const char*, int, int, int, int, Uint32))
        dlsym(RTLD_NEXT, "SDL_CreateWindow");
  SDL_Window* made = real(title, x, y, w, h, flags);
  if (!window) window = made;
  return made;
}

/* The next click due, as a button event; 0 when none is. */
static int Click(SDL_Event* e) {
  static const char* list;
  static const char* at;
  static long long every = -1, next;
  static int up; /* the button is down: released at the next frame */
  static float x, y;
  if (every < 0) {
    list = getenv("TP_BENCH_CLICKS");
    const char* ms = getenv("TP_BENCH_CLICK_MS");
    const char* start = getenv("TP_BENCH_CLICK_START");
    every = (ms ? atoll(ms) : 125) * 1000000LL;
    next = (long long)((start ? atof(start) : 7) * 1e9);
    at = list;
  }
  if (!list || !*list || !window || firstShown < 0) return 0;
  const int pressed = !up;
  if (pressed) {
    if (Now() - firstShown < next) return 0;
    next += every;
    char* end;
    x = strtof(at, &end);
    y = strtof(end + 1, &end);
    while (*end == ' ') ++end;
    at = *end ? end : list;
  }
  up = pressed;
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  memset(e, 0, sizeof *e);
  e->type = pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e->button.windowID = SDL_GetWindowID(window);
  e->button.button = SDL_BUTTON_LEFT;
  e->button.state = pressed ? SDL_PRESSED : SDL_RELEASED;
  e->button.clicks = 1;
  e->button.x = (int)(x * w);
  e->button.y = (int)(y * h);
  return 1;
}

int SDL_PollEvent(SDL_Event* e) {
  static int (*real)(SDL_Event*);
  static int clickedThisFrame;
  if (!real) real = (int (*)(SDL_Event*))dlsym(RTLD_NEXT, "SDL_PollEvent");
  const int got = real(e);
  if (got) return got;
  /* Every frame reads the queue until it is empty: one click event a frame. */
  if (!clickedThisFrame && Click(e)) {
    clickedThisFrame = 1;
    return 1;
  }
  clickedThisFrame = 0;
  if (FixedStep()) ++frames;
  return 0;
}

/* The first frame shown, by either way the game draws: SDL's renderer, or its own
 * CPU compositor through the window's surface. */
static void Shown(void) {
  static int shown, presents = -2;
  if (presents == -2) {
    const char* path = getenv("TP_BENCH_PRESENTS");
    presents = path ? open(path, O_WRONLY | O_CREAT | O_APPEND, 0644) : -1;
  }
  const long long now = Now();
  if (presents >= 0 && write(presents, &now, sizeof now) != sizeof now) presents = -1;
  if (firstShown < 0) firstShown = now;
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
