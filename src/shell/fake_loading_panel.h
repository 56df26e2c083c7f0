#pragma once
// A percentage label for a bar that something else fills, and a handler that closes
// the panel.
#include "platform/core/object.h"
#include "platform/ui/ui.h"

#include <string_view>

namespace lr {

class FakeLoadingPanel final : public Component {
public:
    Weak<UiImage> fillBar;
    Weak<UiText> percentText;

    /// Button or animation handler: deactivates the panel's own object.
    void killThis();

    void update() override;
    std::string_view typeName() const override { return "FakeLoadingPanel"; }
};

}  // namespace lr
