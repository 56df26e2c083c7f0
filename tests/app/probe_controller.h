#pragma once
// A test-only controller that registers one member of every kind the reflection
// registry supports; the registry and driver tests reach it by name.
#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/render/draw_list.h"

#include <limits>
#include <string>
#include <vector>

namespace lr::test {

enum class ProbeMode { Idle = 0, Busy = 3 };

class ProbeController final : public Component {
public:
    static ProbeController* instance;
    static int Counter;
    static const int Limit;

    bool flag = false;
    int count = 0;
    float speed = 1.5f;
    double distance = 0;
    float broken = std::numeric_limits<float>::quiet_NaN();
    std::string label = "probe";
    Vec3 offset{1, 2, 3};
    Rgba tint{1, 0.5f, 0, 1};
    std::vector<int> list{1, 2};
    ProbeMode mode = ProbeMode::Idle;
    Object* target = nullptr;
    ProbeController* peer = nullptr;
    int secret = 7;
    bool routineDone = false;

    void awake() override { publishInstance(instance, this); }
    void onDestroy() override { unpublishInstance(instance, this); }

    void Bump(int n) { count += n; }
    int Twice(int n) const { return 2 * n; }
    std::string Describe(std::string prefix, float f, bool b) {
        return prefix + ":" + std::to_string(static_cast<int>(f)) + (b ? "!" : "?");
    }
    Routine FinishLater() {
        co_await waitSeconds(1.0);
        routineDone = true;
    }
    static void ResetCounter() { Counter = 0; }
};

/// Registers ProbeController in the global registry.
void reflectClass_ProbeController(ReflectRegistry& r);

}  // namespace lr::test
