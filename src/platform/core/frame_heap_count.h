#pragma once
// Heap allocations of a game's warm frames: the frames from a given time on that load no
// scene (a scene's load and its objects' first frame build what the scene needs; every
// frame after them should ask nothing of the heap). Counts only in a program that counts
// its allocations (platform/core/heap_count.h).
#include <cstdint>
#include <string>

namespace lr {

class Engine;

class FrameHeapCount {
public:
    /// Counts the frames of engine that start at warmAfter seconds of real time or later.
    FrameHeapCount(Engine& engine, double warmAfter);

    /// Runs one frame of realDt seconds (Engine::tick), counted when it is warm.
    void tick(double realDt);

    /// Warm frames so far, the heap allocations made in them and how many of them allocated.
    long frames() const { return frames_; }
    long allocations() const { return allocations_; }
    long allocatingFrames() const { return allocatingFrames_; }
    /// Real time at the start of the first warm frame that allocated, and its count; -1 / 0: none.
    double firstAllocatingAt() const { return firstAt_; }
    long firstAllocations() const { return firstAllocations_; }

    /// One line for the end of a run, e.g. "heap allocations in warm frames: 0 (179983 frames
    /// after 60 s that load no scene)".
    std::string summary() const;

private:
    Engine& engine_;
    double warmAfter_;
    std::uint64_t loadsSeen_ = 0;
    long frames_ = 0, allocations_ = 0, allocatingFrames_ = 0;
    double firstAt_ = -1;
    long firstAllocations_ = 0;
};

}  // namespace lr
