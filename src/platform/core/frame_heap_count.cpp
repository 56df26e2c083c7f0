#include "platform/core/frame_heap_count.h"

#include "platform/core/engine.h"
#include "platform/core/heap_count.h"

#include <fmt/format.h>

namespace lr {
namespace {

// Every scene load unloads the scene before it, so the count of unloads is the count of loads.
class SceneLoadTally : public EngineSystem {
public:
    void sceneUnloaded() override { ++loads; }
    std::uint64_t loads = 0;
};

}  // namespace

FrameHeapCount::FrameHeapCount(Engine& engine, double warmAfter) : engine_(engine), warmAfter_(warmAfter) {
    loadsSeen_ = engine_.system<SceneLoadTally>().loads;
}

void FrameHeapCount::tick(double realDt) {
    const auto& tally = engine_.system<SceneLoadTally>();
    // The frame after a load starts the new scene's objects: part of the load.
    const bool afterLoad = tally.loads != loadsSeen_;
    const bool warmTime = engine_.unscaledTime() >= warmAfter_;
    const double at = engine_.unscaledTime();
    loadsSeen_ = tally.loads;
    const long before = heapAllocations();
    engine_.tick(realDt);
    const long made = heapAllocations() - before;
    if (!warmTime || afterLoad || tally.loads != loadsSeen_) return;
    ++frames_;
    allocations_ += made;
    if (made == 0) return;
    if (allocatingFrames_++ == 0) {
        firstAt_ = at;
        firstAllocations_ = made;
    }
}

std::string FrameHeapCount::summary() const {
    if (!heapCounted()) return "heap allocations in warm frames: not counted in this build";
    std::string s = fmt::format("heap allocations in warm frames: {} ({} frames after {:g} s that load no scene", allocations_,
                                frames_, warmAfter_);
    if (allocatingFrames_ > 0)
        s += fmt::format("; {} of them allocated, the first at {:.2f} s with {}", allocatingFrames_, firstAt_,
                         firstAllocations_);
    return s + ")";
}

}  // namespace lr
