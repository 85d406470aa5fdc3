#include "platform/sdl/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <webp/decode.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/sprite.h"
#include "platform/storage/picture_header.h"

namespace twofold {

namespace {

constexpr long long kTextIdleFrames = 120;  // a label unseen this long is dropped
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

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::filesystem::path fontFile)
    : renderer_(renderer), fontFile_(std::move(fontFile)) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() {
  for (auto& [path, p] : pictures_)
    if (p.texture) SDL_DestroyTexture(p.texture);
  for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
  for (auto& [size, f] : fonts_) TTF_CloseFont(f);
}

SDL_Texture* SdlRenderer::upload(SDL_Surface* s, bool opaque) {
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
  if (!t) return nullptr;
  ++texturesCreated_;
  SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

namespace {

// Halvings of `full` that still cover `need`, give or take the last 5 per cent, which no eye
// tells from a one-to-one copy.
int halvingsFor(std::pair<int, int> full, std::pair<int, int> need) {
  auto covers = [](int have, int want) { return have * 20 >= std::max(want, 1) * 19; };
  int k = 0;
  while (k < 8 && covers(full.first >> (k + 1), need.first) && covers(full.second >> (k + 1), need.second)) ++k;
  return k;
}

// Half the size, each byte the average of its 2x2 block (a box filter), in the picture's own
// format so no converted copy is ever made. Every channel is averaged alike, alpha included, as
// a linear stretch does: the faint dark rim where a tile's edge fades out stays as crisp as ever.
SDL_Surface* halve(SDL_Surface* s) {
  const int bpp = s->format->BytesPerPixel;
  if ((bpp != 3 && bpp != 4) || s->w < 2 || s->h < 2) return nullptr;
  SDL_Surface* h = SDL_CreateRGBSurfaceWithFormat(0, s->w / 2, s->h / 2, s->format->BitsPerPixel, s->format->format);
  if (!h) return nullptr;
  for (int y = 0; y < h->h; ++y) {
    const Uint8* r0 = static_cast<const Uint8*>(s->pixels) + 2 * y * s->pitch;
    const Uint8* r1 = r0 + s->pitch;
    Uint8* out = static_cast<Uint8*>(h->pixels) + y * h->pitch;
    for (int x = 0; x < h->w * bpp; ++x) {
      int i = (x / bpp) * 2 * bpp + x % bpp;
      out[x] = static_cast<Uint8>((r0[i] + r0[i + bpp] + r1[i] + r1[i + bpp] + 2) / 4);
    }
  }
  return h;
}

// An opaque WebP (a backdrop) decoded straight to the size it is needed at: libwebp averages the
// pixels it folds together, and the full-size picture is never in memory. Null when the file is
// no opaque WebP or needs no shrinking; the ordinary decoding then does the job.
SDL_Surface* decodeOpaqueWebpShrunk(const std::string& path, std::pair<int, int> need) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  WebPDecoderConfig config;
  if (bytes.empty() || !WebPInitDecoderConfig(&config) ||
      WebPGetFeatures(bytes.data(), bytes.size(), &config.input) != VP8_STATUS_OK || config.input.has_alpha)
    return nullptr;
  int k = halvingsFor({config.input.width, config.input.height}, need);
  if (k == 0) return nullptr;
  int w = config.input.width >> k, h = config.input.height >> k;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
  if (!s) return nullptr;
  config.options.use_scaling = 1;
  config.options.scaled_width = w;
  config.options.scaled_height = h;
  config.output.colorspace = MODE_RGB;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = static_cast<uint8_t*>(s->pixels);
  config.output.u.RGBA.stride = s->pitch;
  config.output.u.RGBA.size = static_cast<size_t>(s->pitch) * h;
  bool ok = WebPDecode(bytes.data(), bytes.size(), &config) == VP8_STATUS_OK;
  WebPFreeDecBuffer(&config.output);
  if (ok) return s;
  SDL_FreeSurface(s);
  return nullptr;
}

}  // namespace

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
      if (!load(p, texture.path, full, need)) return nullptr;
    }
    return &p;
  }
  Picture& p = pictures_[texture.path];
  return load(p, texture.path, full, need) ? &p : nullptr;
}

bool SdlRenderer::load(Picture& p, const std::string& path, PixelSize full, PixelSize need) {
  // Resources refuse oversized pictures already; this keeps any other path from decoding one.
  std::optional<PictureSize> size = readPictureSize(path);
  if (size && !withinPictureCap(*size)) {
    std::fprintf(stderr, "twofold: picture '%s' is %dx%d pixels, over the cap; left out\n", path.c_str(), size->width,
                 size->height);
    return false;
  }
  SDL_Surface* loaded = decodeOpaqueWebpShrunk(path, need);
  if (!loaded) loaded = IMG_Load(path.c_str());
  if (!loaded) {
    std::fprintf(stderr, "twofold: cannot load picture '%s': %s\n", path.c_str(), IMG_GetError());
    return false;
  }
  p.opaque = !SDL_ISPIXELFORMAT_ALPHA(loaded->format->format) && !SDL_HasColorKey(loaded);
  // The header may disagree with what was decoded; the decoded size is the truth.
  if (loaded->w != full.first || loaded->h != full.second)
    need = {need.first * loaded->w / std::max(full.first, 1), need.second * loaded->h / std::max(full.second, 1)};
  SDL_Surface* pixels = loaded;
  for (int k = halvingsFor({loaded->w, loaded->h}, need); k > 0 && pixels; --k) {
    SDL_Surface* half = halve(pixels);
    SDL_FreeSurface(pixels);
    pixels = half;
  }
  if (!pixels) return false;
  p.width = pixels->w;
  p.height = pixels->h;
  p.texture = upload(pixels, p.opaque);
  SDL_FreeSurface(pixels);
  if (p.texture) distinctPictures_.insert(path);
  return p.texture != nullptr;
}

TTF_Font* SdlRenderer::font(int pixels) {
  if (auto it = fonts_.find(pixels); it != fonts_.end()) return it->second;
  if (fonts_.size() >= kMaxFonts) {
    for (auto& [size, f] : fonts_) TTF_CloseFont(f);
    fonts_.clear();
  }
  TTF_Font* f = TTF_OpenFont(fontFile_.string().c_str(), pixels);
  if (!f) {
    if (!fontReported_)
      std::fprintf(stderr, "twofold: cannot open font '%s': %s\n", fontFile_.string().c_str(), TTF_GetError());
    fontReported_ = true;
    return nullptr;
  }
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  fonts_[pixels] = f;
  return f;
}

const SdlRenderer::CachedText* SdlRenderer::text(const DrawItem& item, int pixels, int wrap) {
  TextKey key{item.text, pixels, wrap, static_cast<int>(item.align)};
  auto it = texts_.find(key);
  if (it != texts_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  TTF_Font* f = font(pixels);
  if (!f) return nullptr;
  // The bundled face is already extra bold; faux bold on top of it only smears the letters.
  TTF_SetFontStyle(f, TTF_STYLE_NORMAL);
  TTF_SetFontWrappedAlign(f, item.align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                             : item.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                              : TTF_WRAPPED_ALIGN_CENTER);
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, item.text.c_str(), SDL_Color{255, 255, 255, 255}, wrap);
  if (!s) return nullptr;
  CachedText ct;
  ct.texture = SDL_CreateTextureFromSurface(renderer_, s);
  ct.width = s->w;
  ct.height = s->h;
  ct.lastUsed = frame_;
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
    const glm::vec2* c = item.corners;
    float w = std::max({c[0].x, c[1].x, c[2].x, c[3].x}) - std::min({c[0].x, c[1].x, c[2].x, c[3].x});
    float h = std::max({c[0].y, c[1].y, c[2].y, c[3].y}) - std::min({c[0].y, c[1].y, c[2].y, c[3].y});
    pic = picture(*item.texture, {static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h))});
    if (!pic) return;  // a missing picture is left out rather than drawn as a white block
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

void SdlRenderer::drawText(const DrawItem& item, int height) {
  int pixels = static_cast<int>(std::lround(item.fontSize));
  if (pixels < 4 || item.text.empty()) return;
  pixels = std::min(pixels, 1000);
  float x0 = std::min({item.corners[0].x, item.corners[1].x, item.corners[2].x, item.corners[3].x});
  float x1 = std::max({item.corners[0].x, item.corners[1].x, item.corners[2].x, item.corners[3].x});
  float y0 = std::min({item.corners[0].y, item.corners[1].y, item.corners[2].y, item.corners[3].y});
  float y1 = std::max({item.corners[0].y, item.corners[1].y, item.corners[2].y, item.corners[3].y});
  float boxW = x1 - x0, boxH = y1 - y0;
  int wrap = std::max(0, static_cast<int>(boxW));
  const CachedText* t = text(item, pixels, wrap);
  if (!t) return;
  SDL_Color c = colorOf(item.color);
  SDL_SetTextureColorMod(t->texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(t->texture, c.a);
  float w = static_cast<float>(t->width), h = static_cast<float>(t->height);
  // A word too long for its box is shrunk to fit rather than spilling over its neighbours.
  if (boxW > 0.0f && w > boxW) {
    h *= boxW / w;
    w = boxW;
  }
  float x = item.align == TextAlign::Left ? x0 : item.align == TextAlign::Right ? x1 - w : (x0 + x1 - w) * 0.5f;
  float top = height - (y0 + y1 + h) * 0.5f;
  (void)boxH;
  SDL_FRect dst{std::round(x), std::round(top), w, h};
  SDL_RenderCopyF(renderer_, t->texture, nullptr, &dst);
}

void SdlRenderer::draw(const DrawList& list, int height) {
  ++frame_;
  SDL_Color clear = colorOf(list.clearColor);
  SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
  SDL_RenderClear(renderer_);
  for (const DrawItem& item : list.items) {
    if (item.kind == DrawItem::Kind::Text)
      drawText(item, height);
    else
      drawQuad(item, height);
  }
  if (frame_ % 60 == 0) evictIdle();
}

bool saveDrawListPng(const DrawList& list, int width, int height, const std::filesystem::path& fontFile,
                     const std::filesystem::path& file, std::string& error) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    error = SDL_GetError();
    return false;
  }
  bool ok = false;
  if (SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface)) {
    {
      SdlRenderer painter(r, fontFile);
      painter.draw(list, height);
      SDL_RenderPresent(r);
    }
    SDL_DestroyRenderer(r);
    ok = IMG_SavePNG(surface, file.string().c_str()) == 0;
    if (!ok) error = "cannot write '" + file.string() + "': " + IMG_GetError();
  } else {
    error = SDL_GetError();
  }
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace twofold
