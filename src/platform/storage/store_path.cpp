/*
 * Turns a store file's path into a name SQLite can open, even when the path is long. On Linux
 * `reset` then holds the folder open and names the file through that descriptor, with a VFS that
 * keeps such names as given. The descriptor must stay open while the name is in use; `clear`,
 * another `reset` or destruction closes it.
 */
#include "platform/storage/store_path.h"

#include <sqlite3.h>

#include <cctype>
#include <cstring>

#if defined(__linux__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace twofold {

namespace {
#if defined(__linux__)
// The descriptor path is absolute and short; resolving it would give back the long one.
int fullPathnameAsGiven(sqlite3_vfs*, const char* name, int size, char* out) {
  size_t n = std::strlen(name);
  if (name[0] != '/' || n + 1 > static_cast<size_t>(size)) return SQLITE_CANTOPEN;
  std::memcpy(out, name, n + 1);
  return SQLITE_OK;
}

bool registerAsGivenVfs(const char* name) {
  // Static because SQLite keeps the pointer once registered; all but the name resolving is copied
  // from the default VFS.
  static sqlite3_vfs vfs;
  static bool registered = false;
  if (registered) return true;
  sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
  if (!base) return false;
  vfs = *base;
  vfs.zName = name;
  vfs.pNext = nullptr;
  vfs.xFullPathname = fullPathnameAsGiven;
  registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
  return registered;
}
#endif
}  // namespace

StorePath::~StorePath() { clear(); }

void StorePath::clear() {
#if defined(__linux__)
  if (folder_ >= 0) ::close(folder_);
#endif
  folder_ = -1;
  viaFolder_ = false;
  path_.clear();
}

bool StorePath::reset(const std::filesystem::path& file) {
  clear();
  path_ = file.string();
  if (path_.size() < kLongPath) return true;
#if defined(__linux__)
  folder_ = ::open(file.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0 || !registerAsGivenVfs(kVfsName)) return false;
  // Descriptor 7 and "prefs.db" give "/proc/self/fd/7/prefs.db".
  path_ = "/proc/self/fd/" + std::to_string(folder_) + "/" + file.filename().string();
  viaFolder_ = true;
#endif
  return true;
}

std::string StorePath::uri(const std::string& query) const {
  static const char* hex = "0123456789ABCDEF";
  std::string out = "file:";
  // Unsigned, so a byte above 127 still indexes `hex` within range. A "?" becomes "%3F" and cannot
  // start the query early.
  for (unsigned char c : path_) {
    if (std::isalnum(c) || std::strchr("/-._~", c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out + "?" + query;
}

}  // namespace twofold
