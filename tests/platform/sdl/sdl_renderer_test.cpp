// The SDL drawing on a software renderer: one texture per picture and per text, whatever sizes
// they are drawn at, and pictures shrunk without losing their thin lines.
#include "platform/sdl/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/render/draw_list.h"
#include "platform/sdl/picture_decode.h"

namespace twofold {
namespace {

namespace fs = std::filesystem;

class SdlRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(0), 0);
    ASSERT_EQ(TTF_Init(), 0);
    target = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(sdl, nullptr);
    dir = fs::temp_directory_path() / ("twofold-sdl-renderer-" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
    fs::remove_all(dir);
    TTF_Quit();
    SDL_Quit();
  }

  // A white 256x256 square with a black frame `border` pixels wide.
  TextureRef framedSquare(int border, const std::string& name = "framed") {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xff000000);
    SDL_Rect inside{border, border, 256 - 2 * border, 256 - 2 * border};
    SDL_FillRect(s, &inside, 0xffffffff);
    fs::path file = dir / (name + ".png");
    IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
    return std::make_shared<Texture>(Texture{file.string(), 256, 256});
  }

  static DrawItem quad(TextureRef t, float x, float y, float size) {
    DrawItem q;
    q.texture = std::move(t);
    q.corners[0] = {x, y};
    q.corners[1] = {x + size, y};
    q.corners[2] = {x + size, y + size};
    q.corners[3] = {x, y + size};
    return q;
  }

  Uint8 greyAt(int x, int y) const {  // y down, as in the surface
    Uint32 p = static_cast<const Uint32*>(target->pixels)[y * target->pitch / 4 + x];
    return static_cast<Uint8>(p & 0xff);
  }

  static constexpr int kSize = 200;
  SDL_Surface* target = nullptr;
  SDL_Renderer* sdl = nullptr;
  fs::path dir;
};

TEST_F(SdlRendererTest, APictureGrowingInAndATextStayingAreMadeOnceEach) {
  SdlRenderer painter(sdl, fs::path(TWOFOLD_RESOURCES) / "Fonts" / "Manrope-ExtraBold.ttf");
  TextureRef tile = framedSquare(8);
  TextureRef neighbour = framedSquare(8, "neighbour");  // the same size, already resting in its cell
  for (int frame = 0; frame < 300; ++frame) {
    DrawList list;
    list.items.push_back(quad(neighbour, 10, 10, 40));
    // Grows in from nothing to its cell over 20 frames, then pops a little when it merges.
    float size = frame < 20 ? 40.0f * frame / 20 : frame == 100 ? 46.0f : 40.0f;
    if (size > 0) list.items.push_back(quad(tile, 60, 10, size));
    DrawItem text;
    text.kind = DrawItem::Kind::Text;
    text.text = "1024";
    text.fontSize = 24;
    text.corners[0] = {0, 150};
    text.corners[1] = {200, 150};
    text.corners[2] = {200, 190};
    text.corners[3] = {0, 190};
    list.items.push_back(text);
    painter.draw(list, kSize);
  }
  EXPECT_EQ(painter.distinctShown(), 3u);
  EXPECT_EQ(painter.texturesCreated(), 3) << "no texture per drawn size";
}

TEST_F(SdlRendererTest, AnOpaqueBackdropDecodedShrunkIsMadeOnceAtTheSizeItIsShown) {
  // The shipped backdrop is an opaque WebP that is decoded straight to a smaller size; drawn a
  // little over half its size (a window-covering backdrop with a margin), it must be made once,
  // at half, and not shrunk again and remade every frame.
  SdlRenderer painter(sdl, fs::path(TWOFOLD_RESOURCES) / "Fonts" / "Manrope-ExtraBold.ttf");
  auto backdrop = std::make_shared<Texture>(
      Texture{(fs::path(TWOFOLD_RESOURCES) / "Backgrounds" / "bg_0.webp").string(), 540, 960});
  for (int frame = 0; frame < 30; ++frame) {
    DrawList list;
    DrawItem q = quad(backdrop, -40, -150, 276);
    q.corners[2].y = q.corners[3].y = -150 + 490;
    list.items.push_back(q);
    painter.draw(list, kSize);
  }
  EXPECT_EQ(painter.texturesCreated(), 1);
}

TEST_F(SdlRendererTest, AShrunkPictureKeepsItsThinFrame) {
  // A 4-pixel frame on a 256-pixel picture is well under one pixel at 40: it must still darken
  // the edge (a plain bilinear shrink by six would step over it).
  SdlRenderer painter(sdl, fs::path(TWOFOLD_RESOURCES) / "Fonts" / "Manrope-ExtraBold.ttf");
  DrawList list;
  list.clearColor = {1, 1, 1, 1};
  list.items.push_back(quad(framedSquare(4), 20, 20, 40));
  painter.draw(list, kSize);
  SDL_RenderPresent(sdl);
  // The square spans x 20..59 and, y flipped, rows 140..179.
  EXPECT_LT(greyAt(20, 160), 220) << "left edge";
  EXPECT_LT(greyAt(59, 160), 220) << "right edge";
  EXPECT_GT(greyAt(40, 160), 245) << "the middle stays white";
}

TEST_F(SdlRendererTest, AFirstFramesPicturesAreDecodedTogetherAndEachMadeOnce) {
  // Four new pictures in one frame go through the side-by-side decoding: the PNG, the two WebP
  // files and the missing one each end as they would alone.
  SdlRenderer painter(sdl, fs::path(TWOFOLD_RESOURCES) / "Fonts" / "Manrope-ExtraBold.ttf");
  const fs::path res = TWOFOLD_RESOURCES;
  DrawList list;
  list.clearColor = {1, 0, 0, 1};
  list.items.push_back(quad(framedSquare(8), 0, 0, 100));
  list.items.push_back(
      quad(std::make_shared<Texture>(Texture{(res / "UI" / "white.webp").string(), 8, 8}), 100, 0, 100));
  list.items.push_back(
      quad(std::make_shared<Texture>(Texture{(res / "Tiles" / "tile_2.webp").string(), 256, 256}), 0, 100, 100));
  list.items.push_back(quad(std::make_shared<Texture>(Texture{(dir / "gone.webp").string(), 64, 64}), 100, 100, 100));
  for (int frame = 0; frame < 3; ++frame) painter.draw(list, kSize);
  SDL_RenderPresent(sdl);
  EXPECT_EQ(painter.texturesCreated(), 3);
  EXPECT_EQ(greyAt(50, 150), 255) << "the framed square's white middle";
  EXPECT_EQ(greyAt(150, 150), 255) << "the white WebP";
  EXPECT_EQ(greyAt(150, 50), 0) << "nothing where the missing picture would be (the red clear shows)";
}

// What the painter leaves out (a wholly clear picture) and how it decodes a first frame paints,
// to the byte, what SDL's own copy of every picture paints, on the first frame and the next.
TEST_F(SdlRendererTest, AFirstFramePaintsWhatSdlsOwnCopiesPaint) {
  const fs::path res = TWOFOLD_RESOURCES;
  auto texture = [&](const char* file, int w, int h) {
    return std::make_shared<Texture>(Texture{(res / file).string(), w, h});
  };
  struct Copy {
    TextureRef picture;
    int x, y, size;
  };
  const Copy copies[] = {
      {texture("Backgrounds/bg_0.webp", 540, 960), -12, -9, 460},         // opaque, past every edge
      {texture("Boards/Skin_0/board_8.webp", 1024, 1024), 30, 25, 390},   // with alpha, inside
      {texture("Tiles/empty.webp", 256, 256), 60, 60, 80},                // wholly clear
      {texture("Tiles/cell_back.webp", 256, 256), 300, 40, 90},           // faint, never above 86
      {texture("Boards/Skin_1/board_4.webp", 1024, 1024), 10, 200, 370},  // over the edge again
  };
  constexpr int kSide = 420;
  // A second frame shows the backdrop a little smaller.
  const int backdropSizes[] = {460, 440};
  auto paint = [&](bool ours, int frames) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    if (ours) {
      SdlRenderer painter(r, res / "Fonts" / "Manrope-ExtraBold.ttf");
      for (int frame = 0; frame < frames; ++frame) {
        DrawList list;
        list.clearColor = {0.2f, 0.1f, 0.3f, 1.0f};
        for (const Copy& c : copies) {
          const int size = &c == copies ? backdropSizes[frame] : c.size;
          list.items.push_back(quad(c.picture, static_cast<float>(c.x), static_cast<float>(kSide - c.y - size),
                                    static_cast<float>(size)));
        }
        painter.draw(list, kSide);
      }
    } else {
      // Each picture decoded as the painter decodes it, and copied by SDL at its size.
      SDL_SetRenderDrawColor(r, 51, 26, 77, 255);
      SDL_RenderClear(r);
      for (const Copy& c : copies) {
        DecodedPicture d = decodePicture({c.picture->path, {c.size, c.size}, SDL_PIXELFORMAT_ARGB8888});
        EXPECT_NE(d.pixels, nullptr) << c.picture->path;
        if (!d.pixels) continue;
        SDL_Texture* t = SDL_CreateTextureFromSurface(r, d.pixels);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(t, d.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        const int size = &c == copies ? backdropSizes[frames - 1] : c.size;
        SDL_Rect to{c.x, c.y, size, size};
        SDL_RenderCopy(r, t, nullptr, &to);
        SDL_DestroyTexture(t);
        SDL_FreeSurface(d.pixels);
      }
    }
    SDL_RenderPresent(r);
    SDL_DestroyRenderer(r);
    return surface;
  };
  for (int frames : {1, 2}) {
    SCOPED_TRACE(std::to_string(frames) + " frames");
    SDL_Surface* ours = paint(true, frames);
    SDL_Surface* sdls = paint(false, frames);
    long differing = 0;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x)
        differing += static_cast<const Uint32*>(ours->pixels)[y * ours->pitch / 4 + x] !=
                     static_cast<const Uint32*>(sdls->pixels)[y * sdls->pitch / 4 + x];
    EXPECT_EQ(differing, 0);
    SDL_FreeSurface(ours);
    SDL_FreeSurface(sdls);
  }
}

TEST_F(SdlRendererTest, APictureOverTheCapIsLeftOut) {
  fs::path file = dir / "giant.png";
  {
    // A header claiming 16384x16384 pixels: it must never reach the decoder.
    const unsigned char head[] = {0x89, 'P', 'N', 'G',  '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D',
                                  'R',  0,   0,   0x40, 0,    0,    0,    0x40, 0, 8, 6, 0,  0,   0};
    FILE* f = std::fopen(file.string().c_str(), "wb");
    std::fwrite(head, 1, sizeof head, f);
    std::fclose(f);
  }
  SdlRenderer painter(sdl, fs::path(TWOFOLD_RESOURCES) / "Fonts" / "Manrope-ExtraBold.ttf");
  DrawList list;
  list.clearColor = {1, 1, 1, 1};
  list.items.push_back(quad(std::make_shared<Texture>(Texture{file.string(), 16384, 16384}), 0, 0, 200));
  painter.draw(list, kSize);
  SDL_RenderPresent(sdl);
  EXPECT_EQ(painter.texturesCreated(), 0);
  EXPECT_EQ(greyAt(100, 100), 255) << "nothing drawn in its place";
}

}  // namespace
}  // namespace twofold
