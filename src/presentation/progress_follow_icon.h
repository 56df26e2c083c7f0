#pragma once
// Keeps an icon riding on the moving edge of a filled bar.
#include "platform/core/object.h"
#include "platform/ui/ui.h"

#include <string_view>

namespace lr {

class ProgressFollowIcon final : public Component {
public:
    static ProgressFollowIcon* instance;

    Weak<UiImage> fillAmountImage;
    Weak<UiRect> edgeRect;
    /// The bar's fill (0 .. 1) read this frame.
    float fillAmount = 0;

    void awake() override;
    void onDestroy() override;
    void update() override;
    std::string_view typeName() const override { return "ProgressFollowIcon"; }
};

}  // namespace lr
