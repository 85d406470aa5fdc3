// Preloaded into a program under measurement: counts SDL_RenderPresent calls and notes when the
// first one happened, in a small file shared with the measuring program (TWOFOLD_PROBE names
// it). Counting costs no system call, so the figure does not disturb what it measures.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

#include "probe_record.h"

struct SDL_Renderer;

namespace {

ProbeRecord* record = nullptr;
void (*realPresent)(SDL_Renderer*) = nullptr;

void openRecord() {
  const char* path = std::getenv("TWOFOLD_PROBE");
  if (!path) return;
  int fd = open(path, O_RDWR);
  if (fd < 0) return;
  void* p = mmap(nullptr, sizeof(ProbeRecord), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (p != MAP_FAILED) record = static_cast<ProbeRecord*>(p);
}

}  // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  if (!realPresent) {
    realPresent = reinterpret_cast<void (*)(SDL_Renderer*)>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    openRecord();
  }
  if (record && record->firstPresentNs.load() == 0) {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    record->firstPresentNs.store(static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
  }
  if (realPresent) realPresent(renderer);
  if (record) record->presents.fetch_add(1);
}
