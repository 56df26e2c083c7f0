#pragma once
// The audio backend the build links in, private to audio/: SDL_mixer on the desktop
// (platform/backends/sdl/mixer_backend.cpp), Web Audio in the browser (web/src/).
#include "platform/audio/audio.h"

#include <memory>
#include <string>

namespace lr::detail {

/// Opens the audio device; null (logged once per process) when there is none.
std::unique_ptr<AudioBackend> openMixerBackend();
/// Decodes a WAV file into a mono clip at AudioClip::kSampleRate.
ClipRef loadClipWithMixer(const std::string& path);

}  // namespace lr::detail
