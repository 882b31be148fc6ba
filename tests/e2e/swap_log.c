/* Loaded into the game by the pacing test (LD_PRELOAD): writes the time of each of the game's
 * window swaps, one line of microseconds on the monotonic clock per swap, to the file named by
 * VELMORA_SWAP_LOG, and then swaps as SDL would. The game itself is unchanged. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Window SDL_Window;

void SDL_GL_SwapWindow(SDL_Window* window) {
  static void (*real)(SDL_Window*);
  static int log = -2;
  if (!real) {
    void* found = dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    memcpy(&real, &found, sizeof real); /* POSIX's way from an object to a function pointer */
  }
  if (log == -2) {
    const char* path = getenv("VELMORA_SWAP_LOG");
    log = path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
  }
  if (log >= 0) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[32];
    const int size = snprintf(line, sizeof line, "%lld\n",
                              (long long)now.tv_sec * 1000000 + now.tv_nsec / 1000);
    if (size > 0 && write(log, line, (size_t)size) < 0) {
      /* a lost line only lowers the count */
    }
  }
  if (real) real(window);
}
