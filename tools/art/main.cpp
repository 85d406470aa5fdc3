// Twofold art generator.
//
// Usage: twofold-art <resources dir> [tiles|boards|backgrounds|ui|sounds|icons]...
// With no section names every section is generated. The bundled font is read
// from <resources dir>/Fonts/Manrope-ExtraBold.ttf. Icons are not game
// resources: they go to packaging/icons beside <resources dir>.
#include "art.hpp"

#include <cstdio>
#include <exception>
#include <set>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <resources dir> [section...]\n", argv[0]);
    return 2;
  }
  const std::string res = argv[1];
  std::set<std::string> want(argv + 2, argv + argc);
  auto on = [&](const char* s) { return want.empty() || want.count(s) > 0; };
  try {
    art::Font font(res + "/Fonts/Manrope-ExtraBold.ttf");
    if (on("tiles")) art::makeTiles(res, font);
    if (on("boards")) art::makeBoards(res);
    if (on("backgrounds")) art::makeBackgrounds(res);
    if (on("ui")) art::makeUi(res, font);
    if (on("sounds")) art::makeSounds(res);
    if (on("icons")) art::makeAppIcons(res + "/../packaging/icons", font);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "twofold-art: %s\n", e.what());
    return 1;
  }
  return 0;
}
