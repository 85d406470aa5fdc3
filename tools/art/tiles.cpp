// Twofold art generator: skins, number tiles and cell backdrops.
#include "art.hpp"

#include <cstdio>

namespace art {

const std::vector<Skin>& skins() {
  // Tile colours run 2, 4, 8, ..., 2048 and then 4096.
  static const std::vector<Skin> all = {
      // Every digit reads at 4.5:1 or better on its tile, and every empty cell at 3:1 or better
      // on its board (tests/skins measures the pictures).
      {"Sandstone",
       {hex(0xF5EDE2), hex(0xDFCDAC), hex(0xF4B97F), hex(0xF09B5D), hex(0xF38155), hex(0xB93928), hex(0xF2CF6A),
        hex(0xE6B443), hex(0x8DB46A), hex(0x57AFA5), hex(0x166D8B), hex(0x6B4C8C)},
       hex(0x3D2E22),
       hex(0xFFFBF5),
       hex(0xFBF4E9),
       hex(0xEFDCC4),
       hex(0xE9A86A),
       hex(0x8B7863),
       hex(0xEDDCC6)},
      {"Nightfall",
       {hex(0x3A4766), hex(0x2A5AA0), hex(0x5A8AD0), hex(0x3C92DA), hex(0x2DB4D4), hex(0x2EC79F), hex(0x8C7DF2),
        hex(0xB066ED), hex(0xD754C7), hex(0xF25489), hex(0xFF8A57), hex(0xFFC94F)},
       hex(0x141828),
       hex(0xF6F8FF),
       hex(0x222C4D),
       hex(0x0C1020),
       hex(0x6D7CF0),
       hex(0x5A6690),
       hex(0x07122A)},
      {"Seafoam",
       {hex(0xEBF7F1), hex(0xBEDFCD), hex(0xA6E0C3), hex(0x78CFAC), hex(0x46BB9B), hex(0x027564), hex(0x9AD6EA),
        hex(0x5FB9DE), hex(0x5AB0E6), hex(0x2368AB), hex(0x2A4C91), hex(0xFF8474)},
       hex(0x173D33),
       hex(0xF7FFFC),
       hex(0xF0FBF6),
       hex(0xC9EADC),
       hex(0x7CCDB0),
       hex(0x5D8A7B),
       hex(0xCEF0E3)},
      {"Bubblegum",
       {hex(0xFFF0F5), hex(0xF7CFDF), hex(0xFFBAD5), hex(0xFF94C0), hex(0xF670A9), hex(0xC0286E), hex(0xCDA8F6),
        hex(0xB08AF4), hex(0x6F4DC4), hex(0x5837B0), hex(0x3B2A86), hex(0x2EAFAB)},
       hex(0x4A1F3D),
       hex(0xFFF8FC),
       hex(0xFFF2F8),
       hex(0xF4D2E6),
       hex(0xF58FC0),
       hex(0xA3718E),
       hex(0xFEDDEE)},
      // For players who need it: flat faces, black or white digits at 7:1 or better, tiles
      // darker with every value, and hues that alternate warm and cool so neighbours stay
      // apart with any colour vision.
      {"Contrast",
       {hex(0xFFF9EF), hex(0xDAEAF7), hex(0xE6D99F), hex(0x93D1F7), hex(0xD5B73F), hex(0x9CA2FF), hex(0xBE8DA3),
        hex(0x016062), hex(0x940220), hex(0x0F3C66), hex(0x600120), hex(0x3C0C36)},
       hex(0x000000),
       hex(0xFFFFFF),
       hex(0x16171C),
       hex(0x050506),
       hex(0x5B6170),
       hex(0x6F737C),
       hex(0x0A0A0C),
       true},
  };
  return all;
}

namespace {

constexpr int S = kTileSize;
constexpr double L = 12.0;  // height of the darker lip under the tile face

struct TileLook {
  Color body;
  Color text;
  bool lightText = false;
  bool gold = false;  // gold digits and rim for the generic big tiles
  bool flat = false;  // one plain colour under the digits
};

void bodyPath(cairo_t* cr) {
  roundedRect(cr, kTileInset, kTileInset - 2, S - 2 * kTileInset, S - 2 * kTileInset, kTileRadius);
}
void facePath(cairo_t* cr) {
  roundedRect(cr, kTileInset, kTileInset - 2, S - 2 * kTileInset, S - 2 * kTileInset - L, kTileRadius);
}

void drawTile(Canvas& c, const TileLook& look, const std::string& text, const Font& font) {
  cairo_t* cr = c.cr;
  dropShadow(cr, S, S, bodyPath, 8, 0, 5, Color{0, 0, 0, 0.22});

  // Lip: the side of the raised tile, visible under the face.
  bodyPath(cr);
  setColor(cr, darken(look.body, look.gold ? 0.45 : 0.22));
  cairo_fill(cr);

  // Face with a gentle top-to-bottom gradient.
  const double top = kTileInset - 2, bottom = S - kTileInset - 2 - L;
  cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, bottom);
  addStop(g, 0, look.flat ? look.body : lighten(look.body, 0.10));
  addStop(g, 1, look.flat ? look.body : darken(look.body, 0.03));
  facePath(cr);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);

  // Soft gloss along the top of the face, ending above the digits so it takes none of
  // their contrast.
  if (!look.flat) {
    cairo_save(cr);
    facePath(cr);
    cairo_clip(cr);
    cairo_pattern_t* gl = cairo_pattern_create_linear(0, top, 0, top + 56);
    addStop(gl, 0, Color{1, 1, 1, look.gold ? 0.10 : 0.20});
    addStop(gl, 1, Color{1, 1, 1, 0});
    cairo_rectangle(cr, 0, 0, S, top + 56);
    cairo_set_source(cr, gl);
    cairo_fill(cr);
    cairo_pattern_destroy(gl);
    cairo_restore(cr);
  }

  // Thin inner rim: light on top for every tile, gold for the big ones.
  cairo_save(cr);
  facePath(cr);
  cairo_clip(cr);
  roundedRect(cr, kTileInset + 2, top + 2, S - 2 * kTileInset - 4, S - 2 * kTileInset - L - 4, kTileRadius - 2);
  cairo_set_line_width(cr, look.gold ? 6 : 3);
  if (look.gold) {
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, top, 0, bottom);
    addStop(rim, 0, hex(0xFFE9A8));
    addStop(rim, 0.5, hex(0xD9A441));
    addStop(rim, 1, hex(0x9C6A1E));
    cairo_set_source(cr, rim);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
  } else {
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, top, 0, bottom);
    addStop(rim, 0, Color{1, 1, 1, 0.35});
    addStop(rim, 0.35, Color{1, 1, 1, 0.0});
    cairo_set_source(cr, rim);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
  }
  cairo_restore(cr);

  // Digits: as big as the face allows; long numbers get narrowed a little
  // before they get smaller, which keeps them readable on an 8x8 board.
  const double faceW = S - 2 * kTileInset;
  const double cx = S / 2.0, cy = (top + bottom) / 2.0 + 1;
  const size_t n = text.size();
  const double maxH = n <= 2 ? 112 : n == 3 ? 100 : n == 4 ? 86 : 74;
  const double maxW = faceW * (n <= 2 ? 0.74 : 0.84);
  const double squeeze = n >= 5 ? 0.80 : n == 4 ? 0.88 : 0.94;

  if (look.lightText || look.gold) {
    cairo_new_path(cr);
    Canvas sh(S, S);
    textPathFitted(sh.cr, font, text, cx, cy + 4, maxW, maxH, squeeze);
    cairo_set_source_rgba(sh.cr, 0, 0, 0, 1);
    cairo_fill(sh.cr);
    blurSurface(sh.surf, 6);
    setColor(cr, Color{0, 0, 0, look.gold ? 0.45 : 0.22});
    cairo_mask_surface(cr, sh.surf, 0, 0);
  }

  cairo_new_path(cr);
  textPathFitted(cr, font, text, cx, cy, maxW, maxH, squeeze);
  if (look.gold) {
    cairo_pattern_t* tg = cairo_pattern_create_linear(0, cy - maxH / 2, 0, cy + maxH / 2);
    addStop(tg, 0, hex(0xFFF3C4));
    addStop(tg, 0.45, hex(0xF5C85A));
    addStop(tg, 1, hex(0xC98A26));
    cairo_set_source(cr, tg);
    cairo_fill(cr);
    cairo_pattern_destroy(tg);
  } else {
    setColor(cr, look.text);
    cairo_fill(cr);
  }
}

TileLook lookFor(const Skin& skin, Color body) {
  TileLook t;
  t.body = body;
  // Whichever of the skin's two inks reads better on this tile.
  auto ratio = [](Color a, Color b) {
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
  };
  t.lightText = ratio(skin.lightText, body) >= ratio(skin.darkText, body);
  t.text = t.lightText ? skin.lightText : skin.darkText;
  t.flat = skin.flat;
  return t;
}

// The empty-cell picture: a shallow recess in the skin's slot colour.
void drawSlot(Canvas& c, Color slot, double alphaScale) {
  cairo_t* cr = c.cr;
  auto path = [](cairo_t* p) {
    roundedRect(p, kTileInset, kTileInset - 2, S - 2 * kTileInset, S - 2 * kTileInset, kTileRadius);
  };
  path(cr);
  setColor(cr, withAlpha(slot, slot.a * alphaScale));
  cairo_fill(cr);
  innerShadow(cr, S, S, path, 10, 0, 5, Color{0, 0, 0, 0.16 * alphaScale});
  // A faint light edge along the bottom sells the recess.
  cairo_save(cr);
  path(cr);
  cairo_clip(cr);
  roundedRect(cr, kTileInset + 1, kTileInset - 1, S - 2 * kTileInset - 2, S - 2 * kTileInset - 2, kTileRadius - 1);
  cairo_pattern_t* e = cairo_pattern_create_linear(0, S * 0.6, 0, S - kTileInset);
  addStop(e, 0, Color{1, 1, 1, 0});
  addStop(e, 1, Color{1, 1, 1, 0.22 * alphaScale});
  cairo_set_source(cr, e);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_pattern_destroy(e);
  cairo_restore(cr);
}

}  // namespace

void makeTiles(const std::string& res, const Font& font) {
  const auto& all = skins();
  for (size_t si = 0; si < all.size(); ++si) {
    const Skin& skin = all[si];
    const std::string dir = res + "/Skin_" + std::to_string(si);
    ensureDir(dir);
    for (int k = 1; k <= 13; ++k) {
      Canvas c(S, S);
      if (k == 12) {
        drawSlot(c, skin.slot, 1.0);
      } else {
        const int power = k == 13 ? 12 : k;
        const Color body = skin.tiles[k == 13 ? 11 : k - 1];
        drawTile(c, lookFor(skin, body), std::to_string(1 << power), font);
      }
      c.save(dir + "/image_" + std::to_string(k) + ".webp");
    }
  }

  // Generic tiles past 4096: one dark, gold-trimmed style that suits every
  // skin. The body warms slightly as the numbers grow.
  const std::string dir = res + "/Tiles";
  ensureDir(dir);
  // Generic tiles 2 to 4096, for when no skin pack is complete: plain slate
  // bodies, lighter to darker, in no skin's palette.
  for (int power = 1; power <= 12; ++power) {
    Canvas c(S, S);
    TileLook t;
    // Light slates under dark digits, then dark ones under light digits: no mid grey, on
    // which neither ink would reach 4.5:1.
    const double shade = power <= 5 ? 0.92 - 0.06 * (power - 1) : 0.42 - 0.05 * (power - 6);
    t.body = Color{shade * 0.86, shade * 0.9, shade, 1.0};
    t.text = shade > 0.55 ? hex(0x2B2A33) : hex(0xF4F1EA);
    t.lightText = shade <= 0.55;
    drawTile(c, t, std::to_string(1 << power), font);
    c.save(dir + "/tile_" + std::to_string(1 << power) + ".webp");
  }
  const Color bodies[5] = {hex(0x2B2A33), hex(0x2E2836), hex(0x322638), hex(0x36243A), hex(0x3A2233)};
  for (int i = 0; i < 5; ++i) {
    const int value = 8192 << i;
    Canvas c(S, S);
    TileLook t;
    t.body = bodies[i];
    t.gold = true;
    drawTile(c, t, std::to_string(value), font);
    c.save(dir + "/tile_" + std::to_string(value) + ".webp");
  }

  {  // Fully transparent placeholder for an empty cell.
    Canvas c(S, S);
    c.save(dir + "/empty.webp");
  }
  {  // Neutral translucent slot that works under any skin.
    Canvas c(S, S);
    drawSlot(c, Color{0, 0, 0, 0.13}, 1.0);
    c.save(dir + "/cell_back.webp");
  }
}

}  // namespace art
