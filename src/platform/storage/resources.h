#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/render/sprite.h"

namespace twofold {

class Log;

// The packaged resources: files below one folder, addressed by path without extension
// ("ProjectConfig", "Skin_0/image_3"). Loaded things are cached and shared.
class Resources {
 public:
  Resources(Log& log, std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }
  void setRoot(std::filesystem::path root);

  // A text asset (.txt, .json or .bytes); empty when there is none.
  std::optional<std::string> loadText(const std::string& path);
  // A picture (WebP, JPEG or PNG) as a sprite one world unit across its longer side; null when
  // missing, not a picture, over the pixel cap, or not whole (logged once).
  SpriteRef loadSprite(const std::string& path);
  TextureRef loadTexture(const std::string& path);
  // The same without a log line: a caller with a fallback says what it did, and `why` (when
  // given) says what is wrong with the picture ("is missing or ...", "is damaged: ...").
  SpriteRef tryLoadSprite(const std::string& path, std::string* why = nullptr);
  TextureRef tryLoadTexture(const std::string& path, std::string* why = nullptr);
  // A sound (.wav or .ogg); null when missing. One still on its way (named in the root's
  // Arriving.txt, as the browser build's later packages are) is a clip all the same, marked
  // arriving: the audio queue holds it back until its file is there.
  AudioClipRef loadClip(const std::string& path);
  // Whether a file named in Arriving.txt under `prefix` (a folder like "Skin_2/") is still not
  // there: a skin whose pictures are on their way.
  bool stillArriving(const std::string& prefix);
  // Whether a file named in the root's Soon.txt is not there yet: what the first scene does not
  // show but the next one may open at once (the browser fetches it right after the first frame).
  // A scene change waits for it.
  bool soonArriving();
  // A file below the root with its extension, for fonts and the like.
  std::filesystem::path file(const std::string& relative) const { return root_ / relative; }

  // Forgets cached things that nobody uses any more.
  void unloadUnused();

  // Finds the resource folder: an explicit one, else <binary's folder>/../share/twofold (an
  // installed copy), else resources/ in the binary's folder or one above it, else ./resources.
  static std::filesystem::path locate(const std::filesystem::path& explicitRoot, const std::filesystem::path& binary);
  // Whether `root` holds the game's resources at all: its configuration or its pictures. A
  // folder missing some of them still plays, with stand-ins; one with none of them is no game.
  static bool looksLikeResources(const std::filesystem::path& root);

 private:
  SpriteRef spriteOf(const std::string& path, TextureRef texture);
  std::optional<std::filesystem::path> resolve(const std::string& path,
                                               std::initializer_list<const char*> extensions) const;
  bool arriving(const std::string& file);

  Log& log_;
  std::filesystem::path root_;
  std::map<std::string, TextureRef> textures_;
  std::map<std::string, SpriteRef> sprites_;
  std::map<std::string, AudioClipRef> clips_;
  std::map<std::string, bool> reported_;
  std::optional<std::set<std::string>> arriving_;  // read from Arriving.txt when first asked
  std::optional<std::vector<std::string>> soon_;   // read from Soon.txt; emptied as it arrives
};

}  // namespace twofold
