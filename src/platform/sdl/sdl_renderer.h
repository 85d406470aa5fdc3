#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <tuple>

struct SDL_Renderer;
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

 private:
  struct CachedText {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    long long lastUsed = 0;
  };
  using TextKey = std::tuple<std::string, int, bool, int, int>;  // text, pixels, bold, wrap, align

  SDL_Texture* picture(const std::string& path);
  TTF_Font* font(int pixels);
  const CachedText* text(const DrawItem& item, int pixels, int wrap);
  void drawQuad(const DrawItem& item, int height);
  void drawText(const DrawItem& item, int height);
  void evictTexts();

  SDL_Renderer* renderer_;
  std::filesystem::path fontFile_;
  std::map<std::string, SDL_Texture*> pictures_;  // null: could not be loaded (reported once)
  std::map<int, TTF_Font*> fonts_;
  std::map<TextKey, CachedText> texts_;
  long long frame_ = 0;
  long long textsRendered_ = 0;
  bool fontReported_ = false;
};

// Draws `list` into a fresh software surface of `width` x `height` and saves it as a PNG.
bool saveDrawListPng(const DrawList& list, int width, int height, const std::filesystem::path& fontFile,
                     const std::filesystem::path& file, std::string& error);

}  // namespace twofold
