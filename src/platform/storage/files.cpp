#include "platform/storage/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/core/words.h"

namespace twofold::files {

std::filesystem::path runningProgram(const std::filesystem::path& argv0) {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec || self.empty() ? argv0 : self;
}

bool readAllText(const std::filesystem::path& file, std::string& out) {
  out.clear();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return false;
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) return false;
  char chunk[16384];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) out.append(chunk, got);
  bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) out.clear();
  return !failed;
}

namespace {

namespace fs = std::filesystem;

std::string systemSays(int code) { return std::strerror(code); }

bool writeAll(int fd, const std::string& text, std::string& why) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      why = "cannot write: " + systemSays(n < 0 ? errno : EIO);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// How a write to a path goes: into a device or FIFO as it is, or as a new regular file at
// `target` (the path itself, or the real file behind the user's own link).
struct WritePlan {
  bool direct = false;
  fs::path target;
  bool existed = false;
  mode_t mode = 0;
};

bool plan(const fs::path& file, WritePlan& p, std::string& why) {
  if (file.empty()) {
    why = "no file named";
    return false;
  }
  p.target = file;
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) {
    if (errno == ENOENT) return true;
    why = systemSays(errno);
    return false;
  }
  if (S_ISLNK(st.st_mode)) {
    // The kernel's rule for links in shared folders: follow one only when it is our own or the
    // system's, so a link planted by someone else cannot aim our write at their choice of file.
    if (st.st_uid != ::geteuid() && st.st_uid != 0) {
      why = "it is a symbolic link owned by someone else, and it is not followed";
      return false;
    }
    if (::stat(file.c_str(), &st) != 0) {
      why = "it is a symbolic link to nowhere (" + systemSays(errno) + ")";
      return false;
    }
    if (S_ISREG(st.st_mode)) {
      char* real = ::realpath(file.c_str(), nullptr);
      if (!real) {
        why = "its link cannot be resolved (" + systemSays(errno) + ")";
        return false;
      }
      p.target = real;
      std::free(real);
    }
  }
  if (S_ISDIR(st.st_mode)) {
    why = "it is a folder";
    return false;
  }
  p.direct = !S_ISREG(st.st_mode);
  p.existed = true;
  p.mode = st.st_mode & 07777;
  return true;
}

// A device or FIFO is opened as it is (a FIFO waits for its reader, as a shell's `>` does).
int openDirect(const fs::path& file, std::string& why) {
  int fd = ::open(file.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) why = "cannot open it: " + systemSays(errno);
  return fd;
}

// A private temporary beside `p.target`: mkstemp makes it with O_EXCL under a name nobody can
// guess, so no link planted beforehand is followed. It gets the mode the file had, or a new
// file's.
int openTemporary(const WritePlan& p, std::string& temp, std::string& why) {
  fs::path folder = p.target.parent_path();
  temp = (folder.empty() ? fs::path(".") : folder) / ("." + p.target.filename().string() + ".XXXXXX");
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    why = "cannot make a file beside it: " + systemSays(errno);
    return -1;
  }
  mode_t mode = p.mode;
  if (!p.existed) {
    mode_t mask = ::umask(0);  // read back at once; nothing else here makes files meanwhile
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  return fd;
}

}  // namespace

bool writeFileSafely(const fs::path& file, const std::string& text, std::string& why) {
  WritePlan p;
  if (!plan(file, p, why)) return false;
  if (p.direct) {
    int fd = openDirect(file, why);
    if (fd < 0) return false;
    bool ok = writeAll(fd, text, why);
    if (::close(fd) != 0 && ok) {
      why = "cannot finish writing: " + systemSays(errno);
      ok = false;
    }
    return ok;
  }
  std::string temp;
  int fd = openTemporary(p, temp, why);
  if (fd < 0) return false;
  // Whole on disk before it takes the name, so a crash leaves the old file or the new one.
  bool ok = writeAll(fd, text, why);
  if (ok && ::fsync(fd) != 0) {
    why = "cannot write: " + systemSays(errno);
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    why = "cannot finish writing: " + systemSays(errno);
    ok = false;
  }
  if (ok && ::rename(temp.c_str(), p.target.c_str()) != 0) {
    why = "cannot put it in place: " + systemSays(errno);
    ok = false;
  }
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

bool writeAllText(const fs::path& file, const std::string& text) {
  std::string why;
  return writeFileSafely(file, text, why);
}

int openForWriting(const fs::path& file, std::string& why) {
  WritePlan p;
  if (!plan(file, p, why)) return -1;
  if (p.direct) return openDirect(file, why);
  std::string temp;
  int fd = openTemporary(p, temp, why);
  if (fd < 0) return -1;
  // Put in place at once: a stream cut short (a killed game) still leaves what it wrote.
  if (::rename(temp.c_str(), p.target.c_str()) != 0) {
    why = "cannot put it in place: " + systemSays(errno);
    ::close(fd);
    ::unlink(temp.c_str());
    return -1;
  }
  return fd;
}

bool readAllLines(const std::filesystem::path& file, std::vector<std::string>& out) {
  out.clear();
  std::string text;
  if (!readAllText(file, text)) return false;
  out = splitLines(text);
  for (std::string& line : out)
    if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

bool writeAllLines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return writeAllText(file, text);
}

bool exists(const std::filesystem::path& file) {
  std::error_code ec;
  return !file.empty() && std::filesystem::exists(file, ec);
}

bool directoryExists(const std::filesystem::path& dir) {
  std::error_code ec;
  return !dir.empty() && std::filesystem::is_directory(dir, ec);
}

bool createDirectory(const std::filesystem::path& dir, std::string& why) {
  if (dir.empty()) {
    why = "no folder named";
    return false;
  }
  fs::path partial;
  for (const fs::path& part : dir) {
    partial /= part;
    if (part.empty() || part == "/" || part == "." || part == "..") continue;
    if (::mkdir(partial.c_str(), 0700) == 0 || errno == EEXIST) continue;
    int code = errno;
    struct stat st {};
    if (::stat(partial.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;  // there, only not ours to make
    why = "cannot make " + partial.string() + ": " + systemSays(code);
    return false;
  }
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) {
    why = dir.string() + ": " + systemSays(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    why = dir.string() + " is not a folder";
    return false;
  }
  return true;
}

bool createDirectory(const std::filesystem::path& dir) {
  std::string why;
  return createDirectory(dir, why);
}

std::filesystem::path homeFolder() {
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
  // No usable HOME (a service, a bare environment): the password database still knows it.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return found->pw_dir;
  return {};
}

std::filesystem::path defaultDataFolder() {
  // Relative XDG paths are invalid and must be ignored, or the data would follow the working folder.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
    return std::filesystem::path(xdg) / "twofold";
  std::filesystem::path home = homeFolder();
  if (home.empty()) return {};
  return home / ".local" / "share" / "twofold";
}

}  // namespace twofold::files
