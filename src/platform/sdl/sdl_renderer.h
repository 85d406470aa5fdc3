#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/sdl/picture_decode.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace twofold {

struct DrawList;
struct Texture;

// Paints one frame's draw list with an SDL renderer (a window's, or a software one on a surface).
// Each picture is decoded once into one texture and its pixels are let go; the renderer scales
// that texture to every size it is drawn at. The texture is the picture halved (averaging 2x2
// pixels) as often as it stays at least as big as it is shown, so it is never scaled down by more
// than two, which keeps thin lines as crisp as a box filter would. How big "shown" is comes from
// every picture of the same pixel size drawn lately: a tile that grows in from nothing is sized
// for the cells beside it, not for its first tiny frame. Only a picture later shown bigger than
// its texture is made again, finer. A text is rasterised once per content (text, size, wrap
// width, alignment) and reused while it stays on screen; colour is applied when drawing.
// When only the bottom of the list moves (a drifting backdrop under a still board), what lies on
// top is composed once into a screen-sized layer and each frame draws the moving items and that
// layer; a change on top draws everything directly until it has held still for a frame.
class SdlRenderer {
 public:
  // Letters the game's face lacks come from faces found beside it or in `fontFolder`: the game's
  // face cut for the language in use (Manrope-ExtraBold-ru.ttf, in the browser), a CJK cut for one
  // language's words (NotoSansCJK-Bold-ja.ttf, -zh_CN, -ko) or the whole collection
  // (NotoSansCJK-Bold.ttc), looked for only once a text needs one.
  SdlRenderer(SDL_Renderer* renderer, std::filesystem::path fontFile, std::string fontFolder = {});
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Clears and paints `list` at `height` pixels tall (y is flipped: the list is y-up).
  void draw(const DrawList& list, int height);
  // Where a text item's letters were drawn, in pixels from the top-left (kept only when asked for).
  struct Placed {
    size_t item;
    float x, y, w, h;
  };
  void keepPlaces(std::vector<Placed>* out) { placed_ = out; }
  // A font file came or went (the browser fetches a language's CJK font when it is chosen):
  // the faces are looked for again, and texts drawn without them are laid out anew.
  void fontsChanged();

  size_t cachedTexts() const { return texts_.size(); }
  // Letters drawn that no face has (each shows as a box), counted each time a text is laid out.
  long long missingGlyphs() const { return missingGlyphs_; }
  long long textsRendered() const { return textsRendered_; }
  // Textures made so far, and how many distinct pictures and texts they showed.
  long long texturesCreated() const { return texturesCreated_; }
  size_t distinctShown() const { return distinctPictures_.size() + distinctTexts_.size(); }
  // How many items the last frame took from the still layer, and how often it was composed.
  size_t itemsFromLayer() const { return fromLayer_; }
  long long layersComposed() const { return layersComposed_; }

 private:
  std::vector<Placed>* placed_ = nullptr;
  size_t drawing_ = 0;  // the item being drawn
  struct CachedText {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    int lines = 0;
    long long lastUsed = 0;
    int fitFor = 0;     // the box height `fitPixels` was found for
    int fitPixels = 0;  // the size at which the lines fit that height
    // Where its letters are, in its own pixels (found only while places are kept).
    int inkX = 0, inkY = 0, inkW = 0, inkH = 0;
  };
  // text, pixels, wrap, align, language (it picks the shapes of Han characters)
  using TextKey = std::tuple<std::string, int, int, int, std::string>;

  struct Picture {
    SDL_Texture* texture = nullptr;  // null: could not be loaded (reported once)
    bool opaque = false;
    bool clear = false;  // nothing of it shows: it is left out, which paints the same
    int width = 0;       // of the texture
    int height = 0;
  };
  struct Shown {
    int width = 0;
    int height = 0;
    long long frame = 0;
  };

  // The picture's texture, big enough for `need` pixels (as far as the picture has them).
  const Picture* picture(const Texture& texture, PixelSize need);
  bool load(Picture& p, const std::string& path, PixelSize need);
  // Makes `p` the texture of pixels decoded already (or reports why there are none).
  bool adopt(Picture& p, const std::string& path, DecodedPicture d);
  // Starts decoding the pictures this frame draws for the first time, side by side (null when
  // there are fewer than two).
  std::unique_ptr<PictureBatch> decodeAhead(const DrawList& list);
  SDL_Texture* upload(SDL_Surface* s, bool opaque);
  TTF_Font* font(int pixels);
  // A face that fills in for the game's own: where it lies, whose shapes it has.
  struct Fallback {
    std::string file;
    long index = 0;  // the face within a collection
    std::string language;
    bool whole = false;  // the whole collection, read from the file as needed
    std::string bytes;
    bool failed = false;
    std::vector<std::pair<int, TTF_Font*>> sizes;  // opened, by pixels
  };
  void findFallbacks();
  void closeFallbacks();
  TTF_Font* fallbackFont(Fallback& fb, int pixels);
  // The faces `text` takes its missing letters from, the one they come from first.
  std::vector<TTF_Font*> fallbacksFor(const std::string& text, TTF_Font* primary, int pixels);
  const CachedText* text(const DrawItem& item, int pixels, int wrap);
  // At the item's size wrapped to its box; lines too many for the box's height at a smaller size.
  const CachedText* text(const DrawItem& item);
  // The size at which the item's lines fit its height (60 % of `pixels` at the least).
  // The size a laid-out text is drawn at in a box `boxW` by `boxH` (the box's rules above).
  static void shrinkToBox(const DrawItem& item, const CachedText& t, float boxW, float boxH, float& w, float& h);
  // Drawn as laid out in `t`, the text's letters would reach into the room kept clear at the left.
  static bool reachesClearLeft(const DrawItem& item, const CachedText& t);
  int fitPixels(const DrawItem& item, int pixels, int wrap, int boxH);
  static void inkOf(SDL_Surface* s, CachedText& ct);
  void drawQuad(const DrawItem& item, int height);
  void drawText(const DrawItem& item, int height);
  void evictIdle();
  void drawItems(const DrawList& list, size_t from, size_t to, int height);
  // Draws the list's still top from the layer, composing it first when it is new; the first
  // item it covers, or the list's end when there is no layer to use.
  size_t drawStillTop(const DrawList& list, int height);
  bool composeLayer(const DrawList& list, size_t from, int height);

  SDL_Renderer* renderer_;
  std::filesystem::path fontFile_;
  std::uint32_t textureFormat_ = 0;  // what pictures are decoded into (0: ARGB8888)
  std::string fontBytes_;            // the face, read once; every open size reads from it
  std::map<std::string, Picture> pictures_;
  std::map<int, TTF_Font*> fonts_;
  std::string fontFolder_;
  std::vector<Fallback> fallbacks_;
  bool fallbacksLooked_ = false;  // since the fonts last changed
  std::string fallbacksFor_;      // the language they were looked for in
  std::string language_;          // of the list being drawn
  long long missingGlyphs_ = 0;
  std::vector<char32_t> unprovided_;  // reported already
  std::map<TextKey, CachedText> texts_;
  std::map<PixelSize, Shown> shown_;  // largest recent drawn size, by the picture's own size
  long long frame_ = 0;
  long long textsRendered_ = 0;
  long long texturesCreated_ = 0;
  std::set<std::string> distinctPictures_;
  std::set<TextKey> distinctTexts_;
  bool fontReported_ = false;

  // The still top of the list, composed with premultiplied colour so one copy over the moving
  // items paints what drawing them one by one would.
  struct StillLayer {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    std::vector<DrawItem> items;  // what it shows
    // Read back once per composition, in tiles: where it is opaque (copied without blending),
    // where it has something but not everywhere opaque (blended), and where it is not opaque
    // (the moving items below paint only there).
    std::vector<SDL_Rect> solid;
    std::vector<SDL_Rect> content;
    std::vector<SDL_Rect> open;
    int premultiplied = 0;  // the SDL blend mode that lays it over what lies below
  };
  void findLayerTiles();
  // Paints an item below the layer only where the layer lets it show; false when it cannot.
  bool drawUnderLayer(const DrawItem& item, int height);
  void copyLayer();
  StillLayer layer_;
  bool layerUnsupported_ = false;   // no render targets, or no custom blending (the software renderer)
  std::vector<DrawItem> previous_;  // the last frame's items, to find what held still
  size_t fromLayer_ = 0;
  long long layersComposed_ = 0;
};

// Draws `list` into a fresh software surface of `width` x `height` and saves it as a PNG.
// `placed`, when given, gets where each text was drawn; `bareFile`, when given, gets the same
// picture without its texts (an empty `file` saves only that one).
bool saveDrawListPng(const DrawList& list, int width, int height, const std::filesystem::path& fontFile,
                     const std::filesystem::path& file, std::string& error, const std::string& fontFolder = {},
                     std::vector<SdlRenderer::Placed>* placed = nullptr, const std::filesystem::path& bareFile = {});

}  // namespace twofold
