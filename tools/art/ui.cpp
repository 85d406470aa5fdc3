// Twofold art generator: buttons, panel, icons and the title logo.
#include "art.hpp"

namespace art {

namespace {

// Buttons are near-white so the game can tint them with a colour mod. The
// corners stay inside a 70 px border, which is safe for nine-slice scaling.
void drawButton(Canvas& c, const PathFn& body, const PathFn& face, double top, double bottom) {
  cairo_t* cr = c.cr;
  dropShadow(cr, c.w, c.h, body, 8, 0, 5, Color{0, 0, 0, 0.25});
  body(cr);
  setColor(cr, hex(0xC9CDD6));
  cairo_fill(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, bottom);
  addStop(g, 0, hex(0xFFFFFF));
  addStop(g, 1, hex(0xECEEF3));
  face(cr);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

void saveIcon(Canvas& c, const std::string& dir, const char* name) {
  c.save(dir + "/icon_" + std::string(name) + ".webp");
}

void white(cairo_t* cr) { cairo_set_source_rgba(cr, 1, 1, 1, 1); }

void strokeRound(cairo_t* cr, double width) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, width);
  white(cr);
  cairo_stroke(cr);
}

// Fills and strokes the current path with round joins: soft-cornered solids.
void fillSoft(cairo_t* cr, double round) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, round);
  white(cr);
  cairo_fill_preserve(cr);
  cairo_stroke(cr);
}

void makeIcons(const std::string& dir, const Font& font) {
  const int I = 128;
  {
    Canvas c(I, I);
    for (double y : {36.0, 64.0, 92.0}) {
      cairo_move_to(c.cr, 28, y);
      cairo_line_to(c.cr, 100, y);
    }
    strokeRound(c.cr, 14);
    saveIcon(c, dir, "menu");
  }
  {
    Canvas c(I, I);
    cairo_move_to(c.cr, 100, 64);
    cairo_line_to(c.cr, 32, 64);
    cairo_move_to(c.cr, 62, 32);
    cairo_line_to(c.cr, 30, 64);
    cairo_line_to(c.cr, 62, 96);
    strokeRound(c.cr, 14);
    saveIcon(c, dir, "back");
  }
  {
    // Leaving the game: a power sign, so it never reads as the back arrow.
    Canvas c(I, I);
    const double r = 38, cx = 64, cy = 68;
    cairo_arc(c.cr, cx, cy, r, -M_PI / 2 + 0.62, 3 * M_PI / 2 - 0.62);
    strokeRound(c.cr, 14);
    cairo_move_to(c.cr, cx, 18);
    cairo_line_to(c.cr, cx, 62);
    strokeRound(c.cr, 14);
    saveIcon(c, dir, "quit");
  }
  {
    // What the swipe readers saw: a plain "i".
    Canvas c(I, I);
    cairo_new_sub_path(c.cr);
    cairo_arc(c.cr, 64, 30, 10, 0, 2 * M_PI);
    cairo_set_source_rgba(c.cr, 1, 1, 1, 1);
    cairo_fill(c.cr);
    cairo_move_to(c.cr, 52, 56);
    cairo_line_to(c.cr, 64, 56);
    cairo_line_to(c.cr, 64, 100);
    cairo_move_to(c.cr, 50, 100);
    cairo_line_to(c.cr, 78, 100);
    strokeRound(c.cr, 13);
    saveIcon(c, dir, "info");
  }
  {
    Canvas c(I, I);
    // Clockwise arc with a gap at the top, arrow head on the trailing end.
    const double r = 38, cx = 64, cy = 66;
    const double a0 = -M_PI / 2 + 0.55, a1 = -M_PI / 2 - 0.45 + 2 * M_PI;
    cairo_arc(c.cr, cx, cy, r, a0, a1 - 0.12);
    strokeRound(c.cr, 13);
    const double ex = cx + r * std::cos(a1), ey = cy + r * std::sin(a1);
    const double tx = -std::sin(a1), ty = std::cos(a1);  // direction of travel
    const double nx = std::cos(a1), ny = std::sin(a1);   // outward
    cairo_move_to(c.cr, ex + tx * 20, ey + ty * 20);
    cairo_line_to(c.cr, ex + nx * 19 - tx * 6, ey + ny * 19 - ty * 6);
    cairo_line_to(c.cr, ex - nx * 19 - tx * 6, ey - ny * 19 - ty * 6);
    cairo_close_path(c.cr);
    fillSoft(c.cr, 6);
    saveIcon(c, dir, "restart");
  }
  {
    Canvas c(I, I);
    cairo_move_to(c.cr, 64, 20);
    cairo_line_to(c.cr, 110, 60);
    cairo_line_to(c.cr, 98, 60);
    cairo_line_to(c.cr, 98, 106);
    cairo_line_to(c.cr, 30, 106);
    cairo_line_to(c.cr, 30, 60);
    cairo_line_to(c.cr, 18, 60);
    cairo_close_path(c.cr);
    fillSoft(c.cr, 10);
    cairo_set_operator(c.cr, CAIRO_OPERATOR_CLEAR);
    roundedRect(c.cr, 54, 76, 20, 34, 6);
    cairo_fill(c.cr);
    saveIcon(c, dir, "home");
  }
  {
    Canvas c(I, I);
    cairo_move_to(c.cr, 42, 28);
    cairo_line_to(c.cr, 100, 64);
    cairo_line_to(c.cr, 42, 100);
    cairo_close_path(c.cr);
    fillSoft(c.cr, 16);
    saveIcon(c, dir, "play");
  }
  {
    Canvas c(I, I);
    cairo_t* cr = c.cr;
    // Cup
    cairo_move_to(cr, 36, 22);
    cairo_line_to(cr, 92, 22);
    cairo_line_to(cr, 92, 48);
    cairo_curve_to(cr, 92, 68, 80, 80, 64, 80);
    cairo_curve_to(cr, 48, 80, 36, 68, 36, 48);
    cairo_close_path(cr);
    fillSoft(cr, 6);
    // Handles
    cairo_new_path(cr);
    cairo_arc(cr, 36, 42, 14, M_PI * 0.5, M_PI * 1.5);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, 92, 42, 14, M_PI * 0.5, -M_PI * 0.5);
    strokeRound(cr, 8);
    // Stem and base
    roundedRect(cr, 57, 76, 14, 22, 3);
    white(cr);
    cairo_fill(cr);
    roundedRect(cr, 36, 96, 56, 14, 6);
    cairo_fill(cr);
    saveIcon(c, dir, "trophy");
  }
  {
    Canvas c(I, I);
    cairo_t* cr = c.cr;
    cairo_move_to(cr, 64, 16);
    cairo_curve_to(cr, 100, 16, 116, 40, 114, 62);
    cairo_curve_to(cr, 112, 84, 92, 84, 82, 82);
    cairo_curve_to(cr, 70, 80, 66, 90, 72, 98);
    cairo_curve_to(cr, 80, 110, 70, 114, 60, 112);
    cairo_curve_to(cr, 32, 110, 14, 90, 14, 62);
    cairo_curve_to(cr, 14, 36, 36, 16, 64, 16);
    cairo_close_path(cr);
    fillSoft(cr, 4);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    const double dots[4][2] = {{40, 54}, {60, 36}, {86, 42}, {40, 82}};
    for (auto& d : dots) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, d[0], d[1], 9, 0, 2 * M_PI);
    }
    cairo_fill(cr);
    saveIcon(c, dir, "palette");
  }
  {
    Canvas c(I, I);
    cairo_arc(c.cr, 64, 64, 48, 0, 2 * M_PI);
    strokeRound(c.cr, 11);
    textPathFitted(c.cr, font, "?", 64, 65, 60, 56);
    white(c.cr);
    cairo_fill(c.cr);
    saveIcon(c, dir, "help");
  }
  {
    Canvas c(I, I);
    cairo_t* cr = c.cr;
    cairo_move_to(cr, 18, 50);
    cairo_line_to(cr, 38, 50);
    cairo_line_to(cr, 62, 28);
    cairo_line_to(cr, 62, 100);
    cairo_line_to(cr, 38, 78);
    cairo_line_to(cr, 18, 78);
    cairo_close_path(cr);
    fillSoft(cr, 8);
    cairo_new_path(cr);
    cairo_arc(cr, 64, 64, 20, -M_PI * 0.28, M_PI * 0.28);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 64, 64, 40, -M_PI * 0.30, M_PI * 0.30);
    strokeRound(cr, 10);
    saveIcon(c, dir, "sound");
  }
  // The direction buttons beside the board: one arrow, turned to each wall. Bolder than the
  // back arrow, so it reads at a thumb's size and never as "back".
  const struct {
    const char* name;
    double turns;  // quarter turns clockwise from pointing right
  } arrows[] = {{"arrow_right", 0}, {"arrow_down", 1}, {"arrow_left", 2}, {"arrow_up", 3}};
  for (const auto& a : arrows) {
    Canvas c(I, I);
    cairo_t* cr = c.cr;
    cairo_translate(cr, 64, 64);
    cairo_rotate(cr, a.turns * M_PI * 0.5);
    cairo_move_to(cr, -38, 0);
    cairo_line_to(cr, 30, 0);
    cairo_move_to(cr, 2, -32);
    cairo_line_to(cr, 36, 0);
    cairo_line_to(cr, 2, 32);
    strokeRound(cr, 18);
    saveIcon(c, dir, a.name);
  }
  {
    Canvas c(I, I);
    cairo_t* cr = c.cr;
    roundedRect(cr, 10, 28, 108, 72, 18);
    white(cr);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    textPathFitted(cr, font, "AD", 64, 64, 76, 40);
    cairo_fill(cr);
    saveIcon(c, dir, "ad");
  }
}

// The title: each letter in a different tile colour, with a deep outline,
// a short extrusion underneath and a soft shadow.
void makeLogo(const std::string& dir, const Font& font) {
  const int W = 900, H = 300;
  Canvas c(W, H);
  cairo_t* cr = c.cr;
  const std::string word = "Twofold";
  const Color letters[7] = {hex(0xFF7A59), hex(0xFFA63D), hex(0xFFCF3F), hex(0x3FC6A0),
                            hex(0x3EA6E8), hex(0x8F77F0), hex(0xF2609E)};
  const Color outline = hex(0x2B2140);
  const double depth = 14;

  // Measure the word to fit it in the canvas with room for outline/shadow.
  font.apply(cr, 100);
  cairo_text_extents_t e;
  cairo_text_extents(cr, word.c_str(), &e);
  const double s = std::min((W - 90) / e.width, (H - 100) / e.height);
  const double size = 100 * s;
  const double ox = (W - e.width * s) / 2 - e.x_bearing * s;
  const double oy = (H - depth - e.height * s) / 2 - e.y_bearing * s;

  font.apply(cr, size);
  cairo_scaled_font_t* sf = cairo_get_scaled_font(cr);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  cairo_scaled_font_text_to_glyphs(sf, ox, oy, word.c_str(), -1, &glyphs, &count, nullptr, nullptr, nullptr);

  auto wordPath = [&](cairo_t* p, double dy) {
    font.apply(p, size);
    cairo_save(p);
    cairo_translate(p, 0, dy);
    cairo_glyph_path(p, glyphs, count);
    cairo_restore(p);
  };
  auto strokedWord = [&](cairo_t* p, double dy, double lw) {
    wordPath(p, dy);
    cairo_set_line_join(p, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(p, lw);
    cairo_stroke_preserve(p);
    cairo_fill(p);
  };

  // Shadow
  {
    Canvas sh(W, H);
    cairo_set_source_rgba(sh.cr, 0, 0, 0, 1);
    strokedWord(sh.cr, depth + 8, 22);
    blurSurface(sh.surf, 14);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.30);
    cairo_mask_surface(cr, sh.surf, 0, 0);
  }
  // Extrusion and outline
  setColor(cr, darken(outline, 0.2));
  for (double d = depth; d > 0; d -= 1) strokedWord(cr, d, 20);
  setColor(cr, outline);
  strokedWord(cr, 0, 20);

  // Letters, each with a top-light gradient.
  for (int i = 0; i < count && i < 7; ++i) {
    font.apply(cr, size);
    cairo_glyph_path(cr, &glyphs[i], 1);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, oy + e.y_bearing * s, 0, oy + (e.y_bearing + e.height) * s);
    addStop(g, 0, lighten(letters[i], 0.35));
    addStop(g, 0.55, letters[i]);
    addStop(g, 1, darken(letters[i], 0.12));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
  // Glossy highlight on the upper part of the letters.
  cairo_save(cr);
  wordPath(cr, 0);
  cairo_clip(cr);
  const double top = oy + e.y_bearing * s;
  cairo_pattern_t* gl = cairo_pattern_create_linear(0, top, 0, top + e.height * s * 0.5);
  addStop(gl, 0, Color{1, 1, 1, 0.45});
  addStop(gl, 1, Color{1, 1, 1, 0.0});
  cairo_rectangle(cr, 0, 0, W, top + e.height * s * 0.5);
  cairo_set_source(cr, gl);
  cairo_fill(cr);
  cairo_restore(cr);

  cairo_glyph_free(glyphs);
  c.save(dir + "/logo.webp");
}

}  // namespace

void makeUi(const std::string& res, const Font& font) {
  const std::string dir = res + "/UI";
  ensureDir(dir);
  {
    Canvas c(480, 140);
    const double lip = 8;
    auto body = [](cairo_t* p) { roundedRect(p, 12, 8, 456, 118, 44); };
    auto face = [=](cairo_t* p) { roundedRect(p, 12, 8, 456, 118 - lip, 44); };
    drawButton(c, body, face, 8, 118);
    c.save(dir + "/button.webp");
  }
  {
    Canvas c(160, 160);
    const double lip = 7;
    auto body = [](cairo_t* p) {
      cairo_new_sub_path(p);
      cairo_arc(p, 80, 76, 68, 0, 2 * M_PI);
    };
    auto face = [=](cairo_t* p) {
      cairo_new_sub_path(p);
      cairo_save(p);
      cairo_translate(p, 80, 76 - lip / 2);
      cairo_scale(p, 1.0, (136 - lip) / 136.0);
      cairo_arc(p, 0, 0, 68, 0, 2 * M_PI);
      cairo_restore(p);
    };
    drawButton(c, body, face, 8, 144);
    c.save(dir + "/button_round.webp");
  }
  {
    Canvas c(900, 1100);
    auto body = [](cairo_t* p) { roundedRect(p, 24, 18, 852, 1052, 56); };
    dropShadow(c.cr, c.w, c.h, body, 20, 0, 10, Color{0, 0, 0, 0.22});
    body(c.cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 18, 0, 1070);
    // Opaque: nothing of the screen under a card may show through its text.
    addStop(g, 0, Color{1, 1, 1, 1});
    addStop(g, 1, Color{0.96, 0.96, 0.98, 1});
    cairo_set_source(c.cr, g);
    cairo_fill(c.cr);
    cairo_pattern_destroy(g);
    roundedRect(c.cr, 26, 20, 848, 1048, 54);
    cairo_set_source_rgba(c.cr, 1, 1, 1, 0.8);
    cairo_set_line_width(c.cr, 3);
    cairo_stroke(c.cr);
    c.save(dir + "/panel.webp");
  }
  // Keyboard focus rings, one per button shape: the button art's own frame grown by 20 px on
  // every side, so stretched like the button they hug its outline. A soft white halo (tinted
  // separately) keeps the ink ring readable on dark screens too.
  {
    const double m = 20, gap = 9;  // margin, and room between button and ring
    auto rect = [=](cairo_t* p) { roundedRect(p, 12 + m - gap, 8 + m - gap, 456 + 2 * gap, 118 + 2 * gap, 44 + gap); };
    auto round = [=](cairo_t* p) {
      cairo_new_sub_path(p);
      cairo_arc(p, 80 + m, 76 + m, 68 + gap, 0, 2 * M_PI);
    };
    struct Shape {
      const char* name;
      int w, h;
      PathFn path;
    };
    for (const Shape& s : {Shape{"focus_ring", 520, 180, rect}, Shape{"focus_ring_round", 200, 200, round}}) {
      {
        Canvas c(s.w, s.h);
        s.path(c.cr);
        cairo_set_line_width(c.cr, 10);
        white(c.cr);
        cairo_stroke(c.cr);
        c.save(dir + "/" + s.name + ".webp");
      }
      {
        Canvas c(s.w, s.h);
        s.path(c.cr);
        cairo_set_line_width(c.cr, 20);
        white(c.cr);
        cairo_stroke(c.cr);
        blurSurface(c.surf, 2);
        c.save(dir + "/" + s.name + "_halo.webp");
      }
    }
  }
  {
    Canvas c(8, 8);
    cairo_set_source_rgba(c.cr, 1, 1, 1, 1);
    cairo_paint(c.cr);
    c.save(dir + "/white.webp");
  }
  makeIcons(dir, font);
  makeLogo(dir, font);
}

}  // namespace art
