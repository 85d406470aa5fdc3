#pragma once
#include <filesystem>
#include <string>

namespace twofold {

// How SQLite is told where the store file is. Its unix layer stops at 512 characters of path
// while Linux allows 4095, so a long path is opened through the folder's descriptor
// (/proc/self/fd/<n>/<name>) under a VFS that takes that path as given instead of resolving it
// back to its long form. Short paths, and platforms without /proc, use the path itself.
class StorePath {
 public:
  StorePath() = default;
  ~StorePath();
  StorePath(const StorePath&) = delete;
  StorePath& operator=(const StorePath&) = delete;

  // False when the folder of a long path cannot be opened.
  bool reset(const std::filesystem::path& file);
  void clear();

  const std::string& path() const { return path_; }
  // The VFS to open `path` with; null for SQLite's default.
  const char* vfs() const { return viaFolder_ ? kVfsName : nullptr; }
  // `path` as a "file:" URI, for read-only opens with query parameters.
  std::string uri(const std::string& query) const;

  static constexpr size_t kLongPath = 400;

 private:
  static constexpr const char* kVfsName = "twofold-as-given";
  std::string path_;
  int folder_ = -1;
  bool viaFolder_ = false;
};

}  // namespace twofold
