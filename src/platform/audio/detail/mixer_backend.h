#pragma once
// The SDL_mixer backend, private to audio/.
#include "platform/audio/audio.h"

#include <memory>
#include <string>

namespace lr::detail {

/// Opens the audio device; null (logged once per process) when there is none.
std::unique_ptr<AudioBackend> openMixerBackend();
/// Decodes a WAV file into a mono clip at AudioClip::kSampleRate.
ClipRef loadClipWithMixer(const std::string& path);

}  // namespace lr::detail
