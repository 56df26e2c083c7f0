#pragma once
// Starts the crash reporter on its first frame: once the reporter's dependencies are
// available, uncaught exceptions and fatal signals are reported as crashes.
#include "platform/core/engine.h"
#include "platform/services/crash_reporter.h"

#include <string_view>

namespace lr {

class FireBaseCrashlytic final : public Component {
public:
    void start() override;

    std::string_view typeName() const override { return "FireBaseCrashlytic"; }
};

}  // namespace lr
