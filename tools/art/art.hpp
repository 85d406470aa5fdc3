// Twofold art generator: shared drawing helpers.
//
// Everything here is deterministic: no clocks, no system random numbers,
// no system fonts (the digits come from the bundled TTF in resources/Fonts).
#pragma once

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace art {

// ---------------------------------------------------------------- colour

struct Color {
  double r = 0, g = 0, b = 0, a = 1;
};

inline Color hex(uint32_t rgb, double a = 1.0) {
  return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, a};
}

inline Color mix(Color x, Color y, double t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

inline Color lighten(Color c, double t) { return mix(c, Color{1, 1, 1, c.a}, t); }
inline Color darken(Color c, double t) { return mix(c, Color{0, 0, 0, c.a}, t); }
inline Color withAlpha(Color c, double a) {
  c.a = a;
  return c;
}

// Relative luminance (sRGB), used to choose dark or light digits.
inline double luminance(Color c) {
  auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

inline void setColor(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

inline void addStop(cairo_pattern_t* p, double off, Color c) {
  cairo_pattern_add_color_stop_rgba(p, off, c.r, c.g, c.b, c.a);
}

// Small deterministic generator for decorative placement and audio noise.
struct Rng {
  uint64_t s;
  explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint32_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return uint32_t(s >> 16);
  }
  double uniform() { return (next() & 0xffffff) / double(0x1000000); }
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
};

// ---------------------------------------------------------------- surfaces

struct Canvas {
  cairo_surface_t* surf = nullptr;
  cairo_t* cr = nullptr;
  int w = 0, h = 0;
  Canvas(int width, int height) : w(width), h(height) {
    surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr = cairo_create(surf);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
  }
  ~Canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surf);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  // `quality` is the lossy form's: 92 keeps a digit's edges crisp at full size.
  void save(const std::string& path, float quality = 92);
  // Saved at half the size, each pixel the average of its 2x2 block: for pictures soft all
  // over (the backdrops), drawn at full size so the shapes and blurs come out as designed.
  void saveHalved(const std::string& path);
};

using PathFn = std::function<void(cairo_t*)>;

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

// Blur an ARGB32 surface in place (three box passes, close to a gaussian).
void blurSurface(cairo_surface_t* s, int radius);

// Soft shadow of the shape traced by `path`, painted onto `cr`.
void dropShadow(cairo_t* cr, int w, int h, const PathFn& path, int blur, double dx, double dy, Color c);

// Shadow cast inside the shape (a recess), clipped to the shape.
void innerShadow(cairo_t* cr, int w, int h, const PathFn& path, int blur, double dx, double dy, Color c);

// ---------------------------------------------------------------- text

class Font {
 public:
  explicit Font(const std::string& ttfPath);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  // Prepares `cr` to use this font at `size` with deterministic options.
  void apply(cairo_t* cr, double size) const;

 private:
  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
  cairo_font_face_t* cface_ = nullptr;
};

struct TextFit {
  double size = 0;     // font size
  double squeeze = 1;  // horizontal scale (< 1 narrows long numbers)
};

// Appends the glyph outlines of `text` to the current path, centred (by ink
// box) on (cx, cy) and fitted inside maxW x maxH. Long strings may be
// narrowed down to `minSqueeze` before the size is reduced.
TextFit textPathFitted(cairo_t* cr, const Font& font, const std::string& text, double cx, double cy, double maxW,
                       double maxH, double minSqueeze = 1.0);

// ---------------------------------------------------------------- generators

struct Skin {
  std::string name;
  std::vector<Color> tiles;  // 12 entries: 2 .. 2048, then 4096
  Color darkText, lightText;
  Color bgTop, bgBottom, bgAccent;
  Color board, slot;
  bool flat = false;  // plain faces: no gradient or gloss to take contrast from the digits
};

const std::vector<Skin>& skins();

void makeTiles(const std::string& res, const Font& font);
void makeBoards(const std::string& res);
void makeBackgrounds(const std::string& res);
void makeUi(const std::string& res, const Font& font);
void makeSounds(const std::string& res);
// The application icon, written to `dir` (packaging/icons in the repository).
void makeAppIcons(const std::string& dir, const Font& font);

// Shared geometry of a tile inside its 256 px cell image. Board slots use the
// same numbers so tiles sit exactly in their recesses.
constexpr int kTileSize = 256;
constexpr double kTileInset = 10.0;   // transparent border around the tile body
constexpr double kTileRadius = 40.0;  // corner radius of the tile body

void ensureDir(const std::string& path);

}  // namespace art
