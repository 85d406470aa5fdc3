/*
 * Finds pictures, sounds and texts below one root folder and hands out shared objects for them. A
 * picture or sound is looked up in its cache first, then `resolve` tries the extensions in turn; a
 * picture must also pass the size and wholeness checks before it becomes a texture, which a sprite
 * then wraps. Failures are not cached, only noted in `reported_`, so the calls that log warn once
 * per path. The two lists of late files are read when first asked for and kept until `setRoot`
 * drops them together with the caches.
 */
#include "platform/storage/resources.h"

#include <system_error>
#include <vector>

#include "platform/core/log.h"
#include "platform/storage/files.h"
#include "platform/storage/picture_check.h"
#include "platform/storage/picture_header.h"

namespace twofold {

namespace {
// In the order they are preferred when one picture is there in several formats.
const std::initializer_list<const char*> kPictureExtensions = {".webp", ".jpg", ".png"};
const std::initializer_list<const char*> kSoundExtensions = {".ogg", ".wav"};
// The files that come after the start, one a line with its extension (the browser fetches
// them once the first frame is up).
constexpr const char* kArrivingList = "Arriving.txt";
// Of those, what a scene change waits for.
constexpr const char* kSoonList = "Soon.txt";
}  // namespace

Resources::Resources(Log& log, std::filesystem::path root) : log_(log), root_(std::move(root)) {}

void Resources::setRoot(std::filesystem::path root) {
  // The caches are keyed by paths relative to the root, so an entry kept from the old root would
  // answer for a different file under the new one. Objects already handed out live on with their
  // holders.
  root_ = std::move(root);
  textures_.clear();
  sprites_.clear();
  clips_.clear();
  reported_.clear();
  arriving_.reset();
  soon_.reset();
}

bool Resources::arriving(const std::string& file) {
  if (!arriving_) {
    // Made before the file is read, so a missing list becomes an empty set and is not looked for
    // on each call.
    arriving_.emplace();
    std::vector<std::string> lines;
    if (files::readAllLines(root_ / kArrivingList, lines))
      for (std::string& line : lines)
        if (!line.empty()) arriving_->insert(std::move(line));
  }
  return arriving_->count(file) > 0;
}

bool Resources::stillArriving(const std::string& prefix) {
  arriving(prefix);  // reads the list once
  // The set is sorted, so the names under a prefix stand together: for "Skin_2/" the walk starts
  // at the first such name and stops at the first that no longer begins with it.
  for (auto it = arriving_->lower_bound(prefix); it != arriving_->end() && it->starts_with(prefix); ++it) {
    std::error_code ec;
    if (!std::filesystem::exists(root_ / *it, ec)) return true;
  }
  return false;
}

bool Resources::soonArriving() {
  if (!soon_) {
    soon_.emplace();
    std::vector<std::string> lines;
    if (files::readAllLines(root_ / kSoonList, lines))
      for (std::string& line : lines)
        if (!line.empty()) soon_->push_back(std::move(line));
  }
  // Once a file is seen it is not looked for again.
  std::error_code ec;
  while (!soon_->empty() && std::filesystem::exists(root_ / soon_->back(), ec)) soon_->pop_back();
  // With a, b and c listed and only c there, c is dropped, b ends the loop and the answer is true;
  // a is not looked at until b has arrived.
  return !soon_->empty();
}

std::optional<std::filesystem::path> Resources::resolve(const std::string& path,
                                                        std::initializer_list<const char*> extensions) const {
  if (path.empty() || path.find("..") != std::string::npos) return std::nullopt;  // stay inside the root
  std::error_code ec;
  for (const char* ext : extensions) {
    // The extension is added, not replaced: "Skin_0/image_3" is tried as "Skin_0/image_3.webp",
    // then ".jpg", then ".png", and the first regular file wins.
    std::filesystem::path candidate = root_ / (path + ext);
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> Resources::loadText(const std::string& path) {
  // The empty extension comes last, so a path that already carries its own is tried as it stands.
  auto file = resolve(path, {".txt", ".json", ".bytes", ""});
  std::string text;
  if (!file || !files::readAllText(*file, text)) return std::nullopt;
  return text;
}

// Only a good texture is cached, so a refused picture is examined again on the next call and can
// succeed once its file is there. `why` is written on failure alone.
TextureRef Resources::tryLoadTexture(const std::string& path, std::string* why) {
  if (auto it = textures_.find(path); it != textures_.end()) return it->second;
  auto file = resolve(path, kPictureExtensions);
  std::optional<PictureSize> size = file ? readPictureSize(*file) : std::nullopt;
  // Refused before any decoding; whoever asked treats it like a missing picture.
  if (!size) {
    if (why) *why = "is missing or is not a PNG, JPEG or WebP file";
    return nullptr;
  }
  if (!withinPictureCap(*size)) {
    if (why)
      *why = "is " + std::to_string(size->width) + "x" + std::to_string(size->height) + " pixels, more than the " +
             std::to_string(kMaxPicturePixels) + " (at most " + std::to_string(kMaxPictureSide) +
             " a side) a picture may have; left out";
    return nullptr;
  }
  std::string damage;
  if (!pictureIsWhole(*file, damage)) {
    if (why) *why = "is damaged: " + damage;
    return nullptr;
  }
  auto texture = std::make_shared<Texture>(Texture{file->string(), size->width, size->height});
  textures_[path] = texture;
  return texture;
}

TextureRef Resources::loadTexture(const std::string& path) {
  std::string why;
  TextureRef texture = tryLoadTexture(path, &why);
  if (!texture && !reported_[path]) {
    log_.warning("Picture '" + path + "' " + why);
    reported_[path] = true;
  }
  return texture;
}

// A null texture passes through without a cache entry, so both sprite loaders can hand over their
// result unchecked.
SpriteRef Resources::spriteOf(const std::string& path, TextureRef texture) {
  if (!texture) return nullptr;
  SpriteRef sprite = makeSprite(texture, path);
  sprites_[path] = sprite;
  return sprite;
}

SpriteRef Resources::loadSprite(const std::string& path) {
  if (auto it = sprites_.find(path); it != sprites_.end()) return it->second;
  return spriteOf(path, loadTexture(path));
}

SpriteRef Resources::tryLoadSprite(const std::string& path, std::string* why) {
  if (auto it = sprites_.find(path); it != sprites_.end()) return it->second;
  return spriteOf(path, tryLoadTexture(path, why));
}

AudioClipRef Resources::loadClip(const std::string& path) {
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  auto file = resolve(path, kSoundExtensions);
  bool onItsWay = false;
  // A file on disk wins over the list. The path is tested again because `resolve` also returns
  // nothing for a refused path, which must not be joined to the root here. If "theme.ogg" and
  // "theme.wav" are both listed, the first is taken.
  for (const char* ext : kSoundExtensions) {
    if (file || path.empty() || path.find("..") != std::string::npos) break;
    if (arriving(path + ext)) {
      file = root_ / (path + ext);
      onItsWay = true;
    }
  }
  if (!file) {
    if (!reported_[path]) log_.warning("Sound '" + path + "' is missing");
    reported_[path] = true;
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>(AudioClip{path, file->string(), onItsWay});
  clips_[path] = clip;
  return clip;
}

// A count of one means the cache is the last holder. Sprites go first, so that a texture held only
// by a dropped sprite can go in the same pass.
void Resources::unloadUnused() {
  for (auto it = sprites_.begin(); it != sprites_.end();) it = it->second.use_count() == 1 ? sprites_.erase(it) : ++it;
  for (auto it = textures_.begin(); it != textures_.end();)
    it = it->second.use_count() == 1 ? textures_.erase(it) : ++it;
  for (auto it = clips_.begin(); it != clips_.end();) it = it->second.use_count() == 1 ? clips_.erase(it) : ++it;
}

std::filesystem::path Resources::locate(const std::filesystem::path& explicitRoot,
                                        const std::filesystem::path& binary) {
  if (!explicitRoot.empty()) return explicitRoot;
  std::error_code ec;
  // Made absolute so the search below can climb past the working directory. With no binary given,
  // `dir` stays empty, both searches are skipped and the relative "resources" is returned.
  std::filesystem::path dir =
      binary.empty() ? std::filesystem::path() : std::filesystem::absolute(binary, ec).parent_path();
  // Installed: <prefix>/bin/twofold reads <prefix>/share/twofold, wherever the prefix was unpacked.
  if (!dir.empty()) {
    // For /opt/game/bin/twofold this is /opt/game/share/twofold; it is taken only if the
    // configuration file is in it.
    std::filesystem::path installed = dir.parent_path() / "share" / "twofold";
    if (std::filesystem::is_regular_file(installed / "ProjectConfig.txt", ec)) return installed;
  }
  // In a checkout the binary lives in build/<preset>/..., below the repository's resources/.
  for (std::filesystem::path d = dir; !d.empty(); d = d.parent_path()) {
    if (std::filesystem::is_directory(d / "resources", ec)) return d / "resources";
    // The filesystem root is its own parent, so without this the loop would never end.
    if (d == d.parent_path()) break;
  }
  return std::filesystem::path("resources");
}

bool Resources::looksLikeResources(const std::filesystem::path& root) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(root / "ProjectConfig.txt", ec)) return true;
  for (const char* folder : {"UI", "Fonts", "Skin_0", "Tiles"})
    if (std::filesystem::is_directory(root / folder, ec)) return true;
  return false;
}

}  // namespace twofold
