/*
 * Turns a chosen step of 2, 3 or 4 into a coin amount shown in two texts, and starts or skips the
 * bonus video through AdsManager. The chosen value stays in RewardValue, from which the texts are
 * rebuilt on each choice and again before the video is requested.
 */
#include "menus/reward_index.h"

#include "ads/ads_manager.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"

#include <cstdint>
#include <string>

namespace lr {

RewardIndex* RewardIndex::instance = nullptr;

namespace {
constexpr std::int64_t kCoinsPerStep = 200;
}

void RewardIndex::awake() { publishInstance(instance, this); }
void RewardIndex::onDestroy() { unpublishInstance(instance, this); }

void RewardIndex::Index2() { choose(2); }
void RewardIndex::Index3() { choose(3); }
void RewardIndex::Index4() { choose(4); }

void RewardIndex::choose(int value) {
    RewardValue = value;
    writeTexts();
}

void RewardIndex::writeTexts() {
    // Widened to 64 bits before multiplying, so a large RewardValue from the scene cannot
    // overflow. A value of 3 shows 600.
    const std::string coins = std::to_string(static_cast<std::int64_t>(RewardValue) * kCoinsPerStep);
    if (UiText* t = RewardText.get()) t->text = "GET REWARD    " + coins;
    if (UiText* t = RewardText2.get()) t->text = "COINS " + coins;
}

void RewardIndex::updateReward() {
    writeTexts();
    if (AdsManager* a = AdsManager::Instance)
        a->ShowRewardedAd();
    else
        Log::write("AdsManager is absent; no bonus video shown");
    // rewardType is static, so it is set even when no manager exists and no video was requested.
    AdsManager::rewardType = 17;
}

// The routine is started on the manager, not on this component. Without a manager nothing happens
// beyond the log line, since the panel is reached through it as well.
void RewardIndex::skipReward2xPanel() {
    AdsManager* a = AdsManager::Instance;
    if (!a) {
        Log::write("AdsManager is absent; the bonus panel's skip does nothing");
        return;
    }
    a->startRoutine(a->_removeAd());
    if (Object* p = a->Reward2xPanel.get())
        p->setActive(false);
    else
        Log::write("Reward2xPanel is Null");
}

LR_REFLECT(RewardIndex, &RewardIndex::instance,
           field("RewardValue", &RewardIndex::RewardValue),
           field("RewardText", &RewardIndex::RewardText),
           field("RewardText2", &RewardIndex::RewardText2),
           op("Index2", &RewardIndex::Index2),
           op("Index3", &RewardIndex::Index3),
           op("Index4", &RewardIndex::Index4),
           op("updateReward", &RewardIndex::updateReward),
           op("skipReward2xPanel", &RewardIndex::skipReward2xPanel));

}  // namespace lr
