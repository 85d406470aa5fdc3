// Preloaded into the game and its floor by bench/phone_weight.cpp: writes the monotonic time of
// the first SDL_RenderPresent to the file named by TWOFOLD_PRESENT_PROBE, then steps aside.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef struct SDL_Renderer SDL_Renderer;

void SDL_RenderPresent(SDL_Renderer* renderer) {
  static void (*real)(SDL_Renderer*) = NULL;
  static int done = 0;
  if (!real) real = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
  real(renderer);
  const char* file = getenv("TWOFOLD_PRESENT_PROBE");
  if (done || !file) return;
  done = 1;
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  FILE* f = fopen(file, "w");
  if (f) {
    fprintf(f, "%lld\n", (long long)t.tv_sec * 1000000000LL + t.tv_nsec);
    fclose(f);
  }
}
