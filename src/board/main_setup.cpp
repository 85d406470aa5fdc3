/*
 * Builds the main board when its component wakes: scores and labels first, then tile style,
 * pictures, cells, camera and the first number. The stored GameSize decides the side, and the
 * cells made here fill the `tiles` and `plates` grids that the moves later swap in step. Missing
 * pictures are tolerated, but a missing template, label or camera throws and ends the setup.
 */
#include <stdexcept>
#include <string>

#include "board/grid_size_handler.h"
#include "board/main.h"
#include "board/plate.h"
#include "persistence/access_prefs.h"
#include "persistence/pref_keys.h"
#include "persistence/save_manager.h"
#include "platform/engine.h"
#include "platform/render/renderers.h"
#include "platform/ui/widgets.h"

namespace twofold {

Ref<Main> Main::_instance;

Main* Main::instance(Engine& engine) { return findInstance(engine, _instance); }

// Any value but 1 or 2 gives the 4 by 4 board, so an unexpected stored size still yields a
// playable one.
int Main::tileCountFor(int gameSize) {
  switch (gameSize) {
    case 1: return 6;
    case 2: return 8;
    default: return 4;
  }
}

// Read from the store at each call, unlike `boardSide()`, which measures the built grid; the
// stored size must hold still while `Generate` runs.
int Main::tileCount() const { return tileCountFor(SaveManager::Load(engine(), SaveManager::SaveParameters::GameSize)); }

float Main::numberSize() const {
  int n = tileCount();
  return static_cast<float>(n * n - 1);
}

void Main::awake() {
  CheckScores();
  LoadGame();
}

// Once a board is built, a further call does nothing, so a game in progress is not replaced.
void Main::LoadGame() {
  if (_isInited) return;
  LoadCurrentSkinPack(SaveManager::Load(engine(), SaveManager::SaveParameters::CurrentSkin));
}

// `SetTileSize` has to precede `Generate`, which reads the gap and the background-tile template it
// chooses. The index is ignored.
void Main::LoadCurrentSkinPack(int /*index*/) {
  SkinsCount = engine().prefs().getInt(PrefKey::ActualSkinsSize, 0);
  SetTileSize();
  SetBackground();
  SetTileGridBackground();
  gamePlayed = true;
  Generate();
}

// An index outside 0 to 2 keeps the gap and template already set; a template list too short for
// the index throws from `at`.
void Main::SetTileSize() {
  int index = engine().prefs().getInt(PrefKey::GridSizeIndex, 0);
  Main* main = getComponent<Main>();
  GridSizeHandler* sizes = getComponent<GridSizeHandler>();
  if (!main || !sizes) throw std::runtime_error("Main: GameManager needs a Main and a GridSizeHandler");
  switch (index) {
    case 0:
      main->outLinePercent = 0.377f;
      main->bgTilePrefab = sizes->TileBacground.at(0);
      break;
    case 1:
    case 2:
      main->outLinePercent = 0.31f;
      main->bgTilePrefab = sizes->TileBacground.at(index);
      break;
    default: break;
  }
}

void Main::SetBackground() {
  try {
    if (!gameBackground) throw std::runtime_error("no background object");
    auto* renderer = gameBackground->getComponent<SpriteRenderer>();
    if (!renderer) throw std::runtime_error("no sprite renderer");
    // With no candidate pictures, `at` throws whatever the draw was, and the catch keeps the
    // current backdrop.
    int r = engine().random().range(0, static_cast<int>(sceneBacks.size()));
    renderer->sprite = sceneBacks.at(r);
  } catch (...) {
    // The board is playable without its backdrop.
  }
}

void Main::SetTileGridBackground() {
  try {
    int s = SaveManager::Load(engine(), SaveManager::SaveParameters::GameSize);
    if (s < 0) throw std::out_of_range("board picture index");
    const SpriteRef& picture = backs.at(static_cast<size_t>(s));
    if (!picture || !tileGridBackground) throw std::runtime_error("no board picture");
    auto* mesh = tileGridBackground->getComponent<MeshRenderer>();
    if (!mesh || !mesh->sharedMaterial) throw std::runtime_error("no material");
    // Changes the material object itself, so any other renderer holding the same one shows this
    // picture too.
    mesh->sharedMaterial->mainTexture = picture->texture;
  } catch (...) {
    // Keeps the picture the scene set.
  }
}

void Main::Generate() {
  const int n = tileCount();
  engine().log().info("Generate " + std::to_string(n));
  World& w = world();
  GameObject& self = gameObject();

  // Removes a child left by an earlier build before making the new one, so the name finds only the
  // current holder.
  auto replaceChild = [&](const char* name) -> GameObject& {
    if (Transform* old = self.transform().find(name)) w.destroyImmediate(old->gameObject());
    return w.createObject(name, &self);
  };
  GameObject& holder = replaceChild("TileHolder");
  GameObject& backgroundTiles = replaceChild("BackgroundTiles");
  tiles.clear();
  plates.clear();

  const glm::quat flat = axisAngle(90.0f, glm::vec3(1.0f, 0.0f, 0.0f));
  const glm::vec3 cellScale(tileSize * (1.0f - outLinePercent));
  if (!bgTilePrefab) throw std::runtime_error("Main: no background-tile template");
  if (!tilePrefab) throw std::runtime_error("Main: no cell template");

  for (int x = 0; x < n; ++x)
    for (int y = 0; y < n; ++y) {
      GameObject& bg = w.instantiate(*bgTilePrefab, CoordToPosition(x, y), flat);
      glm::vec3 p = bg.transform().position();
      // Layers by height: cells at 0, their background tiles at -0.1, the optional board
      // background at -0.2.
      bg.transform().setPosition({p.x, -0.1f, p.z});
      bg.transform().setLocalScale(cellScale);
      bg.transform().setParent(&backgroundTiles.transform(), true);
      bg.setName("BgTile[" + std::to_string(x) + "][" + std::to_string(y) + "]");
    }

  for (int x = 0; x < n; ++x) {
    tiles.emplace_back();
    tiles.back().reserve(n);
    plates.emplace_back();
    plates.back().reserve(n);
    for (int y = 0; y < n; ++y) {
      glm::vec3 p = CoordToPosition(x, y);
      GameObject& cell = w.instantiate(*tilePrefab, p, flat);
      cell.transform().setLocalScale(cellScale);
      cell.transform().setParent(&holder.transform(), true);
      Plate* plate = cell.getComponent<Plate>();
      if (!plate) throw std::runtime_error("Main: the cell template carries no Plate");
      // `endAnim` puts each cell at its `goalPos` when a move begins, so it must start as the
      // cell's own place.
      plate->goalPos = p;
      // Appended in the same x, y order to both grids, so `tiles[x][y]` and `plates[x][y]` name
      // the same cell.
      tiles[x].emplace_back(&cell);
      plates[x].emplace_back(plate);
    }
  }

  if (showBackgroundTiles) {
    if (!bgPrefab) throw std::runtime_error("Main: no board background template");
    GameObject& board = w.instantiate(*bgPrefab, glm::vec3(0.0f), flat);
    board.setName("Background");
    glm::vec3 p = board.transform().position();
    board.transform().setPosition({p.x, -0.2f, p.z});
    board.transform().setParent(&backgroundTiles.transform(), true);
    board.transform().setLocalScale(glm::vec3(tileSize * static_cast<float>(n) * backgroundBuffer));
  }

  // Set only after every cell exists; a throw further up leaves it false, and the dump and
  // `BoardResume` then treat the board as absent.
  _isInited = true;
  focusCamera();
  reducedMotion_ = AccessPrefs::reducedMotion(engine());  // the first number fades in too
  startRoutine(SpawnNewPlate());
}

// Centres the grid on the origin, with board y running along world z. For n = 4 and tile size 1, h
// is -2 and the offset 0.5, so columns lie at -1.5, -0.5, 0.5 and 1.5.
glm::vec3 Main::CoordToPosition(int x, int y) const {
  const int n = tileCount();
  const float t = tileSize;
  const int h = (-n) / 2;
  const float offset = n % 2 == 0 ? t * 0.5f : 0.0f;
  return {t * h + offset + t * x, 0.0f, t * h + offset + t * y};
}

void Main::focusCamera() {
  GameObject* cam = world().find("Main Camera");
  if (!cam) throw std::runtime_error("Main: no Main Camera");
  Camera* camera = cam->getComponent<Camera>();
  if (!camera) throw std::runtime_error("Main: Main Camera carries no camera");
  // Grows with the side: 4 cells give 5, 8 cells give 9.
  camera->orthographicSize = static_cast<float>(tileCount() + 1);
}

void Main::PlayClick() {
  // A scene without click sounds still finishes its moves.
  if (clicks.empty()) return;
  // Drawn from the engine's shared random source, so a board with click sounds uses up one draw
  // per turn, even when nothing moved.
  int r = engine().random().range(0, static_cast<int>(clicks.size()));
  if (AudioSource* source = clicks[r].get()) source->play();
}

// Bounds-checked: a position off the board, negative included, throws; null means the cell object
// is gone.
GameObject* Main::tileAt(int x, int y) const { return tiles.at(x).at(y).get(); }

Plate* Main::plateAt(int x, int y) const { return plates.at(x).at(y).get(); }

// `CheckScores` sets both labels at the start of `awake`, so a missing one throws before any cell
// is built.
void Main::setLabel(const Ref<GameObject>& label, const std::string& text) {
  if (!label) throw std::runtime_error("Main: a label object is missing");
  Text* t = label->getComponent<Text>();
  if (!t) throw std::runtime_error("Main: '" + label->name() + "' carries no text");
  t->text = text;
}

// The keys and swipes that move the board are the Game scene's input rules.
void Main::update() { refreshScoresIfChanged(); }

}  // namespace twofold
