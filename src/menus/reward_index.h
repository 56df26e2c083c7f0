#pragma once
// The multiplier picker of the level-end bonus panel: three positions choose 2, 3 or 4,
// and the bonus they stand for is the choice x 200 coins (paid by the run's level end).
#include "platform/core/object.h"
#include "platform/ui/ui.h"

#include <string_view>

namespace lr {

class RewardIndex final : public Component {
public:
    static RewardIndex* instance;

    /// The chosen multiplier; 0 until a position is chosen, which pays 0.
    int RewardValue = 0;
    Weak<UiText> RewardText;
    Weak<UiText> RewardText2;

    void Index2();
    void Index3();
    void Index4();
    /// Rewrites both texts, asks for a video, then sets the reward type to 17: the
    /// grant reads the type when the video opens, after this returns.
    void updateReward();
    /// The bonus panel's skip: the facade's remove-ad wait and its bonus panel hidden.
    void skipReward2xPanel();

    void awake() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "RewardIndex"; }

private:
    void choose(int value);
    void writeTexts();
};

}  // namespace lr
