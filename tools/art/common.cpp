// Twofold art generator: canvas, blur, shadow and text helpers.
#include "art.hpp"

#include <webp/encode.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace art {

// Creates missing parents too, accepts a directory that already exists, and throws on failure.
void ensureDir(const std::string& path) { std::filesystem::create_directories(path); }

namespace {

// Cairo keeps premultiplied native-endian ARGB; WebP wants straight RGBA.
std::vector<uint8_t> straightRgba(cairo_surface_t* s, int w, int h, bool& opaque) {
  std::vector<uint8_t> out(size_t(w) * h * 4);
  const uint8_t* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  opaque = true;
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
    for (int x = 0; x < w; ++x) {
      uint32_t p = row[x];
      uint8_t a = p >> 24;
      // Undoes the premultiplication with rounding: colour 64 at alpha 128 gives (16320 + 64) /
      // 128 = 128. Alpha 0 would divide by zero and yields 0; the cap keeps a colour above its
      // alpha from overflowing the byte.
      auto un = [a](uint32_t c) { return a ? uint8_t(std::min<uint32_t>(255, (c * 255 + a / 2) / a)) : uint8_t(0); };
      uint8_t* o = &out[(size_t(y) * w + x) * 4];
      o[0] = un((p >> 16) & 255);
      o[1] = un((p >> 8) & 255);
      o[2] = un(p & 255);
      o[3] = a;
      opaque = opaque && a == 255;
    }
  }
  return out;
}

// Returns the encoded file in memory so the caller can compare sizes before writing. For lossless
// output `quality` sets the compression effort, not the fidelity.
std::vector<uint8_t> encodeWebp(const std::vector<uint8_t>& rgba, int w, int h, bool lossless, float quality) {
  WebPConfig config;
  if (!WebPConfigPreset(&config, WEBP_PRESET_DRAWING, quality)) throw std::runtime_error("webp config");
  config.lossless = lossless;
  config.method = 6;
  config.alpha_quality = 100;
  config.use_sharp_yuv = 1;  // keeps coloured edges (digits on a tile) crisp despite 4:2:0
  config.exact = 1;          // the colour under a faint edge is part of the edge
  WebPPicture pic;
  WebPPictureInit(&pic);
  // Lossless coding works on ARGB, lossy on YUV, so this has to be set before the import.
  pic.use_argb = lossless;
  pic.width = w;
  pic.height = h;
  WebPMemoryWriter writer;
  WebPMemoryWriterInit(&writer);
  pic.writer = WebPMemoryWrite;
  pic.custom_ptr = &writer;
  bool ok = WebPPictureImportRGBA(&pic, rgba.data(), w * 4) && WebPEncode(&config, &pic);
  WebPPictureFree(&pic);
  // The bytes are copied before the writer is cleared, and the error is thrown only after that, so
  // a failed encode frees its memory as well.
  std::vector<uint8_t> out(writer.mem, writer.mem + writer.size);
  WebPMemoryWriterClear(&writer);
  if (!ok) throw std::runtime_error("webp encoding failed");
  return out;
}

}  // namespace

// PNG or WebP by the file's extension. A WebP is lossy (quality 92, alpha kept exact) unless
// the lossless form is about as small, which it is for flat icons.
void Canvas::save(const std::string& path, float quality) {
  cairo_surface_flush(surf);
  // The length test comes first because `size() - 5` would wrap round for a shorter path. The
  // match is case-sensitive, and other names are written as PNG.
  if (path.size() < 5 || path.compare(path.size() - 5, 5, ".webp") != 0) {
    if (cairo_surface_write_to_png(surf, path.c_str()) != CAIRO_STATUS_SUCCESS)
      throw std::runtime_error("cannot write " + path);
    return;
  }
  bool opaque = false;
  std::vector<uint8_t> rgba = straightRgba(surf, w, h, opaque);
  std::vector<uint8_t> lossy = encodeWebp(rgba, w, h, false, quality);
  std::vector<uint8_t> exact = encodeWebp(rgba, w, h, true, 100);
  // Lossless wins when it is at most a tenth larger: against 1000 lossy bytes, up to 1100 are
  // accepted.
  const std::vector<uint8_t>& best = exact.size() <= lossy.size() * 11 / 10 ? exact : lossy;
  FILE* f = std::fopen(path.c_str(), "wb");
  // Closing is checked too, since buffered data may fail to reach the disk only then.
  if (!f || std::fwrite(best.data(), 1, best.size(), f) != best.size() || std::fclose(f) != 0)
    throw std::runtime_error("cannot write " + path);
}

void Canvas::saveHalved(const std::string& path) {
  cairo_surface_flush(surf);
  // Integer division: an odd last column or row is dropped.
  Canvas half(w / 2, h / 2);
  const int from = cairo_image_surface_get_stride(surf), to = cairo_image_surface_get_stride(half.surf);
  const uint8_t* src = cairo_image_surface_get_data(surf);
  uint8_t* dst = cairo_image_surface_get_data(half.surf);
  // Premultiplied channels average straight, alpha included.
  for (int y = 0; y < half.h; ++y)
    for (int x = 0; x < half.w * 4; ++x) {
      // Maps a destination byte to the same channel of its block's top-left pixel: x = 5 is
      // channel 1 of pixel 1, read from byte 9 of the source row. The next pixel is 4 bytes on,
      // the next row `from` bytes.
      const uint8_t* a = src + 2 * y * from + (x / 4) * 8 + x % 4;
      dst[y * to + x] = static_cast<uint8_t>((a[0] + a[4] + a[from] + a[from + 4] + 2) / 4);
    }
  // The pixels were changed behind Cairo's back, so it has to be told before the surface is used
  // again.
  cairo_surface_mark_dirty(half.surf);
  half.save(path);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Limits the radius to half the shorter side so the corners cannot overlap: 100 x 40 with radius
  // 30 uses 20 and becomes a pill.
  r = std::min(r, std::min(w, h) / 2);
  // Without a new sub-path, a line would join any earlier current point to the first arc.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

namespace {

// One box pass along a row or column of premultiplied ARGB (read with
// `stride`, written contiguously); pixels outside count as 0.
void boxPass(const uint32_t* src, uint32_t* dst, int n, int stride, int r) {
  // Keeps a running sum per channel, so the cost does not depend on `r`. The divisor stays `win`
  // at the borders, where colour therefore fades out. With r = 1, a lone 255 becomes 85 in three
  // pixels.
  const int win = 2 * r + 1;
  long acc[4] = {0, 0, 0, 0};
  auto ch = [](uint32_t p, int c) { return long((p >> (8 * c)) & 0xff); };
  for (int i = -r; i <= r; ++i)
    if (i >= 0 && i < n)
      for (int c = 0; c < 4; ++c) acc[c] += ch(src[i * stride], c);
  for (int i = 0; i < n; ++i) {
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) out |= uint32_t((acc[c] + win / 2) / win) << (8 * c);
    dst[i] = out;
    // Slides the window by one. The pixel leaving it is read again from `src`, so `dst` must be a
    // separate buffer.
    int add = i + r + 1, sub = i - r;
    for (int c = 0; c < 4; ++c) {
      if (add < n) acc[c] += ch(src[add * stride], c);
      if (sub >= 0) acc[c] -= ch(src[sub * stride], c);
    }
  }
}

}  // namespace

// Rows and then columns go through `line` and back. A radius of 20 gives r = 10: each pass
// averages 21 pixels, and three passes spread colour up to 30 pixels. Zero or less leaves the
// surface alone.
void blurSurface(cairo_surface_t* s, int radius) {
  if (radius <= 0) return;
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s);
  const int h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s) / 4;
  auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
  std::vector<uint32_t> line(std::max(w, h));
  // Three passes of a box a third of the radius wide approximate a gaussian.
  const int r = std::max(1, radius / 2);
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) {
      boxPass(px + y * stride, line.data(), w, 1, r);
      std::copy(line.begin(), line.begin() + w, px + y * stride);
    }
    for (int x = 0; x < w; ++x) {
      boxPass(px + x, line.data(), h, stride, r);
      for (int y = 0; y < h; ++y) px[y * stride + x] = line[y];
    }
  }
  cairo_surface_mark_dirty(s);
}

// Fills the shifted shape into a scratch canvas, blurs it and uses its alpha as a mask for `c`.
// `path` is traced in pixel coordinates and the mask is placed with the identity matrix, so a
// transform on `cr` does not move the shadow. Anything beyond w x h is cut off.
void dropShadow(cairo_t* cr, int w, int h, const PathFn& path, int blur, double dx, double dy, Color c) {
  Canvas m(w, h);
  cairo_translate(m.cr, dx, dy);
  path(m.cr);
  cairo_set_source_rgba(m.cr, 0, 0, 0, 1);
  cairo_fill(m.cr);
  blurSurface(m.surf, blur);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  setColor(cr, c);
  cairo_mask_surface(cr, m.surf, 0, 0);
  cairo_restore(cr);
}

void innerShadow(cairo_t* cr, int w, int h, const PathFn& path, int blur, double dx, double dy, Color c) {
  Canvas m(w, h);
  // Even-odd filling turns the shape into a hole in the large rectangle, so what gets blurred is
  // the surroundings. The rectangle reaches a full canvas past each side, leaving no gap when the
  // hole is shifted.
  cairo_set_fill_rule(m.cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_rectangle(m.cr, -w, -h, 3.0 * w, 3.0 * h);
  cairo_translate(m.cr, dx, dy);
  path(m.cr);
  cairo_set_source_rgba(m.cr, 0, 0, 0, 1);
  cairo_fill(m.cr);
  blurSurface(m.surf, blur);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  // Traced without the offset, so the clip is the real outline. A path already pending on `cr`
  // would become part of the clip.
  path(cr);
  cairo_clip(cr);
  setColor(cr, c);
  cairo_mask_surface(cr, m.surf, 0, 0);
  cairo_restore(cr);
}

Font::Font(const std::string& ttfPath) {
  if (FT_Init_FreeType(&lib_) != 0) throw std::runtime_error("freetype init failed");
  if (FT_New_Face(lib_, ttfPath.c_str(), 0, &face_) != 0) throw std::runtime_error("cannot open font " + ttfPath);
  cface_ = cairo_ft_font_face_create_for_ft_face(face_, FT_LOAD_NO_HINTING);
}

Font::~Font() {
  // Released in reverse order of creation: the Cairo face refers to the FreeType face, which
  // belongs to the library.
  cairo_font_face_destroy(cface_);
  FT_Done_Face(face_);
  FT_Done_FreeType(lib_);
}

void Font::apply(cairo_t* cr, double size) const {
  cairo_set_font_face(cr, cface_);
  cairo_set_font_size(cr, size);
  cairo_font_options_t* o = cairo_font_options_create();
  // With hinting off, text measures scale in proportion to size, which `textPathFitted` relies on.
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, o);
  cairo_font_options_destroy(o);
}

TextFit textPathFitted(cairo_t* cr, const Font& font, const std::string& text, double cx, double cy, double maxW,
                       double maxH, double minSqueeze) {
  // Measures once at size 100 and scales the result. The text needs visible ink, as its height is
  // a divisor. The font stays set on `cr` at this size afterwards.
  const double ref = 100.0;
  font.apply(cr, ref);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  TextFit fit;
  double s = maxH / e.height;
  if (e.width * s > maxW) {
    // Say the ink is 200 x 70, maxH 35 and maxW 80: s is 0.5 and the width 100. With `minSqueeze`
    // 0.7, squeezing to 0.8 is enough and the size stays 50; with 0.9 the squeeze stops there and
    // the size drops to 44.4.
    fit.squeeze = std::max(minSqueeze, maxW / (e.width * s));
    s = std::min(s, maxW / (e.width * fit.squeeze));
  }
  fit.size = ref * s;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, fit.squeeze, 1.0);
  font.apply(cr, fit.size);
  // The bearings shift the origin so that the ink's centre, not the advance box, lands on (cx,
  // cy). The path survives the restore below, since Cairo does not save paths with the state.
  cairo_move_to(cr, -(e.x_bearing + e.width / 2) * s, -(e.y_bearing + e.height / 2) * s);
  cairo_text_path(cr, text.c_str());
  cairo_restore(cr);
  return fit;
}

}  // namespace art
