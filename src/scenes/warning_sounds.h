#pragma once
// The run's warning sounds, beside the effect table (which the Parts fix at nine): a
// police siren, a train's horn and a helicopter's rotor, synthesised in code like the
// rest (scenes/detail/synth.h) and made once per process.
#include "platform/audio/audio.h"

namespace lr {

struct WarningClips {
    ClipRef siren, horn, rotor;
};
const WarningClips& warningClips();

}  // namespace lr
