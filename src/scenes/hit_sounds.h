#pragma once
// The sounds of the hit feedback, beside the effect table (which they leave as it is):
// synthesised in code like the table's clips, made once per process and shared.
#include "platform/audio/audio.h"

namespace lr {

struct HitSounds {
    /// A police catch: a thump and the siren's last hi-lo.
    ClipRef busted;
    /// A train hit: a deep blow, tearing metal and debris falling.
    ClipRef wrecked;
    /// Coins lost to a crash: a falling run of coin pings scattering away.
    ClipRef coinsLost;
};

const HitSounds& hitSounds();

}  // namespace lr
