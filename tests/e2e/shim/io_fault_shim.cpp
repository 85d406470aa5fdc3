// Preloaded into the game by the store tests (LD_PRELOAD) to make the disk misbehave on
// command, without root and without a tiny file system. Only files below
// $TWOFOLD_FAULT_DIR are touched. $TWOFOLD_FAULT_CONTROL names a file the test rewrites while
// the game runs; its first word is the fault, an optional number how many calls fail before
// the fault wears off:
//   none    everything works
//   ENOSPC  writes and size changes fail: the disk is full
//   EIO     writes, size changes and syncs fail with an I/O error
//   EROFS   opening for writing, writes and removals fail: a read-only folder
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr int kMaxFd = 4096;
bool tracked[kMaxFd];

template <class F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

using OpenFn = int (*)(const char*, int, ...);
using CloseFn = int (*)(int);
using ReadFn = ssize_t (*)(int, void*, size_t);

bool below(const char* path) {
  const char* dir = getenv("TWOFOLD_FAULT_DIR");
  return dir && *dir && path && strncmp(path, dir, strlen(dir)) == 0;
}

char last[64];
long failed = 0;

// The fault in force now, re-read at every call so the test can switch it mid-run.
int fault() {
  const char* control = getenv("TWOFOLD_FAULT_CONTROL");
  if (!control) return 0;
  static OpenFn open_ = real<OpenFn>("open64");
  static CloseFn close_ = real<CloseFn>("close");
  static ReadFn read_ = real<ReadFn>("read");
  char text[64] = {};
  int fd = open_(control, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  ssize_t n = read_(fd, text, sizeof text - 1);
  close_(fd);
  if (n <= 0) return 0;
  if (strcmp(text, last) != 0) {
    memcpy(last, text, sizeof last);
    failed = 0;
  }
  static const struct {
    const char* name;
    int code;
  } kFaults[] = {{"ENOSPC", ENOSPC}, {"EIO", EIO}, {"EROFS", EROFS}};
  int code = 0;
  for (const auto& f : kFaults)
    if (strncmp(text, f.name, strlen(f.name)) == 0) code = f.code;
  if (!code) return 0;
  const char* count = strchr(text, ' ');
  if (count && failed >= atol(count + 1)) return 0;
  return code;
}

// Fails the call with the fault in force; counts it against a limited fault.
bool fail(int code) {
  ++failed;
  errno = code;
  return true;
}

bool failsOn(int fd, bool sync = false) {
  if (fd < 0 || fd >= kMaxFd || !tracked[fd]) return false;
  int code = fault();
  if (!code || (sync && code != EIO)) return false;
  return fail(code);
}

int track(int fd, const char* path) {
  if (fd >= 0 && fd < kMaxFd) tracked[fd] = below(path);
  return fd;
}

int openWith(const char* name, const char* path, int flags, mode_t mode) {
  static OpenFn open_ = real<OpenFn>(name);
  if (below(path) && (flags & (O_WRONLY | O_RDWR | O_CREAT)) && fault() == EROFS && fail(EROFS)) return -1;
  return track(open_(path, flags, mode), path);
}

}  // namespace

extern "C" {

int open64(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = (flags & O_CREAT) ? va_arg(ap, mode_t) : 0;
  va_end(ap);
  return openWith("open64", path, flags, mode);
}

int open(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = (flags & O_CREAT) ? va_arg(ap, mode_t) : 0;
  va_end(ap);
  return openWith("open", path, flags, mode);
}

int close(int fd) {
  static CloseFn close_ = real<CloseFn>("close");
  if (fd >= 0 && fd < kMaxFd) tracked[fd] = false;
  return close_(fd);
}

ssize_t write(int fd, const void* data, size_t size) {
  static auto write_ = real<ssize_t (*)(int, const void*, size_t)>("write");
  return failsOn(fd) ? -1 : write_(fd, data, size);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off_t at) {
  static auto pwrite_ = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
  return failsOn(fd) ? -1 : pwrite_(fd, data, size, at);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
  static auto pwrite_ = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  return failsOn(fd) ? -1 : pwrite_(fd, data, size, at);
}

int ftruncate64(int fd, off_t size) {
  static auto ftruncate_ = real<int (*)(int, off_t)>("ftruncate64");
  return failsOn(fd) ? -1 : ftruncate_(fd, size);
}

int ftruncate(int fd, off_t size) {
  static auto ftruncate_ = real<int (*)(int, off_t)>("ftruncate");
  return failsOn(fd) ? -1 : ftruncate_(fd, size);
}

int fdatasync(int fd) {
  static auto fdatasync_ = real<int (*)(int)>("fdatasync");
  return failsOn(fd, true) ? -1 : fdatasync_(fd);
}

int fsync(int fd) {
  static auto fsync_ = real<int (*)(int)>("fsync");
  return failsOn(fd, true) ? -1 : fsync_(fd);
}

int unlink(const char* path) {
  static auto unlink_ = real<int (*)(const char*)>("unlink");
  if (below(path) && fault() == EROFS && fail(EROFS)) return -1;
  return unlink_(path);
}

}  // extern "C"
