// Twofold art generator: the application icon in every size a desktop and a
// browser ask for.
//
// The mark is two Sandstone tiles, a teal one behind and a terracotta "2" in
// front: two mid-tone colours that stand out on light and dark panels alike.
// Each size is drawn as vectors at that size (not scaled down from a big
// picture), and the small sizes drop the shadow and gloss that would only blur.
#include "art.hpp"

#include <stdexcept>

namespace art {

namespace {

const Skin& iconSkin() { return skins().at(0); }

Color frontColor() { return iconSkin().tiles.at(4); }  // the 32 tile
Color backColor() { return iconSkin().tiles.at(9); }   // the 1024 tile

// One tile at (x, y), side t: darker lip under a face with a soft top light.
void iconTile(cairo_t* cr, double x, double y, double t, Color body, bool detailed) {
  const double radius = t * kTileRadius / (kTileSize - 2 * kTileInset);
  const double lip = std::max(1.0, t * 0.06);
  roundedRect(cr, x, y, t, t, radius);
  setColor(cr, darken(body, 0.25));
  cairo_fill(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + t - lip);
  addStop(g, 0, lighten(body, detailed ? 0.12 : 0.05));
  addStop(g, 1, darken(body, 0.03));
  roundedRect(cr, x, y, t, t - lip, radius);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// The mark filling the square (ox, oy, side).
void drawMark(Canvas& c, const Font& font, double ox, double oy, double side) {
  cairo_t* cr = c.cr;
  const bool detailed = side >= 40;
  const double t = side * 0.82;  // tile side
  const double d = side - t;     // offset of the back tile, up and right
  const double bx = ox + d, by = oy, fx = ox, fy = oy + d;
  const double radius = t * kTileRadius / (kTileSize - 2 * kTileInset);

  if (detailed) {
    auto both = [&](cairo_t* p) {
      roundedRect(p, bx, by, t, t, radius);
      roundedRect(p, fx, fy, t, t, radius);
    };
    dropShadow(cr, c.w, c.h, both, std::max(2, int(side / 40)), 0, side / 64, Color{0, 0, 0, 0.28});
  }
  iconTile(cr, bx, by, t, backColor(), detailed);
  if (detailed) {
    // The front tile's shadow falling on the back one gives the stack depth.
    auto front = [&](cairo_t* p) { roundedRect(p, fx, fy, t, t, radius); };
    cairo_save(cr);
    roundedRect(cr, bx, by, t, t, radius);
    cairo_clip(cr);
    dropShadow(cr, c.w, c.h, front, std::max(2, int(side / 32)), side / 80, -side / 80, Color{0, 0, 0, 0.30});
    cairo_restore(cr);
  }
  iconTile(cr, fx, fy, t, frontColor(), detailed);

  const double lip = std::max(1.0, t * 0.06);
  cairo_new_path(cr);
  const double digitH = t * (detailed ? 0.56 : 0.62);
  textPathFitted(cr, font, "2", fx + t / 2, fy + (t - lip) / 2, t * 0.7, digitH);
  setColor(cr, iconSkin().lightText);
  cairo_fill(cr);
}

// Opaque square in the skin's backdrop colours, for icons a platform crops.
void fillBackdrop(Canvas& c) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, c.h);
  addStop(g, 0, iconSkin().bgTop);
  addStop(g, 1, iconSkin().bgBottom);
  cairo_rectangle(c.cr, 0, 0, c.w, c.h);
  cairo_set_source(c.cr, g);
  cairo_fill(c.cr);
  cairo_pattern_destroy(g);
}

}  // namespace

void makeAppIcons(const std::string& dir, const Font& font) {
  ensureDir(dir);
  // Desktop theme sizes and the browser's plain 192 px icon: transparent,
  // the mark nearly edge to edge as icon themes expect.
  for (int size : {16, 24, 32, 48, 64, 128, 192, 256, 512}) {
    Canvas c(size, size);
    const double margin = size <= 24 ? 0.0 : size / 32.0;
    drawMark(c, font, margin, margin, size - 2 * margin);
    c.save(dir + "/twofold-" + std::to_string(size) + ".png");
  }
  {
    // Maskable: the launcher may cut any shape down to the central circle
    // of radius 0.4; the mark's corners stay inside it.
    Canvas c(512, 512);
    fillBackdrop(c);
    const double side = 0.4 * 512 * std::sqrt(2.0) * 0.96;
    drawMark(c, font, (512 - side) / 2, (512 - side) / 2, side);
    c.save(dir + "/twofold-maskable-512.png");
  }
  {
    // Touch icon: must be opaque; the device rounds its corners itself.
    Canvas c(180, 180);
    fillBackdrop(c);
    const double side = 180 * 0.70;
    drawMark(c, font, (180 - side) / 2, (180 - side) / 2, side);
    // Copied onto a surface without alpha so the PNG has no alpha channel.
    cairo_surface_t* rgb = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 180, 180);
    cairo_t* cr = cairo_create(rgb);
    cairo_set_source_surface(cr, c.surf, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    const std::string path = dir + "/twofold-touch-180.png";
    const bool ok = cairo_surface_write_to_png(rgb, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(rgb);
    if (!ok) throw std::runtime_error("cannot write " + path);
  }
}

}  // namespace art
