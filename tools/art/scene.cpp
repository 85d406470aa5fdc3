// Twofold art generator: board pictures and scene backgrounds.
#include "art.hpp"

namespace art {

namespace {

constexpr int B = 1024;  // board picture size

struct BoardLook {
  Color face;    // panel colour
  Color lip;     // darker band under the panel face
  Color slot;    // recess colour
  double shade;  // strength of the recess shadow
};

// The picture spans n cells plus a quarter cell of margin on every side, so
// one cell is B / (n + 0.5) pixels and cell (i, j) starts at (0.25 + i) cells.
// Each slot is the cell shrunk exactly like a tile body inside its 256 px
// image, so tiles and recesses coincide.
void drawBoard(Canvas& c, int n, const BoardLook& look) {
  cairo_t* cr = c.cr;
  const double cell = double(B) / (n + 0.5);
  const double k = cell / kTileSize;
  const double slotR = kTileRadius * k;
  const double margin = 0.25 * cell;
  const double panelR = margin + slotR;  // concentric with the corner slots
  const double lip = std::max(6.0, 0.035 * cell);

  roundedRect(cr, 0, 0, B, B, panelR);
  setColor(cr, look.lip);
  cairo_fill(cr);

  auto face = [&](cairo_t* p) { roundedRect(p, 0, 0, B, B - lip, panelR); };
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, B);
  addStop(g, 0, lighten(look.face, 0.06));
  addStop(g, 1, darken(look.face, 0.04));
  face(cr);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);

  // Light rim along the top edge of the panel.
  cairo_save(cr);
  face(cr);
  cairo_clip(cr);
  roundedRect(cr, 1.5, 1.5, B - 3, B - lip - 3, panelR - 1.5);
  cairo_pattern_t* rim = cairo_pattern_create_linear(0, 0, 0, B * 0.25);
  addStop(rim, 0, Color{1, 1, 1, 0.30});
  addStop(rim, 1, Color{1, 1, 1, 0});
  cairo_set_source(cr, rim);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_pattern_destroy(rim);
  cairo_restore(cr);

  auto slots = [&](cairo_t* p) {
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const double x = margin + i * cell + kTileInset * k;
        const double y = margin + j * cell + (kTileInset - 2) * k;
        const double s = cell - 2 * kTileInset * k;
        roundedRect(p, x, y, s, s, slotR);
      }
  };
  slots(cr);
  setColor(cr, look.slot);
  cairo_fill(cr);
  innerShadow(cr, B, B, slots, int(std::max(4.0, 10 * k)), 0, std::max(2.0, 5 * k), Color{0, 0, 0, look.shade});
}

}  // namespace

void makeBoards(const std::string& res) {
  const std::string dir = res + "/Boards";
  ensureDir(dir);
  // Neutral translucent board: a cool mid grey, so it lifts dark
  // backgrounds and gently shades light ones.
  const BoardLook neutral{Color{0.50, 0.52, 0.60, 0.30}, Color{0.20, 0.21, 0.27, 0.38}, Color{0.05, 0.06, 0.12, 0.16},
                          0.20};
  for (int n : {4, 6, 8}) {
    Canvas c(B, B);
    drawBoard(c, n, neutral);
    c.save(dir + "/board_" + std::to_string(n) + ".webp");
  }
  // Optional opaque boards tinted for each skin.
  const auto& all = skins();
  for (size_t si = 0; si < all.size(); ++si) {
    const Skin& s = all[si];
    const std::string sub = dir + "/Skin_" + std::to_string(si);
    ensureDir(sub);
    const BoardLook look{s.board, darken(s.board, 0.18), s.slot, luminance(s.board) < 0.1 ? 0.35 : 0.16};
    for (int n : {4, 6, 8}) {
      Canvas c(B, B);
      drawBoard(c, n, look);
      // Their empty cells stand out from the panel, and sharp edges of that contrast cost
      // bytes at quality 92; the game shows a board smaller than drawn, where 70 looks the same.
      c.save(sub + "/board_" + std::to_string(n) + ".webp", 70);
    }
  }
}

void makeBackgrounds(const std::string& res) {
  const std::string dir = res + "/Backgrounds";
  ensureDir(dir);
  const int W = 1080, H = 1920;
  const auto& all = skins();
  for (size_t si = 0; si < all.size(); ++si) {
    const Skin& s = all[si];
    const bool dark = luminance(s.bgTop) < 0.2;
    Canvas c(W, H);
    cairo_t* cr = c.cr;

    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, W * 0.25, H);
    addStop(g, 0, s.bgTop);
    addStop(g, 1, s.bgBottom);
    cairo_rectangle(cr, 0, 0, W, H);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);

    // Two broad glows, one warm-ish near the top, one near the bottom.
    auto glow = [&](double x, double y, double r, Color col) {
      cairo_pattern_t* rg = cairo_pattern_create_radial(x, y, 0, x, y, r);
      addStop(rg, 0, col);
      addStop(rg, 1, withAlpha(col, 0));
      cairo_set_source(cr, rg);
      cairo_paint(cr);
      cairo_pattern_destroy(rg);
    };
    glow(W * 0.85, H * 0.08, 900, withAlpha(s.bgAccent, dark ? 0.22 : 0.20));
    glow(W * 0.10, H * 0.92, 800, withAlpha(dark ? s.bgAccent : lighten(s.bgAccent, 0.3), dark ? 0.14 : 0.16));

    // Soft floating tiles and rings, few and faint, mostly near the edges.
    Canvas deco(W, H);
    Rng rng(0x7F0F01D + si * 977);
    struct Spot {
      double x, y;
    };
    const Spot spots[] = {{0.08, 0.12}, {0.92, 0.30}, {0.05, 0.55}, {0.95, 0.72},
                          {0.18, 0.86}, {0.78, 0.94}, {0.50, 0.04}, {0.30, 0.30}};
    int idx = 0;
    for (const Spot& sp : spots) {
      const double x = sp.x * W + rng.range(-40, 40);
      const double y = sp.y * H + rng.range(-40, 40);
      const double size = rng.range(90, 220) * (idx == 7 ? 0.6 : 1.0);
      const double a = rng.range(0.05, 0.10) * (dark ? 0.9 : 1.0);
      const Color col = (idx % 3 == 1) ? withAlpha(s.bgAccent, a * 1.3) : Color{1, 1, 1, a * (dark ? 0.7 : 1.8)};
      cairo_save(deco.cr);
      cairo_translate(deco.cr, x, y);
      cairo_rotate(deco.cr, rng.range(-0.5, 0.5));
      if (idx % 4 == 3) {
        cairo_arc(deco.cr, 0, 0, size * 0.5, 0, 2 * M_PI);
        cairo_set_line_width(deco.cr, size * 0.12);
        setColor(deco.cr, col);
        cairo_stroke(deco.cr);
      } else {
        roundedRect(deco.cr, -size / 2, -size / 2, size, size, size * 0.22);
        setColor(deco.cr, col);
        cairo_fill(deco.cr);
      }
      cairo_restore(deco.cr);
      ++idx;
    }
    blurSurface(deco.surf, 6);
    cairo_set_source_surface(cr, deco.surf, 0, 0);
    cairo_paint(cr);

    // Half the size it was drawn at: nothing in a backdrop is sharper than its blur, and the
    // Menu's first frame waits on decoding it.
    c.saveHalved(dir + "/bg_" + std::to_string(si) + ".webp");
  }
}

}  // namespace art
