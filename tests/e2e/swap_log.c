/* Loaded into the game by the pacing test and the figures script (LD_PRELOAD): writes the time
 * of each frame the game puts on its window, one line of microseconds on the monotonic clock per
 * frame, to the file named by VELMORA_SWAP_LOG, and then does what SDL would. A frame reaches the
 * window by a swap, or, read back from a software driver, through SDL's window framebuffer. The
 * game itself is unchanged. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Window SDL_Window;

static void log_frame(void) {
  static int log = -2;
  if (log == -2) {
    const char* path = getenv("VELMORA_SWAP_LOG");
    log = path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
  }
  if (log < 0) return;
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  char line[32];
  const int size = snprintf(line, sizeof line, "%lld\n",
                            (long long)now.tv_sec * 1000000 + now.tv_nsec / 1000);
  if (size > 0 && write(log, line, (size_t)size) < 0) {
    /* a lost line only lowers the count */
  }
}

/* POSIX's way from an object to a function pointer. */
static void* next_symbol(const char* name) { return dlsym(RTLD_NEXT, name); }

void SDL_GL_SwapWindow(SDL_Window* window) {
  static void (*real)(SDL_Window*);
  if (!real) {
    void* found = next_symbol("SDL_GL_SwapWindow");
    memcpy(&real, &found, sizeof real);
  }
  log_frame();
  if (real) real(window);
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
  static int (*real)(SDL_Window*);
  if (!real) {
    void* found = next_symbol("SDL_UpdateWindowSurface");
    memcpy(&real, &found, sizeof real);
  }
  log_frame();
  return real ? real(window) : -1;
}
