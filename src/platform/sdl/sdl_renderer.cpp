#include "platform/sdl/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/line_breaks.h"
#include "platform/render/sprite.h"
#include "platform/sdl/picture_decode.h"
#include "platform/storage/files.h"

namespace twofold {

namespace {

constexpr long long kTextIdleFrames = 120;  // a label unseen this long is dropped
constexpr int kLayerTile = 16;              // pixels a side of the still layer's tiles
constexpr size_t kMaxFonts = 24;

Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Color colorOf(const glm::vec4& c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

// The quad as an upright rectangle with the usual texture mapping, when it is one (all the board's
// sprites and every UI element): then a plain copy does it, which the software renderer filters.
bool uprightRect(const DrawItem& item, int height, SDL_FRect& dst, SDL_RendererFlip& flip) {
  const glm::vec2* c = item.corners;
  const float eps = 0.01f;
  if (std::abs(c[0].y - c[1].y) > eps || std::abs(c[2].y - c[3].y) > eps || std::abs(c[0].x - c[3].x) > eps ||
      std::abs(c[1].x - c[2].x) > eps)
    return false;
  const glm::vec2* uv = item.uv;
  bool standardU = uv[0].x == uv[3].x && uv[1].x == uv[2].x && std::abs(uv[1].x - uv[0].x) == 1.0f;
  bool standardV = uv[0].y == uv[1].y && uv[2].y == uv[3].y && std::abs(uv[0].y - uv[2].y) == 1.0f;
  if (!standardU || !standardV) return false;
  // A quad whose corners run the other way round is the picture mirrored.
  bool mirrorX = (c[1].x < c[0].x) != (uv[1].x < uv[0].x);
  bool mirrorY = (c[3].y < c[0].y) != (uv[3].y > uv[0].y);
  float x0 = std::min(c[0].x, c[1].x), x1 = std::max(c[0].x, c[1].x);
  float y0 = std::min(c[0].y, c[3].y), y1 = std::max(c[0].y, c[3].y);
  dst = {x0, height - y1, x1 - x0, y1 - y0};
  flip = static_cast<SDL_RendererFlip>((mirrorX ? SDL_FLIP_HORIZONTAL : 0) | (mirrorY ? SDL_FLIP_VERTICAL : 0));
  return dst.w > 0.0f && dst.h > 0.0f;
}

// The pixels a quad covers on screen, across and up.
std::pair<int, int> shownSize(const DrawItem& item) {
  const glm::vec2* c = item.corners;
  float w = std::max({c[0].x, c[1].x, c[2].x, c[3].x}) - std::min({c[0].x, c[1].x, c[2].x, c[3].x});
  float h = std::max({c[0].y, c[1].y, c[2].y, c[3].y}) - std::min({c[0].y, c[1].y, c[2].y, c[3].y});
  return {static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h))};
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::filesystem::path fontFile, std::string fontFolder)
    : renderer_(renderer), fontFile_(std::move(fontFile)), fontFolder_(std::move(fontFolder)) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  // Pictures are decoded in the texture format the renderer prefers of the two libwebp writes.
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0)
    for (Uint32 i = 0; i < info.num_texture_formats; ++i)
      if (info.texture_formats[i] == SDL_PIXELFORMAT_ARGB8888 || info.texture_formats[i] == SDL_PIXELFORMAT_ABGR8888) {
        textureFormat_ = info.texture_formats[i];
        break;
      }
}

SdlRenderer::~SdlRenderer() {
  for (auto& [path, p] : pictures_)
    if (p.texture) SDL_DestroyTexture(p.texture);
  for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
  for (auto& [size, f] : fonts_) TTF_CloseFont(f);
  closeFallbacks();
  if (layer_.texture) SDL_DestroyTexture(layer_.texture);
}

SDL_Texture* SdlRenderer::upload(SDL_Surface* s, bool opaque) {
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
  if (!t) return nullptr;
  ++texturesCreated_;
  SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

const SdlRenderer::Picture* SdlRenderer::picture(const Texture& texture, PixelSize need) {
  PixelSize full{texture.width, texture.height};
  // What pictures of this size have been drawn at lately, this one included.
  Shown& s = shown_[full];
  if (frame_ - s.frame > kTextIdleFrames) s = {};
  s.width = std::max(s.width, std::min(need.first, full.first));
  s.height = std::max(s.height, std::min(need.second, full.second));
  s.frame = frame_;
  need = {std::max(need.first, s.width), std::max(need.second, s.height)};

  auto it = pictures_.find(texture.path);
  if (it != pictures_.end()) {
    Picture& p = it->second;
    if (!p.texture) return nullptr;
    // Shown clearly bigger than the texture while the picture has more to give: make it finer.
    // (A tile's short pop when it merges is not "clearly": it passes before anyone sees it.)
    bool coarse = (need.first * 4 > p.width * 5 && p.width < full.first) ||
                  (need.second * 4 > p.height * 5 && p.height < full.second);
    if (coarse) {
      SDL_DestroyTexture(p.texture);
      p.texture = nullptr;
      if (!load(p, texture.path, need)) return nullptr;
    }
    return &p;
  }
  Picture& p = pictures_[texture.path];
  return load(p, texture.path, need) ? &p : nullptr;
}

bool SdlRenderer::load(Picture& p, const std::string& path, PixelSize need) {
  return adopt(p, path, decodePicture({path, need, textureFormat_}));
}

bool SdlRenderer::adopt(Picture& p, const std::string& path, DecodedPicture d) {
  if (!d.pixels) {
    std::fprintf(stderr, "twofold: cannot load picture '%s': %s\n", path.c_str(), d.error.c_str());
    return false;
  }
  p.opaque = d.opaque;
  p.clear = d.clear;
  p.width = d.pixels->w;
  p.height = d.pixels->h;
  p.texture = upload(d.pixels, p.opaque);
  SDL_FreeSurface(d.pixels);
  if (p.texture) distinctPictures_.insert(path);
  return p.texture != nullptr;
}

std::unique_ptr<PictureBatch> SdlRenderer::decodeAhead(const DrawList& list) {
  auto isPicture = [](const DrawItem& item) {
    return item.kind != DrawItem::Kind::Text && item.texture && !item.texture->path.empty();
  };
  std::vector<const Texture*> fresh;  // drawn for the first time
  for (const DrawItem& item : list.items)
    if (isPicture(item) && !pictures_.count(item.texture->path) &&
        std::none_of(fresh.begin(), fresh.end(), [&](const Texture* t) { return t->path == item.texture->path; }))
      fresh.push_back(item.texture.get());
  // Most frames draw nothing new, and one picture gains nothing from a helper thread.
  if (fresh.size() < 2) return nullptr;
  // How big each picture size is shown this frame, all its quads together, as picture() will
  // find it once it has seen them all.
  std::map<PixelSize, PixelSize> frameNeed;
  for (const DrawItem& item : list.items) {
    if (!isPicture(item)) continue;
    PixelSize full{item.texture->width, item.texture->height};
    PixelSize need = shownSize(item);
    PixelSize& n = frameNeed[full];
    n = {std::max(n.first, std::min(need.first, full.first)), std::max(n.second, std::min(need.second, full.second))};
  }
  std::vector<PictureJob> jobs;
  for (const Texture* t : fresh) {
    PixelSize full{t->width, t->height};
    PixelSize need = frameNeed[full];
    if (auto s = shown_.find(full); s != shown_.end() && frame_ - s->second.frame <= kTextIdleFrames)
      need = {std::max(need.first, s->second.width), std::max(need.second, s->second.height)};
    jobs.push_back({t->path, need, textureFormat_});
  }
  return std::make_unique<PictureBatch>(std::move(jobs));
}

namespace {

// A face at `pixels` from its bytes in memory (null if there are none or they are no font).
TTF_Font* openFace(const std::string& bytes, int pixels) {
  SDL_RWops* rw = bytes.empty() ? nullptr : SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, pixels) : nullptr;
  if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  return f;
}

}  // namespace

TTF_Font* SdlRenderer::font(int pixels) {
  if (auto it = fonts_.find(pixels); it != fonts_.end()) return it->second;
  if (fonts_.size() >= kMaxFonts) {
    for (auto& [size, f] : fonts_) TTF_CloseFont(f);
    fonts_.clear();
    closeFallbacks();
  }
  // Every size reads the face from one copy in memory: opened from the file, FreeType's small
  // reads and seeks each became a system call, thousands of them before the first frame.
  if (fontBytes_.empty() && !fontReported_) files::readAllText(fontFile_, fontBytes_);
  TTF_Font* f = openFace(fontBytes_, pixels);
  if (!f) {
    if (!fontReported_)
      std::fprintf(stderr, "twofold: cannot open font '%s': %s\n", fontFile_.string().c_str(),
                   fontBytes_.empty() ? "no such file, or it is empty" : TTF_GetError());
    fontReported_ = true;
    return nullptr;
  }
  fonts_[pixels] = f;
  return f;
}

namespace {

// The biggest text picture made: far more than any screen shows; lines beyond it are left out.
constexpr int kMaxTextPixels = 8192;

// The faces one text is drawn with: the game's own, and, in the order they are preferred, those
// that fill in the letters it lacks (none when it has them all).
struct Faces {
  TTF_Font* primary = nullptr;
  std::vector<TTF_Font*> fallbacks;
};

struct Run {
  size_t from, to;
  TTF_Font* font;
};

TTF_Font* faceFor(const Faces& faces, char32_t c) {
  if (faces.fallbacks.empty() || TTF_GlyphIsProvided32(faces.primary, c)) return faces.primary;
  for (TTF_Font* f : faces.fallbacks)
    if (TTF_GlyphIsProvided32(f, c)) return f;
  return faces.primary;
}

// text[from, to) cut where the face changes. Blanks stay with the run before them where its face
// has them (the CJK cuts have no Latin space), so words in one script are one run, and a run is drawn as SDL_ttf lays
// out one line (the only place that would need to know the direction of the writing).
std::vector<Run> runsOf(const Faces& faces, const std::string& text, size_t from, size_t to) {
  std::vector<Run> runs;
  const std::string_view part(text.data(), to);
  for (size_t at = from; at < to;) {
    const size_t here = at;
    const char32_t c = nextCodePoint(part, at);
    TTF_Font* f = !runs.empty() && isBreakingSpace(c) && TTF_GlyphIsProvided32(runs.back().font, c) ? runs.back().font
                                                                                                    : faceFor(faces, c);
    if (!runs.empty() && runs.back().font == f)
      runs.back().to = at;
    else
      runs.push_back({here, at, f});
  }
  return runs;
}

int sizeOf(TTF_Font* f, const std::string& text, size_t from, size_t to) {
  const std::string piece = text.substr(from, to - from);
  int w = 0, h = 0;
  return TTF_SizeUTF8(f, piece.c_str(), &w, &h) == 0 ? w : 0;
}

// The width of text[from, to) on one line, measured run by run as it is drawn.
int widthOf(const Faces& faces, const std::string& text, size_t from, size_t to) {
  if (to <= from) return 0;
  if (faces.fallbacks.empty()) return sizeOf(faces.primary, text, from, to);
  int w = 0;
  for (const Run& r : runsOf(faces, text, from, to)) w += sizeOf(r.font, text, r.from, r.to);
  return w;
}

// How lines of one text stack: the tallest of the faces it uses sets the spacing.
struct LineMetrics {
  int ascent = 0;
  int height = 0;
  int skip = 1;
};

LineMetrics metricsOf(const Faces& faces) {
  LineMetrics m{TTF_FontAscent(faces.primary), TTF_FontHeight(faces.primary),
                std::max(1, TTF_FontLineSkip(faces.primary))};
  if (faces.fallbacks.empty()) return m;
  int descent = TTF_FontDescent(faces.primary);
  for (TTF_Font* f : faces.fallbacks) {
    m.ascent = std::max(m.ascent, TTF_FontAscent(f));
    descent = std::min(descent, TTF_FontDescent(f));
    m.skip = std::max(m.skip, TTF_FontLineSkip(f));
  }
  m.height = std::max(m.height, m.ascent - descent);
  return m;
}

// One line white on clear: as SDL_ttf draws it in one face, else run by run on a shared baseline.
SDL_Surface* renderLine(const Faces& faces, const std::string& line, const LineMetrics& m) {
  const SDL_Color white{255, 255, 255, 255};
  const std::vector<Run> runs =
      faces.fallbacks.empty() ? std::vector<Run>{{0, line.size(), faces.primary}} : runsOf(faces, line, 0, line.size());
  std::vector<std::pair<SDL_Surface*, TTF_Font*>> pieces;
  int width = 0;
  for (const Run& r : runs) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(r.font, line.substr(r.from, r.to - r.from).c_str(), white);
    if (!s) continue;
    width += s->w;
    pieces.emplace_back(s, r.font);
  }
  if (faces.fallbacks.empty()) return pieces.empty() ? nullptr : pieces[0].first;
  SDL_Surface* out = width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, std::min(width, kMaxTextPixels), m.height, 32,
                                                                SDL_PIXELFORMAT_ARGB8888)
                               : nullptr;
  if (out) SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
  int x = 0;
  for (auto& [s, f] : pieces) {
    if (out) {
      SDL_Rect to{x, m.ascent - TTF_FontAscent(f), s->w, s->h};
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
      SDL_BlitSurface(s, nullptr, out, &to);
    }
    x += s->w;
    SDL_FreeSurface(s);
  }
  return out;
}

// The lines of `text` drawn white on clear, one under the other, each placed by `align`.
SDL_Surface* renderWrapped(const Faces& faces, const std::string& text, int wrap, TextAlign align, int& lines) {
  const LineMetrics m = metricsOf(faces);
  std::vector<SDL_Surface*> rendered;
  int width = 0;
  const size_t maxLines = static_cast<size_t>(std::max(1, kMaxTextPixels / m.skip));
  const auto measure = [&](size_t from, size_t to) { return widthOf(faces, text, from, to); };
  for (const std::string& line : wrapText(text, wrap > 0 ? wrap : kMaxTextPixels, kMaxTextPixels, maxLines, measure)) {
    SDL_Surface* s = line.empty() ? nullptr : renderLine(faces, line, m);
    if (s) width = std::max(width, std::min(s->w, kMaxTextPixels));
    rendered.push_back(s);
  }
  SDL_Surface* out = nullptr;
  lines = static_cast<int>(rendered.size());
  const int height = m.height + m.skip * (lines - 1);
  if (width > 0) out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (out) {
    SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
    for (size_t k = 0; k < rendered.size(); ++k) {
      SDL_Surface* s = rendered[k];
      if (!s) continue;
      const int x = align == TextAlign::Left ? 0 : align == TextAlign::Right ? width - s->w : (width - s->w) / 2;
      SDL_Rect to{x, static_cast<int>(k) * m.skip, s->w, s->h};
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
      SDL_BlitSurface(s, nullptr, out, &to);
    }
  }
  for (SDL_Surface* s : rendered)
    if (s) SDL_FreeSurface(s);
  return out;
}

// Whether `face` lacks a letter of `text`. Most texts have every letter in the game's face, and
// then no other is looked for: an English page never runs fallbacksFor(), so the browser's first
// part of the module (web/split_module.py) carries none of it.
bool lacksLetters(const std::string& text, TTF_Font* face) {
  for (size_t at = 0; at < text.size();) {
    const char32_t c = nextCodePoint(text, at);
    if (c >= 0x20 && !TTF_GlyphIsProvided32(face, c)) return true;
  }
  return false;
}

// Which CJK cut a text leans to by its own letters: Hangul is Korean, kana Japanese.
std::string scriptLanguage(const std::string& text) {
  bool kana = false;
  for (size_t at = 0; at < text.size();) {
    const char32_t c = nextCodePoint(text, at);
    if ((c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F)) return "ko";
    kana |= c >= 0x3040 && c <= 0x30FF;
  }
  return kana ? "ja" : "";
}

// "ja", "ko" or "zh_CN" for a language code in any of its usual spellings, else "".
std::string cjkOf(const std::string& code) {
  const std::string two = code.substr(0, 2);
  return two == "ja" || two == "ko" ? two : two == "zh" ? "zh_CN" : "";
}

}  // namespace

void SdlRenderer::fontsChanged() {
  if (!fallbacksLooked_) return;  // nothing was looked for yet
  findFallbacks();
}

void SdlRenderer::closeFallbacks() {
  for (Fallback& fb : fallbacks_) {
    for (auto& [pixels, f] : fb.sizes) TTF_CloseFont(f);
    fb.sizes.clear();
  }
}

void SdlRenderer::findFallbacks() {
  fallbacksLooked_ = true;
  fallbacksFor_ = language_;
  std::vector<Fallback> found;
  const std::string folders[] = {fontFile_.parent_path().string(), fontFolder_};
  // `whole`: a collection, of which face `index` is the one.
  const auto look = [&](const std::string& name, const char* language, bool whole = false, long index = 0) {
    for (const std::string& folder : folders) {
      std::error_code ec;
      if (folder.empty() || !std::filesystem::is_regular_file(folder + "/" + name, ec)) continue;
      Fallback& fb = found.emplace_back();
      fb.file = folder + "/" + name;
      fb.whole = whole;
      fb.index = index;
      fb.language = language;
    }
  };
  // The game's own face cut for the language in use, where the page fetches what the first
  // frame of every language need not carry (Cyrillic, in the browser).
  const std::string face = fontFile_.filename().string();
  const size_t dot = std::min(face.rfind('.'), face.size());
  const std::string stem = face.substr(0, dot) + "-", type = face.substr(dot);
  if (!language_.empty()) look(stem + language_ + type, "");
  // The languages' names in their own letters, for the language list in any language; the CJK
  // ones last, the shapes of the language in use coming first.
  look(stem + "names" + type, "");
  look("NotoSansCJK-Bold-names.ttf", "names");
  // Han characters are drawn in each language's own shapes: the collection's faces run JP, KR,
  // SC. A cut made for one language's words comes before the whole collection (not in the
  // browser, which has only the cuts).
  const char* const cjk[] = {"ja", "zh_CN", "ko"};
  for (long k = 0; k < 3; ++k) {
    look(std::string("NotoSansCJK-Bold-") + cjk[k] + ".ttf", cjk[k]);
#ifndef __EMSCRIPTEN__
    look("NotoSansCJK-Bold.ttc", cjk[k], true, k == 0 ? 0 : k == 1 ? 2 : 1);
#endif
  }
  const auto same = [](const Fallback& a, const Fallback& b) { return a.file == b.file && a.index == b.index; };
  if (std::equal(found.begin(), found.end(), fallbacks_.begin(), fallbacks_.end(), same)) return;
  closeFallbacks();
  fallbacks_ = std::move(found);
  // Texts drawn before a face arrived (in the browser it may come after the first frame) had
  // boxes where its letters go.
  for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
  texts_.clear();
}

TTF_Font* SdlRenderer::fallbackFont(Fallback& fb, int pixels) {
  for (auto& [size, f] : fb.sizes)
    if (size == pixels) return f;
  if (fb.failed) return nullptr;
  TTF_Font* f = nullptr;
#ifndef __EMSCRIPTEN__
  if (fb.whole) {
    // The whole collection is large: FreeType reads from the file only what it draws.
    f = TTF_OpenFontIndex(fb.file.c_str(), pixels, fb.index);
  } else
#endif
  {
    if (fb.bytes.empty()) files::readAllText(fb.file, fb.bytes);
    f = openFace(fb.bytes, pixels);  // a cut holds one face
  }
  if (!f) {
    std::fprintf(stderr, "twofold: cannot open font '%s': %s\n", fb.file.c_str(), TTF_GetError());
    fb.failed = true;
    return nullptr;
  }
  fb.sizes.emplace_back(pixels, f);
  return f;
}

std::vector<TTF_Font*> SdlRenderer::fallbacksFor(const std::string& text, TTF_Font* primary, int pixels) {
  std::vector<char32_t> missing;
  for (size_t at = 0; at < text.size();) {
    const char32_t c = nextCodePoint(text, at);
    if (c >= 0x20 && !TTF_GlyphIsProvided32(primary, c)) missing.push_back(c);
  }
  if (missing.empty()) return {};
  if (!fallbacksLooked_ || fallbacksFor_ != language_) findFallbacks();
  // In order: the game's face for the language, the CJK face the text's own letters ask for
  // (Hangul, kana), the one of the language in use, the rest.
  const std::string hint = cjkOf(language_), script = scriptLanguage(text);
  std::vector<TTF_Font*> all;
  for (int rank = 0; rank < 4; ++rank)
    for (Fallback& fb : fallbacks_) {
      const int its = fb.language.empty() ? 0 : fb.language == script ? 1 : fb.language == hint ? 2 : 3;
      if (its != rank) continue;
      if (TTF_Font* f = fallbackFont(fb, pixels)) all.push_back(f);
    }
  // Only the faces some letter is taken from, in that order.
  std::vector<bool> used(all.size(), false);
  for (char32_t c : missing) {
    size_t k = 0;
    while (k < all.size() && !TTF_GlyphIsProvided32(all[k], c)) ++k;
    if (k < all.size()) {
      used[k] = true;
      continue;
    }
    // Drawn as the game's face draws a letter it lacks: a box.
    ++missingGlyphs_;
    if (std::find(unprovided_.begin(), unprovided_.end(), c) == unprovided_.end()) {
      unprovided_.push_back(c);
      std::fprintf(stderr, "twofold: no font has U+%04X, in '%s'\n", static_cast<unsigned>(c), text.c_str());
    }
  }
  std::vector<TTF_Font*> ordered;
  for (size_t k = 0; k < all.size(); ++k)
    if (used[k]) ordered.push_back(all[k]);
  return ordered;
}

// The box of a drawn text's letters: its pixels that are more than a quarter opaque.
void SdlRenderer::inkOf(SDL_Surface* s, CachedText& ct) {
  int left = s->w, right = -1, top = s->h, bottom = -1;
  if (SDL_LockSurface(s) != 0) return;
  for (int y = 0; y < s->h; ++y) {
    const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] >> 24) > 64) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = y;
  }
  SDL_UnlockSurface(s);
  if (right < 0) return;
  ct.inkX = left;
  ct.inkY = top;
  ct.inkW = right - left + 1;
  ct.inkH = bottom - top + 1;
}

const SdlRenderer::CachedText* SdlRenderer::text(const DrawItem& item, int pixels, int wrap) {
  TextKey key{item.text, pixels, wrap, static_cast<int>(item.align), language_};
  auto it = texts_.find(key);
  if (it != texts_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  TTF_Font* f = font(pixels);
  if (!f) return nullptr;
  // The bundled face is already extra bold; faux bold on top of it only smears the letters.
  TTF_SetFontStyle(f, TTF_STYLE_NORMAL);
  Faces faces{f, lacksLetters(item.text, f) ? fallbacksFor(item.text, f, pixels) : std::vector<TTF_Font*>{}};
  int lines = 0;
  SDL_Surface* s = renderWrapped(faces, item.text, wrap, item.align, lines);
  if (!s) return nullptr;
  CachedText ct;
  ct.lines = lines;
  ct.texture = SDL_CreateTextureFromSurface(renderer_, s);
  ct.width = s->w;
  ct.height = s->h;
  ct.lastUsed = frame_;
  // Where the letters are, for a text that keeps clear of an icon (the picture's own edge has
  // a margin) and for a screenshot that reports where its texts are.
  if (placed_ || item.clearLeft > 0.0f) inkOf(s, ct);
  SDL_FreeSurface(s);
  if (!ct.texture) return nullptr;
  SDL_SetTextureBlendMode(ct.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(ct.texture, SDL_ScaleModeLinear);
  ++textsRendered_;
  ++texturesCreated_;
  distinctTexts_.insert(key);
  return &texts_.emplace(key, ct).first->second;
}

void SdlRenderer::evictIdle() {
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (frame_ - it->second.lastUsed > kTextIdleFrames) {
      SDL_DestroyTexture(it->second.texture);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlRenderer::drawQuad(const DrawItem& item, int height) {
  const Picture* pic = nullptr;
  if (item.texture && !item.texture->path.empty()) {
    pic = picture(*item.texture, shownSize(item));
    if (!pic) return;        // a missing picture is left out rather than drawn as a white block
    if (pic->clear) return;  // blended, a wholly clear picture leaves every pixel as it was
  }
  SDL_Color c = colorOf(item.color);
  if (c.a == 0) return;
  SDL_FRect dst;
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  if (uprightRect(item, height, dst, flip)) {
    if (!pic) {
      SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
      SDL_RenderFillRectF(renderer_, &dst);
      return;
    }
    // Whole pixels, so the copy is one to one.
    int x0 = static_cast<int>(std::lround(dst.x)), y0 = static_cast<int>(std::lround(dst.y));
    int x1 = static_cast<int>(std::lround(dst.x + dst.w)), y1 = static_cast<int>(std::lround(dst.y + dst.h));
    if (x1 <= x0 || y1 <= y0) return;
    SDL_Texture* t = pic->texture;
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
    // A faded opaque picture must blend after all.
    SDL_SetTextureBlendMode(t, pic->opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    if (flip == SDL_FLIP_NONE)
      SDL_RenderCopy(renderer_, t, nullptr, &r);
    else
      SDL_RenderCopyEx(renderer_, t, nullptr, &r, 0.0, nullptr, flip);
    return;
  }
  SDL_Texture* t = pic ? pic->texture : nullptr;
  if (t) {
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  }
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    v[i].position = {item.corners[i].x, height - item.corners[i].y};
    v[i].color = c;
    v[i].tex_coord = {item.uv[i].x, item.uv[i].y};
  }
  static const int indices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, t, v, 4, indices, 6);
}

const SdlRenderer::CachedText* SdlRenderer::text(const DrawItem& item) {
  int pixels = static_cast<int>(std::lround(item.fontSize));
  if (pixels < 4 || item.text.empty()) return nullptr;
  pixels = std::min(pixels, 1000);
  float x0 = std::min({item.corners[0].x, item.corners[1].x, item.corners[2].x, item.corners[3].x});
  float x1 = std::max({item.corners[0].x, item.corners[1].x, item.corners[2].x, item.corners[3].x});
  // A single line is laid out unbounded and shrunk when drawn.
  if (item.singleLine) return text(item, pixels, 0);
  int wrap = std::max(0, static_cast<int>(x1 - x0));
  const CachedText* t = text(item, pixels, wrap);
  // Words that would reach what stands at the box's left are laid out in the room beside it.
  if (t && item.clearLeft > 0.0f && reachesClearLeft(item, *t)) {
    wrap = std::max(0, static_cast<int>(x1 - x0 - item.clearLeft - item.clearRight));
    t = text(item, pixels, wrap);
  }
  const float y0 = std::min({item.corners[0].y, item.corners[1].y, item.corners[2].y, item.corners[3].y});
  const float y1 = std::max({item.corners[0].y, item.corners[1].y, item.corners[2].y, item.corners[3].y});
  const int boxH = static_cast<int>(y1 - y0);
  if (!t || t->lines < 2 || boxH <= 0 || t->height <= boxH) return t;
  // Lines that run out of their box (a longer translation): a smaller size, wrapped again. The
  // size found is kept with the text as laid out at its own size, for as long as the box holds.
  CachedText& own = texts_.find(TextKey{item.text, pixels, wrap, static_cast<int>(item.align), language_})->second;
  if (own.fitFor != boxH) {
    own.fitFor = boxH;
    own.fitPixels = fitPixels(item, pixels, wrap, boxH);
  }
  const CachedText* smaller = text(item, own.fitPixels, wrap);
  return smaller ? smaller : t;
}

int SdlRenderer::fitPixels(const DrawItem& item, int pixels, int wrap, int boxH) {
  // Down to 60 % of the size asked for; smaller is no longer read at a glance.
  const int least = std::max(4, pixels * 6 / 10);
  int p = pixels;
  while (p > least) {
    p = std::max(least, p - std::max(1, p / 10));
    TTF_Font* f = font(p);
    if (!f) break;
    const Faces faces{f, lacksLetters(item.text, f) ? fallbacksFor(item.text, f, p) : std::vector<TTF_Font*>{}};
    const LineMetrics m = metricsOf(faces);
    const auto measure = [&](size_t from, size_t to) { return widthOf(faces, item.text, from, to); };
    const size_t lines =
        wrapText(item.text, wrap, kMaxTextPixels, static_cast<size_t>(boxH / m.skip) + 2, measure).size();
    if (m.height + m.skip * (static_cast<int>(lines) - 1) <= boxH) break;
  }
  return p;
}

void SdlRenderer::shrinkToBox(const DrawItem& item, const CachedText& t, float boxW, float boxH, float& w, float& h) {
  w = static_cast<float>(t.width);
  h = static_cast<float>(t.height);
  if (item.singleLine) {
    // The whole line shrunk, keeping its shape, until it fits the box both ways.
    float k = 1.0f;
    if (boxW > 0.0f && w > boxW) k = boxW / w;
    if (boxH > 0.0f && h * k > boxH) k = boxH / h;
    w *= k;
    h *= k;
  } else if (boxW > 0.0f && w > boxW) {
    // A word too long for its box is shrunk to fit rather than spilling over its neighbours.
    h *= boxW / w;
    w = boxW;
  }
}

bool SdlRenderer::reachesClearLeft(const DrawItem& item, const CachedText& t) {
  const float x0 = std::min({item.corners[0].x, item.corners[1].x, item.corners[2].x, item.corners[3].x});
  const float x1 = std::max({item.corners[0].x, item.corners[1].x, item.corners[2].x, item.corners[3].x});
  const float y0 = std::min({item.corners[0].y, item.corners[1].y, item.corners[2].y, item.corners[3].y});
  const float y1 = std::max({item.corners[0].y, item.corners[1].y, item.corners[2].y, item.corners[3].y});
  float w = 0.0f, h = 0.0f;
  shrinkToBox(item, t, x1 - x0, y1 - y0, w, h);
  const float x = item.align == TextAlign::Left ? x0 : item.align == TextAlign::Right ? x1 - w : (x0 + x1 - w) * 0.5f;
  // The first letter's own left edge, not the line's: a letter stands a little in from it.
  return x + static_cast<float>(t.inkX) * w / static_cast<float>(std::max(1, t.width)) < x0 + item.clearLeft - 0.5f;
}

void SdlRenderer::drawText(const DrawItem& item, int height) {
  const CachedText* t = text(item);
  if (!t) return;
  float x0 = std::min({item.corners[0].x, item.corners[1].x, item.corners[2].x, item.corners[3].x});
  float x1 = std::max({item.corners[0].x, item.corners[1].x, item.corners[2].x, item.corners[3].x});
  float y0 = std::min({item.corners[0].y, item.corners[1].y, item.corners[2].y, item.corners[3].y});
  float y1 = std::max({item.corners[0].y, item.corners[1].y, item.corners[2].y, item.corners[3].y});
  float boxW = x1 - x0;
  SDL_Color c = colorOf(item.color);
  SDL_SetTextureColorMod(t->texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(t->texture, c.a);
  float w = 0.0f, h = 0.0f;
  shrinkToBox(item, *t, boxW, y1 - y0, w, h);
  float x = item.align == TextAlign::Left ? x0 : item.align == TextAlign::Right ? x1 - w : (x0 + x1 - w) * 0.5f;
  if (item.clearLeft > 0.0f && reachesClearLeft(item, *t)) {
    // Too long to stand clear of the icon where it would be: placed, and shrunk, in the room
    // beside it.
    x0 += item.clearLeft;
    x1 -= item.clearRight;
    boxW = std::max(1.0f, x1 - x0);
    shrinkToBox(item, *t, boxW, y1 - y0, w, h);
    x = item.align == TextAlign::Right ? x1 - w : item.align == TextAlign::Left ? x0 : (x0 + x1 - w) * 0.5f;
  }
  float top = height - (y0 + y1 + h) * 0.5f;
  SDL_FRect dst{std::round(x), std::round(top), w, h};
  SDL_RenderCopyF(renderer_, t->texture, nullptr, &dst);
  if (placed_ && t->inkW > 0) {
    const float kx = w / static_cast<float>(t->width), ky = h / static_cast<float>(t->height);
    placed_->push_back({drawing_, dst.x + t->inkX * kx, dst.y + t->inkY * ky, t->inkW * kx, t->inkH * ky});
  }
}

void SdlRenderer::drawItems(const DrawList& list, size_t from, size_t to, int height) {
  for (size_t i = from; i < to; ++i) {
    const DrawItem& item = list.items[i];
    drawing_ = i;
    if (item.kind == DrawItem::Kind::Text)
      drawText(item, height);
    else
      drawQuad(item, height);
  }
}

bool SdlRenderer::composeLayer(const DrawList& list, size_t from, int height) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  if (layer_.texture && (layer_.width != w || layer_.height != h)) {
    SDL_DestroyTexture(layer_.texture);
    layer_ = {};
  }
  if (!layer_.texture) {
    if (!SDL_RenderTargetSupported(renderer_)) {
      layerUnsupported_ = true;
      return false;
    }
    layer_.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    // Drawn into a clear layer with the usual blending, the layer holds premultiplied colour:
    // it goes over what lies below as one (colour + below x (1 - alpha)).
    const SDL_BlendMode premultiplied =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    if (!layer_.texture || SDL_SetTextureBlendMode(layer_.texture, premultiplied) != 0) {
      if (layer_.texture) SDL_DestroyTexture(layer_.texture);
      layer_ = {};
      layerUnsupported_ = true;
      return false;
    }
    SDL_SetTextureScaleMode(layer_.texture, SDL_ScaleModeNearest);
    layer_.premultiplied = static_cast<int>(premultiplied);
    layer_.width = w;
    layer_.height = h;
  }
  if (SDL_SetRenderTarget(renderer_, layer_.texture) != 0) {
    layerUnsupported_ = true;
    return false;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  drawItems(list, from, list.items.size(), height);
  findLayerTiles();
  SDL_SetRenderTarget(renderer_, nullptr);
  layer_.items.assign(list.items.begin() + static_cast<std::ptrdiff_t>(from), list.items.end());
  ++layersComposed_;
  return true;
}

void SdlRenderer::findLayerTiles() {
  const int w = layer_.width, h = layer_.height;
  std::vector<Uint32> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  layer_.solid.clear();
  layer_.content.clear();
  layer_.open.clear();
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0) {
    layer_.content.push_back({0, 0, w, h});  // unknown: blend it all, paint everything below
    layer_.open.push_back({0, 0, w, h});
    return;
  }
  // Tiles side by side on a row that are alike merge into one rectangle.
  auto add = [](std::vector<SDL_Rect>& runs, int x, int y, int tw, int th) {
    if (!runs.empty() && runs.back().y == y && runs.back().x + runs.back().w == x && runs.back().h == th)
      runs.back().w += tw;
    else
      runs.push_back({x, y, tw, th});
  };
  for (int ty = 0; ty < h; ty += kLayerTile) {
    const int th = std::min(kLayerTile, h - ty);
    for (int tx = 0; tx < w; tx += kLayerTile) {
      const int tw = std::min(kLayerTile, w - tx);
      bool any = false, solid = true;
      for (int y = ty; y < ty + th; ++y)
        for (int x = tx; x < tx + tw; ++x) {
          Uint32 a = pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] >> 24;
          any |= a != 0;
          solid &= a == 255;
        }
      if (solid)
        add(layer_.solid, tx, ty, tw, th);
      else if (any)
        add(layer_.content, tx, ty, tw, th);
      if (!solid) add(layer_.open, tx, ty, tw, th);
    }
  }
}

bool SdlRenderer::drawUnderLayer(const DrawItem& item, int height) {
  if (item.kind == DrawItem::Kind::Text || !item.texture || item.texture->path.empty()) return false;
  SDL_FRect dst;
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  if (!uprightRect(item, height, dst, flip) || flip != SDL_FLIP_NONE) return false;
  const Picture* pic = picture(*item.texture, shownSize(item));
  if (!pic || pic->clear) return true;  // left out, as drawQuad would
  SDL_Color c = colorOf(item.color);
  if (c.a == 0) return true;
  // The same whole-pixel rectangle and texture mapping drawQuad's copy uses, cut to the open tiles.
  const int x0 = static_cast<int>(std::lround(dst.x)), y0 = static_cast<int>(std::lround(dst.y));
  const int x1 = static_cast<int>(std::lround(dst.x + dst.w)), y1 = static_cast<int>(std::lround(dst.y + dst.h));
  if (x1 <= x0 || y1 <= y0) return true;
  const float sw = static_cast<float>(x1 - x0), sh = static_cast<float>(y1 - y0);
  std::vector<SDL_Vertex> v;
  std::vector<int> index;
  for (const SDL_Rect& r : layer_.open) {
    const int ax = std::max(r.x, x0), ay = std::max(r.y, y0);
    const int bx = std::min(r.x + r.w, x1), by = std::min(r.y + r.h, y1);
    if (bx <= ax || by <= ay) continue;
    const int first = static_cast<int>(v.size());
    const float u0 = (ax - x0) / sw, u1 = (bx - x0) / sw, v0 = (ay - y0) / sh, v1 = (by - y0) / sh;
    const float fax = static_cast<float>(ax), fay = static_cast<float>(ay);
    const float fbx = static_cast<float>(bx), fby = static_cast<float>(by);
    v.push_back({{fax, fay}, c, {u0, v0}});
    v.push_back({{fbx, fay}, c, {u1, v0}});
    v.push_back({{fbx, fby}, c, {u1, v1}});
    v.push_back({{fax, fby}, c, {u0, v1}});
    for (int k : {0, 1, 2, 0, 2, 3}) index.push_back(first + k);
  }
  if (v.empty()) return true;
  SDL_SetTextureColorMod(pic->texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(pic->texture, 255);
  SDL_SetTextureBlendMode(pic->texture, pic->opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(renderer_, pic->texture, v.data(), static_cast<int>(v.size()), index.data(),
                     static_cast<int>(index.size()));
  return true;
}

void SdlRenderer::copyLayer() {
  const SDL_Color white{255, 255, 255, 255};
  const float w = static_cast<float>(layer_.width), h = static_cast<float>(layer_.height);
  auto copy = [&](const std::vector<SDL_Rect>& rects, SDL_BlendMode mode) {
    std::vector<SDL_Vertex> v;
    std::vector<int> index;
    for (const SDL_Rect& r : rects) {
      const int first = static_cast<int>(v.size());
      const float ax = static_cast<float>(r.x), ay = static_cast<float>(r.y);
      const float bx = static_cast<float>(r.x + r.w), by = static_cast<float>(r.y + r.h);
      v.push_back({{ax, ay}, white, {ax / w, ay / h}});
      v.push_back({{bx, ay}, white, {bx / w, ay / h}});
      v.push_back({{bx, by}, white, {bx / w, by / h}});
      v.push_back({{ax, by}, white, {ax / w, by / h}});
      for (int k : {0, 1, 2, 0, 2, 3}) index.push_back(first + k);
    }
    if (v.empty()) return;
    SDL_SetTextureBlendMode(layer_.texture, mode);
    SDL_RenderGeometry(renderer_, layer_.texture, v.data(), static_cast<int>(v.size()), index.data(),
                       static_cast<int>(index.size()));
  };
  // Opaque tiles replace what is there, which costs less than blending.
  copy(layer_.solid, SDL_BLENDMODE_NONE);
  copy(layer_.content, static_cast<SDL_BlendMode>(layer_.premultiplied));
}

size_t SdlRenderer::drawStillTop(const DrawList& list, int height) {
  const size_t n = list.items.size();
  if (layerUnsupported_) return n;
  // The items that are the same as last frame's, counted from the top.
  size_t still = 0;
  while (still < n && still < previous_.size() && list.items[n - 1 - still] == previous_[previous_.size() - 1 - still])
    ++still;
  const size_t kept = layer_.items.size();
  bool layerFits = layer_.texture && kept > 0 && kept < n && kept >= still &&
                   std::equal(layer_.items.rbegin(), layer_.items.rend(), list.items.rbegin());
  if (layerFits) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    layerFits = w == layer_.width && h == layer_.height;
  }
  // Worth a layer only when something below moves and more than one item holds still on top.
  if (!layerFits && (still < 2 || still >= n || !composeLayer(list, n - still, height))) return n;
  return n - layer_.items.size();
}

void SdlRenderer::draw(const DrawList& list, int height) {
  ++frame_;
  language_ = list.language;
  SDL_Color clear = colorOf(list.clearColor);
  if (std::unique_ptr<PictureBatch> batch = decodeAhead(list)) {
    // New texts are rasterised here while the helpers decode; then this thread lends a hand.
    for (const DrawItem& item : list.items)
      if (item.kind == DrawItem::Kind::Text) text(item);
    // Each picture is uploaded as it comes, and the items are painted in order as far as their
    // pictures are in, so the backdrop is on the screen while the helpers still decode a board.
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(renderer_);
    size_t painted = 0;
    auto paintReady = [&] {
      for (; painted < list.items.size(); ++painted) {
        const DrawItem& item = list.items[painted];
        bool ready = item.kind == DrawItem::Kind::Text || !item.texture || item.texture->path.empty() ||
                     pictures_.count(item.texture->path) > 0;
        if (!ready) break;
        drawItems(list, painted, painted + 1, height);
      }
    };
    paintReady();
    batch->finish([&](size_t i, DecodedPicture d) {
      const std::string& path = batch->jobs()[i].path;
      adopt(pictures_[path], path, std::move(d));
      paintReady();
    });
    drawItems(list, painted, list.items.size(), height);
    fromLayer_ = 0;
  } else {
    // The layer is composed before the screen is cleared, so the frame is drawn in one pass.
    const size_t top = drawStillTop(list, height);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(renderer_);
    fromLayer_ = list.items.size() - top;
    if (fromLayer_ == 0) {
      drawItems(list, 0, top, height);
    } else {
      // Below the layer only what shows through it is painted; of the layer only what it holds.
      for (size_t i = 0; i < top; ++i)
        if (!drawUnderLayer(list.items[i], height)) drawItems(list, i, i + 1, height);
      copyLayer();
    }
  }
  previous_ = list.items;
  if (frame_ % 60 == 0) evictIdle();
}

namespace {
// An SDL stream that writes into a string; it seeks, since the BMP writer goes back to fill in
// its header's sizes.
struct Sink {
  std::string* out;
  size_t at = 0;
};

SDL_RWops* pngSink(std::string& out) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = new Sink{&out};
  rw->size = [](SDL_RWops* c) -> Sint64 {
    return static_cast<Sint64>(static_cast<Sink*>(c->hidden.unknown.data1)->out->size());
  };
  rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
    Sink* s = static_cast<Sink*>(c->hidden.unknown.data1);
    const Sint64 base = whence == RW_SEEK_SET   ? 0
                        : whence == RW_SEEK_CUR ? static_cast<Sint64>(s->at)
                                                : static_cast<Sint64>(s->out->size());
    if (base + offset < 0) return SDL_SetError("seek before the start");
    s->at = static_cast<size_t>(base + offset);
    return static_cast<Sint64>(s->at);
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* c, const void* data, size_t size, size_t count) -> size_t {
    Sink* s = static_cast<Sink*>(c->hidden.unknown.data1);
    const size_t n = size * count;
    if (s->out->size() < s->at + n) s->out->resize(s->at + n);
    s->out->replace(s->at, n, static_cast<const char*>(data), n);
    s->at += n;
    return count;
  };
  rw->close = [](SDL_RWops* c) -> int {
    delete static_cast<Sink*>(c->hidden.unknown.data1);
    SDL_FreeRW(c);
    return 0;
  };
  return rw;
}
}  // namespace

namespace {
// The picture in `surface` written to `file`: a BMP when asked for (no compression, for checks
// that write and read thousands of them), else a PNG. Encoded in memory, then written by the
// same rules as every output: a full disk is an error here, and a link or device given as the
// file is treated as the dump treats it.
bool savePicture(SDL_Surface* surface, const std::filesystem::path& file, std::string& error) {
  std::string bytes;
  SDL_RWops* sink = pngSink(bytes);
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  bool ok = sink && (ext == ".bmp" ? SDL_SaveBMP_RW(surface, sink, 1) : IMG_SavePNG_RW(surface, sink, 1)) == 0;
  if (!ok) error = std::string("cannot encode the picture: ") + IMG_GetError();
  std::string why;
  if (ok && !files::writeFileSafely(file, bytes, why)) {
    error = "cannot write '" + file.string() + "': " + why;
    ok = false;
  }
  return ok;
}
}  // namespace

bool saveDrawListPng(const DrawList& list, int width, int height, const std::filesystem::path& fontFile,
                     const std::filesystem::path& file, std::string& error, const std::string& fontFolder,
                     std::vector<SdlRenderer::Placed>* placed, const std::filesystem::path& bareFile) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    error = SDL_GetError();
    return false;
  }
  bool ok = true;
  if (SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface)) {
    {
      // One painter for both pictures: the second one loads nothing again.
      SdlRenderer painter(r, fontFile, fontFolder);
      if (!file.empty()) {
        painter.keepPlaces(placed);
        painter.draw(list, height);
        SDL_RenderPresent(r);
        ok = savePicture(surface, file, error);
        painter.keepPlaces(nullptr);
      }
      if (ok && !bareFile.empty()) {
        DrawList bare = list;
        bare.items.erase(std::remove_if(bare.items.begin(), bare.items.end(),
                                        [](const DrawItem& item) { return item.kind == DrawItem::Kind::Text; }),
                         bare.items.end());
        painter.draw(bare, height);
        SDL_RenderPresent(r);
        ok = savePicture(surface, bareFile, error);
      }
    }
    SDL_DestroyRenderer(r);
  } else {
    error = SDL_GetError();
    ok = false;
  }
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace twofold
