#pragma once
// The game's sounds: nine effect clips and a music loop, synthesised in code, and the
// sound manager object every scene builds, which is handed the clips.
#include "platform/audio/audio.h"
#include "platform/core/object.h"
#include "shell/sound_manager.h"

#include <vector>

namespace lr {

/// The game's own effect clips (nine, by the index SoundManager plays them by) and its
/// music loop, made once per process and shared.
const std::vector<ClipRef>& gameEffectClips();
ClipRef gameMusicLoop();
/// Starts making the music loop on a worker thread, so the first gameMusicLoop() call
/// (the main menu) finds it made; safe to call more than once, does nothing in the browser.
void prepareGameMusic();
/// For a process that never plays a sound (headless): music players get a silent clip
/// of the loop's name and length instead of the loop itself, which takes tens of
/// milliseconds of work to make. Applies to sound managers made from then on.
void useSilentGameMusic(bool on);

/// Builds a sound manager object under parent: the effects source ("SceneAudio", listed
/// in allaudioSources), the looping music player ("Music") and the game's clips. The
/// scene adds the toggle buttons, sliders and texts it has before the scene starts.
SoundManager& makeSoundManager(Object* parent);

}  // namespace lr
