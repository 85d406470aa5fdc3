#include "scenes/menu_layout.h"

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "screens/landscape.h"
#include "screens/options_layout.h"

namespace twofold {

namespace {

GameObject* child(GameObject& under, const std::string& path) {
  Transform* t = under.transform().find(path);
  return t ? &t->gameObject() : nullptr;
}

// Before the zoom: a card of two columns, wide and low, so the zoom can make it large.
constexpr float kCardWide = 1800.0f, kCardHigh = 920.0f, kColumnX = 420.0f;

// The how-to's lines in two columns, pairs kept together: the first half at the left.
void howToCard(OptionsLayout& layout, GameObject& card) {
  std::vector<GameObject*> lines;
  for (int i = 1;; ++i) {
    GameObject* line = child(card, "HowToLine" + std::to_string(i));
    if (!line) break;
    lines.push_back(line);
  }
  const size_t half = (lines.size() + 1) / 2;
  if (lines.empty()) return;
  // Each column starts where the authored first line stands, the block centred between the
  // title and the button.
  const float top = lines[0]->transform().localPosition().y;
  const float lift = 20.0f - (top + lines[half - 1]->transform().localPosition().y) * 0.5f;
  for (size_t i = 0; i < lines.size(); ++i) {
    const glm::vec3 p = lines[i]->transform().localPosition();
    const float y = i < half ? p.y : p.y + top - lines[half]->transform().localPosition().y;
    layout.inLandscape(*lines[i], {i < half ? -kColumnX : kColumnX, y + lift});
  }
}

void skinsCard(OptionsLayout& layout, GameObject& card) {
  GameObject* parent = child(card, "ButtonsSkinsParent");
  if (!parent) return;
  const float pitch = 168.0f;
  layout.inLandscape(*parent, {0.0f, 12.0f}, {2.0f * kColumnX + 760.0f, 2.0f * pitch + 150.0f});
  for (int n = 1;; ++n) {
    GameObject* b = child(*parent, std::to_string(n));
    if (!b) break;
    const bool left = n <= 3;
    const float row = left ? static_cast<float>(n - 2) : static_cast<float>(n - 4) - 0.5f;
    layout.inLandscape(*b, {left ? -kColumnX : kColumnX, -row * pitch});
  }
}

void scoresCard(OptionsLayout& layout, GameObject& card) {
  for (int i = 0;; ++i) {
    GameObject* line = child(card, "HighscoreLine" + std::to_string(i + 1));
    if (!line) break;
    layout.inLandscape(*line, {i < 5 ? -kColumnX : kColumnX, 180.0f - 82.0f * static_cast<float>(i % 5)});
  }
}

}  // namespace

void layMenuForLandscape(GameObject& canvas) {
  auto& layout = canvas.addComponent<OptionsLayout>();
  auto add = [&](std::vector<Ref<GameObject>>& column, const char* name) {
    if (GameObject* go = child(canvas, name)) column.emplace_back(go);
  };
  for (const char* name : {"Logo", "BoardSizeCaption", "BoardSizeTray", "SmallBtn", "MediumBtn", "BigBtn"})
    add(layout.leftColumn, name);
  for (const char* name :
       {"PlayClassicBtn", "PlayBonusBtn", "NewGameBtn", "HighscoresBtn", "HowToBtn", "OptionsBtn", "QuitBtn"})
    add(layout.rightColumn, name);
  // The logo hangs from the top in portrait; here it heads the left column. The sizes close up a
  // little so the column is narrow enough to be drawn large.
  if (GameObject* logo = child(canvas, "Logo")) layout.inLandscape(*logo, {0.0f, 630.0f});
  if (GameObject* tray = child(canvas, "BoardSizeTray")) layout.inLandscape(*tray, {0.0f, 270.0f}, {980.0f, 200.0f});
  const char* sizes[] = {"SmallBtn", "MediumBtn", "BigBtn"};
  const int sides[] = {4, 6, 8};
  for (int i = 0; i < 3; ++i) {
    GameObject* b = child(canvas, sizes[i]);
    if (!b) continue;
    layout.inLandscape(*b, {320.0f * static_cast<float>(i - 1), 270.0f});
    const std::string mark =
        "WaitingGame" + std::to_string(sides[i]) + "/WaitingGame" + std::to_string(sides[i]) + "Text";
    if (GameObject* text = child(*b, mark)) layout.inLandscape(*text, {0.0f, 2.0f}, {230.0f, 58.0f}, 42.0f);
  }
  struct Card {
    const char* path;
    void (*arrange)(OptionsLayout&, GameObject&);
  };
  const Card cards[] = {{"HowToCanvas/HowToCanvasCard", howToCard},
                        {"SkinsChooserCanvas/SkinsChooserCanvasCard", skinsCard},
                        {"HighscoreCanvas/HighscoreCanvasCard", scoresCard}};
  for (const Card& c : cards) {
    GameObject* card = child(canvas, c.path);
    if (!card) continue;
    layout.cards.emplace_back(card);
    layout.inLandscape(*card, {0.0f, 0.0f}, {kCardWide, kCardHigh});
    c.arrange(layout, *card);
  }
  layout.bottomRoom = kBannerRoom;
  // Larger would push the round buttons' captions, which hang below the column, into the banner.
  layout.maxZoom = 1.7f;
}

void layGameCardsForLandscape(GameObject& canvas) {
  auto& layout = canvas.addComponent<OptionsLayout>();
  layout.margin = 60.0f;
  layout.bottomRoom = kBannerRoom;
  layout.cardsClearBanner = true;
  struct Spot {
    const char* name;
    glm::vec2 at;
  };
  // The in-game menu: two rows of two, the sound switches beside Back.
  if (GameObject* card = child(canvas, "MenuPanel/MenuPanelCard")) {
    layout.cards.emplace_back(card);
    layout.inLandscape(*card, {0.0f, 0.0f}, {1400.0f, 680.0f});
    for (const Spot& s : {Spot{"RestartButton", {-330.0f, 70.0f}}, Spot{"MainMenuButton", {-330.0f, -120.0f}},
                          Spot{"MenuBackButton", {330.0f, 70.0f}}, Spot{"SoundSwitches", {330.0f, -120.0f}}})
      if (GameObject* go = child(*card, s.name)) layout.inLandscape(*go, s.at);
  }
  // The game-over card: the score and the board's size at the left, the three ways on at the
  // right; it stands a little lower, as the new-best ribbon hangs over its top edge.
  if (GameObject* card = child(canvas, "GameOverPanel/GameOverPanelCard")) {
    layout.cards.emplace_back(card);
    layout.inLandscape(*card, {0.0f, -50.0f}, {1500.0f, 780.0f});
    for (const Spot& s : {Spot{"ScoreTextInGameEnd", {-370.0f, 40.0f}}, Spot{"GameOverBoardSize", {-370.0f, -60.0f}},
                          Spot{"RewardButton", {350.0f, 110.0f}}, Spot{"PanelRestartButton", {350.0f, -80.0f}},
                          Spot{"PanelMainMenuButton", {350.0f, -270.0f}}})
      if (GameObject* go = child(*card, s.name)) layout.inLandscape(*go, s.at);
  }
}

}  // namespace twofold
