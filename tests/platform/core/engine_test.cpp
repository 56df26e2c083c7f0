/*
 * Smoke test: a fresh engine completes one tick and counts one frame.
 */
#include "platform/core/engine.h"

#include <gtest/gtest.h>

namespace lr {
namespace {

TEST(EngineSmoke, TicksAFrame) {
    Engine e;
    e.tick(1.0 / 60);
    EXPECT_EQ(e.frameCount(), 1u);
}

}  // namespace
}  // namespace lr
