#pragma once
// Hides a panel a fixed time after this component is enabled (scaled seconds; the
// timer runs on while the panel is hidden some other way).
#include "platform/core/object.h"

#include <string_view>

namespace lr {

class DisableMe final : public Component {
public:
    static DisableMe* instance;

    Weak<Object> panel;
    /// Seconds of scaled time from each enable to the hiding; a scene value.
    float time = 2;

    void killMe();

    void awake() override;
    void onEnable() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "DisableMe"; }
};

}  // namespace lr
