#pragma once
// A fresh engine per test, with the process-wide settings reset, and helpers to
// advance it the way the front end does.
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/screen.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lr::test {

class WorldTest : public ::testing::Test {
protected:
    WorldTest() {
        Application::reset();
        Screen::reset();  // a test that set a phone's size leaves it to this one
        Log::clearCapture();
        Random::global().reseed(1234);
    }
    ~WorldTest() override {
        Log::setEnabled(true);
        Screen::reset();
    }

    /// Runs frames of dt real seconds until at least `seconds` have passed.
    void advance(double seconds, double dt = 1.0 / 60) {
        const auto frames = static_cast<int>(std::ceil(seconds / dt - 1e-9));
        for (int i = 0; i < frames; ++i) engine.tick(dt);
    }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) engine.tick(dt);
    }

    Engine engine;
};

}  // namespace lr::test
