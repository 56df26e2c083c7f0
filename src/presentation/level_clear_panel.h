#pragma once
// Marks the level-clear screen so others can reach it; no behaviour of its own.
#include "platform/core/object.h"

#include <string_view>

namespace lr {

class LevelClearPanel final : public Component {
public:
    static LevelClearPanel* instance;

    void awake() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "LevelClearPanel"; }
};

}  // namespace lr
