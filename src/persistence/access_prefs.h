#pragma once

namespace twofold {

class Engine;

// The player's accessibility settings: the stored choice when there is one, else what the
// system says (SystemAccess).
namespace AccessPrefs {

bool speakMoves(Engine& engine);
void setSpeakMoves(Engine& engine, bool on);

bool arrowButtons(Engine& engine);
void setArrowButtons(Engine& engine, bool on);

bool reducedMotion(Engine& engine);
void setReducedMotion(Engine& engine, bool reduced);

}  // namespace AccessPrefs

}  // namespace twofold
