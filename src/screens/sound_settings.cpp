/*
 * Keeps the two switches as 0 or 1 in the preference store and carries them over to the audio
 * buses. The store is the only state here: a setter writes and flushes first, and apply then reads
 * both switches back, so those two steps can't be swapped.
 */
#include "screens/sound_settings.h"

#include "persistence/pref_keys.h"
#include "platform/audio/audio.h"
#include "platform/engine.h"

namespace twofold::sound_settings {

namespace {
bool stored(Engine& engine, const char* key) { return engine.prefs().getInt(key, 1) != 0; }

void store(Engine& engine, const char* key, bool on) {
  engine.prefs().setInt(key, on ? 1 : 0);
  engine.prefs().flush();
}
}  // namespace

bool soundOn(Engine& engine) { return stored(engine, PrefKey::SoundOn); }
bool musicOn(Engine& engine) { return stored(engine, PrefKey::MusicOn); }

void setSoundOn(Engine& engine, bool on) {
  store(engine, PrefKey::SoundOn, on);
  apply(engine);
}

void setMusicOn(Engine& engine, bool on) {
  store(engine, PrefKey::MusicOn, on);
  apply(engine);
}

void apply(Engine& engine) {
  AudioQueue& audio = engine.audio();
  const bool music = musicOn(engine);
  audio.setMuted(AudioBus::Effects, !soundOn(engine));
  audio.setMuted(AudioBus::Music, !music);
  // Music sources are stopped as well as muted. When the switch is on, only idle, active ones are
  // started, so calling this again does not restart a track that is playing.
  for (AudioSource* source : engine.world().findObjectsOfType<AudioSource>()) {
    if (source->bus != AudioBus::Music) continue;
    if (!music)
      source->stop();
    else if (!source->isPlaying() && source->isActiveAndEnabled())
      source->play();
  }
}

}  // namespace twofold::sound_settings
