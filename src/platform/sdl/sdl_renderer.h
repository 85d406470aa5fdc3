#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace twofold {

struct DrawItem;
struct DrawList;

// Paints one frame's draw list with an SDL renderer (a window's, or a software one on a surface).
// Pictures are loaded once per path; a text label is rasterised once and reused while its text,
// size, boldness, wrap width and alignment stay the same (colour is applied when drawing).
class SdlRenderer {
 public:
  SdlRenderer(SDL_Renderer* renderer, std::filesystem::path fontFile);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Clears and paints `list` at `height` pixels tall (y is flipped: the list is y-up).
  void draw(const DrawList& list, int height);

  size_t cachedTexts() const { return texts_.size(); }
  long long textsRendered() const { return textsRendered_; }
  // For the benchmarks: textures made so far, and how many distinct pictures and texts they showed.
  long long texturesCreated() const { return texturesCreated_; }
  size_t distinctShown() const { return distinctPictures_.size() + distinctTexts_.size(); }

 private:
  struct CachedText {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    long long lastUsed = 0;
  };
  using TextKey = std::tuple<std::string, int, bool, int, int>;  // text, pixels, bold, wrap, align

  struct Picture {
    SDL_Surface* pixels = nullptr;  // decoded once; scaled copies are made from it
    SDL_Texture* texture = nullptr; // full size, for quads that are not upright
    bool opaque = false;
  };
  struct Scaled {
    SDL_Texture* texture = nullptr;
    long long lastUsed = 0;
  };
  using ScaledKey = std::tuple<std::string, int, int>;

  const Picture* picture(const std::string& path);
  // The picture resampled to exactly `w` x `h`, so drawing it is a plain copy: smooth on every
  // renderer (a 256-pixel tile shown at 50 is filtered properly, not sampled) and cheap in software.
  SDL_Texture* scaled(const std::string& path, const Picture& p, int w, int h);
  SDL_Texture* upload(SDL_Surface* s, bool opaque);
  TTF_Font* font(int pixels);
  const CachedText* text(const DrawItem& item, int pixels, int wrap);
  void drawQuad(const DrawItem& item, int height);
  void drawText(const DrawItem& item, int height);
  void evictIdle();

  SDL_Renderer* renderer_;
  std::filesystem::path fontFile_;
  std::map<std::string, Picture> pictures_;  // no pixels: could not be loaded (reported once)
  std::map<ScaledKey, Scaled> scaled_;
  std::map<int, TTF_Font*> fonts_;
  std::map<TextKey, CachedText> texts_;
  long long frame_ = 0;
  long long textsRendered_ = 0;
  long long texturesCreated_ = 0;
  std::set<std::string> distinctPictures_;
  std::set<TextKey> distinctTexts_;
  bool fontReported_ = false;
};

// Draws `list` into a fresh software surface of `width` x `height` and saves it as a PNG.
bool saveDrawListPng(const DrawList& list, int width, int height, const std::filesystem::path& fontFile,
                     const std::filesystem::path& file, std::string& error);

}  // namespace twofold
