// Cost of one move of the main board, through `Main` (scan, exchanges, the slides' first steps,
// the spawn and the end of the turn) and, as the floor, the same moves on a plain int array.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

#include "board/main.h"
#include "board/plate.h"
#include "persistence/save_manager.h"
#include "platform/engine.h"
#include "scenes/scene_list.h"

namespace twofold {
namespace {

using Clock = std::chrono::steady_clock;

// Half-full boards of small numbers, the same for both sides.
std::vector<std::vector<int>> patterns(int n, int count) {
  std::mt19937 rng(1234 + n);
  std::vector<std::vector<int>> out(count, std::vector<int>(n * n));
  for (auto& p : out)
    for (int& v : p) v = rng() % 2 ? 0 : (2 << (rng() % 4));
  return out;
}

// The same scan and spawn on ints: the least any implementation of these rules can cost.
struct Floor {
  int n;
  std::vector<char> stacked;
  std::mt19937 rng{99};
  int score = 0;
  int* v = nullptr;  // the board being moved, n * n cells
  int& at(int x, int y) { return v[x * n + y]; }

  void move(int* cells, int dx, int dy) {
    v = cells;
    bool moved = false;
    std::fill(stacked.begin(), stacked.end(), 0);
    for (int line = 0; line < n; ++line)
      for (int i = 1; i < n; ++i) {
        int x = dx < 0 ? i : dx > 0 ? n - 1 - i : line;
        int y = dy < 0 ? i : dy > 0 ? n - 1 - i : line;
        if (!at(x, y)) continue;
        int tx = -1, ty = -1;
        bool merge = false;
        for (int kx = x + dx, ky = y + dy; kx >= 0 && kx < n && ky >= 0 && ky < n; kx += dx, ky += dy) {
          if (!at(kx, ky)) {
            tx = kx, ty = ky, ++score;
            continue;
          }
          if (at(kx, ky) == at(x, y) && !stacked[kx * n + ky]) tx = kx, ty = ky, ++score, merge = true;
          break;
        }
        if (tx < 0) continue;
        moved = true;
        at(tx, ty) = merge ? at(x, y) * 2 : at(x, y);
        stacked[tx * n + ty] = merge;
        at(x, y) = 0;
      }
    if (!moved) return;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int a = 0; a < 50; ++a) {
      int x = std::min(int(unit(rng) * n), n - 1), y = std::min(int(unit(rng) * n), n - 1);
      if (!at(x, y)) {
        at(x, y) = unit(rng) > 0.9f ? 4 : 2;
        break;
      }
    }
  }
};

void load(Main& m, const std::vector<int>& p, int n) {
  for (int x = 0; x < n; ++x)
    for (int y = 0; y < n; ++y) {
      Plate* plate = m.plateAt(x, y);
      if (int v = p[x * n + y])
        plate->setNumber(v);
      else
        plate->deleteNumber();
    }
}

void BM_Move(benchmark::State& state) {
  const int gameSize = static_cast<int>(state.range(0));
  Engine::Options o;
  o.resources = TWOFOLD_RESOURCES;
  o.echoLog = false;
  Engine engine(o);
  engine.scenes().add("Game", buildGameScene);
  SaveManager::Save(engine, SaveManager::SaveParameters::GameSize, gameSize);
  engine.loadSceneNow("Game");
  engine.step(1.0f / 60.0f);
  Main& m = *Main::instance(engine);
  const int n = m.boardSide();
  auto boards = patterns(n, 64);
  Floor floor{n, std::vector<char>(n * n)};

  const int dirs[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
  // One floor move lasts about as long as two clock reads, so the floor is timed over a batch
  // with one pair of reads: the same boards and directions the main side moved, in turn.
  constexpr long long kFloorBatch = 256;
  std::vector<int> batch(kFloorBatch * n * n);
  long long floorMoves = 0;
  double floorNs = 0;
  auto runFloor = [&](long long upTo) {
    while (floorMoves < upTo) {
      const long long count = std::min(kFloorBatch, upTo - floorMoves);
      for (long long k = 0; k < count; ++k) {
        const auto& board = boards[(floorMoves + k) % boards.size()];
        std::copy(board.begin(), board.end(), batch.begin() + k * n * n);
      }
      auto t0 = Clock::now();
      for (long long k = 0; k < count; ++k) {
        const int d = static_cast<int>((floorMoves + k) % 4);
        floor.move(batch.data() + k * n * n, dirs[d][0], dirs[d][1]);
      }
      auto t1 = Clock::now();
      benchmark::DoNotOptimize(batch.data());
      benchmark::ClobberMemory();
      floorNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
      floorMoves += count;
    }
  };

  double mainNs = 0;
  long long i = 0;
  for (auto _ : state) {
    const auto& board = boards[i % boards.size()];
    const int d = static_cast<int>(i % 4);
    load(m, board, n);
    auto t0 = Clock::now();
    switch (d) {
      case 0: m.StackLeft(); break;
      case 1: m.StackRight(); break;
      case 2: m.StackUp(); break;
      default: m.StackDown(); break;
    }
    auto t1 = Clock::now();
    double a = std::chrono::duration<double, std::nano>(t1 - t0).count();
    mainNs += a;
    state.SetIterationTime(a * 1e-9);
    // Slides finish and the audio queue drains as they would between moves in play.
    if (++i % 16 == 0) {
      engine.step(0.2f);
      engine.audio().take();
    }
    if (i % kFloorBatch == 0) runFloor(i);
  }
  runFloor(i);
  const double mainPerMove = mainNs / static_cast<double>(i);
  const double floorPerMove = floorMoves > 0 ? floorNs / static_cast<double>(floorMoves) : 0;
  state.counters["main_ns"] = mainPerMove;
  state.counters["floor_ns"] = floorPerMove;
  state.counters["ratio"] = floorPerMove > 0 ? mainPerMove / floorPerMove : 0;
  state.SetLabel(std::to_string(n) + "x" + std::to_string(n));
}

BENCHMARK(BM_Move)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace twofold

BENCHMARK_MAIN();
