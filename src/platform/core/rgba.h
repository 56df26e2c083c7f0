#pragma once
// The colour every layer passes around: tweens animate it, widgets and the scene's
// visuals carry it, the draw list hands it to a backend. Linear channels in 0..1.

namespace lr {

struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
};

}  // namespace lr
