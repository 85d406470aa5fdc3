// The still layer in a real window's renderer (it needs render targets and custom blending, which
// the software renderer has not): a backdrop drifting under a still board paints the same picture
// as drawing every item, and a change on top is drawn at once. Without a display it is skipped.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/sdl/sdl_renderer.h"

namespace twofold {
namespace {

constexpr int kWidth = 270, kHeight = 480;

class StillLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") || SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display to open a window on";
    ASSERT_EQ(TTF_Init(), 0);
    window = SDL_CreateWindow("still layer", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!sdl) GTEST_SKIP() << "no accelerated renderer: " << SDL_GetError();
  }
  void TearDown() override {
    if (sdl) SDL_DestroyRenderer(sdl);
    if (window) SDL_DestroyWindow(window);
    if (window) TTF_Quit();
    SDL_Quit();
  }

  // One texture per picture, as the game's resources hand them out.
  static TextureRef picture(const std::string& name, int w, int h) {
    static std::map<std::string, TextureRef> loaded;
    TextureRef& t = loaded[name];
    if (!t) t = std::make_shared<Texture>(Texture{std::string(TWOFOLD_RESOURCES) + "/" + name, w, h});
    return t;
  }
  static DrawItem quad(TextureRef t, float x, float y, float w, float h, glm::vec4 color = glm::vec4(1.0f)) {
    DrawItem q;
    q.texture = std::move(t);
    q.corners[0] = {x, y};
    q.corners[1] = {x + w, y};
    q.corners[2] = {x + w, y + h};
    q.corners[3] = {x, y + h};
    q.color = color;
    return q;
  }
  // A backdrop `step` pixels along its drift, under a board, a half-clear veil and a label.
  static DrawList frame(float step, const std::string& label = "Grid board") {
    DrawList list;
    list.clearColor = {0.95f, 0.90f, 0.83f, 1.0f};
    list.items.push_back(quad(picture("Backgrounds/bg_0.webp", 540, 960), -20.0f + step, -30.0f + step * 0.3f,
                              kWidth * 1.12f, kHeight * 1.12f));
    list.items.push_back(quad(picture("Boards/Skin_0/board_4.webp", 512, 512), 15.0f, 120.0f, 240.0f, 240.0f));
    list.items.push_back(quad(nullptr, 40.0f, 20.0f, 190.0f, 60.0f, {0.2f, 0.3f, 0.4f, 0.5f}));
    DrawItem text;
    text.kind = DrawItem::Kind::Text;
    text.text = label;
    text.fontSize = 30.0f;
    text.corners[0] = {10.0f, 400.0f};
    text.corners[1] = {260.0f, 400.0f};
    text.corners[2] = {260.0f, 450.0f};
    text.corners[3] = {10.0f, 450.0f};
    text.color = {0.1f, 0.1f, 0.2f, 1.0f};
    list.items.push_back(text);
    return list;
  }
  std::vector<Uint32> pixels() {
    std::vector<Uint32> p(static_cast<size_t>(kWidth * kHeight));
    EXPECT_EQ(SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, p.data(), kWidth * 4), 0);
    return p;
  }
  // The largest difference of any channel of any pixel.
  static int difference(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
      for (int shift : {0, 8, 16})
        worst = std::max(worst,
                         std::abs(static_cast<int>((a[i] >> shift) & 255) - static_cast<int>((b[i] >> shift) & 255)));
    return worst;
  }
  // What drawing `list` item by item paints, on a renderer that has seen nothing before.
  std::vector<Uint32> direct(const DrawList& list) {
    SdlRenderer fresh(sdl, std::string(TWOFOLD_RESOURCES) + "/Fonts/Manrope-ExtraBold.ttf");
    fresh.draw(list, kHeight);
    EXPECT_EQ(fresh.itemsFromLayer(), 0u);
    return pixels();
  }

  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
};

TEST_F(StillLayerTest, ADriftUnderAStillBoardPaintsWhatDrawingEveryItemPaints) {
  SdlRenderer painter(sdl, std::string(TWOFOLD_RESOURCES) + "/Fonts/Manrope-ExtraBold.ttf");
  for (int f = 0; f < 4; ++f) painter.draw(frame(static_cast<float>(f)), kHeight);
  ASSERT_EQ(painter.itemsFromLayer(), 3u) << "the board, the veil and the label should come from the layer";
  EXPECT_EQ(painter.layersComposed(), 1);
  std::vector<Uint32> layered = pixels();
  // Only the premultiplied colour's rounding may differ.
  EXPECT_LE(difference(layered, direct(frame(3.0f))), 2);

  // A new label on top: drawn at once, then held in a layer of its own.
  painter.draw(frame(4.0f, "Score 4"), kHeight);
  EXPECT_LE(difference(pixels(), direct(frame(4.0f, "Score 4"))), 2);
  painter.draw(frame(5.0f, "Score 4"), kHeight);
  painter.draw(frame(6.0f, "Score 4"), kHeight);
  EXPECT_EQ(painter.itemsFromLayer(), 3u);
  EXPECT_EQ(painter.layersComposed(), 2);
  EXPECT_LE(difference(pixels(), direct(frame(6.0f, "Score 4"))), 2);
}

}  // namespace
}  // namespace twofold
