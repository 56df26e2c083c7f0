/*
 * Builds the seven-day reward panel and wires it to the objects that run it. The entry function
 * creates the panel and a RewardPanelManager on a separate object, then fills the manager's
 * parallel button lists one day at a time. Clicks go back to the manager through lambdas, and a
 * small component watches the claim buttons to show or hide the countdown. The menu and, if
 * present, the ads manager receive the finished panel. A second object hosts the DailyRewards
 * component, which two helper components share. The panel is hidden last.
 */
#include "scenes/menu_daily_rewards.h"

#include "ads/ads_manager.h"
#include "menus/integration_timed_rewards.h"
#include "menus/main_manager.h"
#include "menus/my_claim.h"
#include "menus/reward_panel_manager.h"
#include "platform/services/daily_rewards.h"
#include "scenes/scene_reward_grants.h"
#include "scenes/scene_widgets.h"

#include <string>

namespace lr {

using namespace scene;

namespace {

constexpr int kDays = 7;
constexpr float kSlotWidth = 230.f;
constexpr float kSlotHeight = 420.f;

/// Slot centre: four days on the upper row, three below.
Vec2 slotPos(int day) {
    const bool top = day < 4;
    const int column = top ? day : day - 4;
    const int columns = top ? 4 : 3;
    // Centres each row on x = 0 with a step of 250 (230 wide plus a gap of 20). Day 0 gives (0 -
    // 1.5) * 250 = -375 and day 3 gives 375; on the lower row day 4 gives (0 - 1) * 250 = -250 and
    // day 6 gives 250.
    const float x = (static_cast<float>(column) - static_cast<float>(columns - 1) / 2.f) * (kSlotWidth + 20.f);
    return {x, top ? 260.f : -200.f};
}

// While a day can be claimed there is no next reward to wait for: the countdown's caption
// (and the countdown under it, which then reads 00:00:00) is hidden, the countdown's text
// left as the panel writes it.
class NextRewardCaption final : public Component {
public:
    Weak<RewardPanelManager> manager;
    Weak<Object> caption;

    // Polls the claim buttons instead of being told of a claim, so it follows whichever code
    // toggles them. Video buttons are not looked at: a day offering only a video leaves the
    // countdown showing.
    void lateUpdate() override {
        const RewardPanelManager* m = manager.get();
        Object* c = caption.get();
        if (!m || !c) return;
        bool claimOpen = false;
        for (const Weak<Object>& claim : m->rewardClaimButtons)
            if (const Object* b = claim.get(); b && b->activeSelf()) claimOpen = true;
        // Acts only when the caption's state disagrees with the wanted one, so setActive is not
        // called again on every update.
        if (c->activeSelf() == claimOpen) c->setActive(!claimOpen);
    }
    std::string_view typeName() const override { return "NextRewardCaption"; }
};

// Appends one entry to each of the manager's three button lists, so a list index equals the day
// only if days are built once each, in ascending order from 0. The manager's rewardAmounts must
// already hold an entry for this day.
void buildSlot(Object& panel, RewardPanelManager& manager, int day) {
    Object& slot = makePanel("Day" + std::to_string(day + 1), panel, Place::centre(slotPos(day), {kSlotWidth, kSlotHeight}));
    makeImage("Backdrop", slot, Place::fill(), colours::kPanel).raycastTarget = false;
    makeText("DayLabel", slot, Place::centre({0, 160}, {220, 70}), "DAY " + std::to_string(day + 1), 46,
             colours::kWhite);
    // An alpha of 0 makes this image an invisible holder; the coin that is seen is its child.
    UiImage& coin = makeImage("CoinIcon", slot, Place::centre({0, 60}, {90, 90}), Rgba{0, 0, 0, 0});
    coin.raycastTarget = false;
    makeCoinIcon("Coin", coin.gameObject(), Place::centre({0, 0}, {90, 90}));
    makeText("Amount", slot, Place::centre({0, -30}, {220, 70}),
             std::to_string(manager.rewardAmounts[static_cast<std::size_t>(day)]), 50, colours::kAmber);

    RewardPanelManager* m = &manager;
    // Claim button, video button and tick share the same centre, (0, -140), so at most one should
    // be active at a time. All three start hidden, leaving the manager to pick one.
    UiButton& claim = makeButton("ClaimButton", slot, Place::centre({0, -140}, {200, 100}), "CLAIM", colours::kGreen,
                                 [m, day] { m->ClaimReward(day); }, &manager);
    claim.gameObject().setActive(false);
    UiButton& video = makeButton("WatchVideoButton", slot, Place::centre({0, -140}, {200, 100}), "VIDEO",
                                 colours::kSky, [m, day] { m->WatchVideoToClaimReward(day); }, &manager);
    video.gameObject().setActive(false);
    Object& tick = makeImage("TickMark", slot, Place::centre({0, -140}, {100, 100}), colours::kGreen).gameObject();
    makeText("Tick", tick, Place::fill(), "OK", 44, colours::kWhite);
    tick.setActive(false);

    manager.rewardClaimButtons.emplace_back(&claim.gameObject());
    manager.watchVideoToClaimButtons.emplace_back(&video.gameObject());
    manager.tickMarkButtons.emplace_back(&tick);
}

// The amount text and the doubling button are handed to the manager, while the heading and "You
// got coins" stay fixed.
void buildCongratulationPanel(Object& panel, RewardPanelManager& manager) {
    Object& congo = makePanel("CongratulationPanel", panel, Place::fill(), false);
    makeImage("Backdrop", congo, Place::fill(), Rgba{0, 0, 0, 0.7f});
    makeImage("Box", congo, Place::centre({0, 0}, {860, 620}), colours::kNight).raycastTarget = false;
    makeText("Heading", congo, Place::centre({0, 190}, {800, 100}), "Congratulations!", 72, colours::kWhite);
    makeText("YouGot", congo, Place::centre({0, 100}, {800, 70}), "You got coins", 48, colours::kWhite);
    manager.congoPanelText = &makeText("congoPanelText", congo, Place::centre({0, 10}, {800, 140}), "", 110,
                                       colours::kAmber);
    RewardPanelManager* m = &manager;
    manager.Btn2X = &makeButton("Btn2X", congo, Place::centre({-200, -170}, {360, 140}), "2X VIDEO", colours::kGreen,
                                [m] { m->Reward2X(); }, &manager);
    Object* congoObject = &congo;
    // Closing touches only this pop-up, so the daily panel beneath stays open. It needs no call to
    // the manager.
    makeButton("CongoCloseButton", congo, Place::centre({200, -170}, {300, 140}), "OK", colours::kRed,
               [congoObject] { congoObject->setActive(false); }, &congo);
    manager.congratulationPanel = &congo;
}

void hostDailyRewards(Object& screen, Object& root) {
    Object& host = Object::create("DailyRewards", &root);
    auto& rewards = host.addComponent<DailyRewards>();
    fillRewardGrants(rewards);

    // The component's own two buttons, kept off screen: the driver and the reward
    // videos (types 17 and 18) reach the component directly.
    Object& buttons = makePanel("TimedRewardsPanel", screen, Place::fill(), false);
    // The two buttons are made with empty click handlers; myClaim gets them through its fields.
    auto& claim = host.addComponent<myClaim>();
    claim.dailyRewards = &rewards;
    claim.claimbtn = &makeButton("claimbtn", buttons, Place::centre({-200, 0}, {300, 130}), "CLAIM", colours::kGreen,
                                 {}, nullptr);
    claim.AdvanceDay = &makeButton("AdvanceDay", buttons, Place::centre({200, 0}, {300, 130}), "NEXT DAY",
                                   colours::kSky, {}, nullptr);

    // Points at the same DailyRewards instance as myClaim, so both work on one state.
    auto& integration = host.addComponent<IntegrationTimedRewards>();
    integration.dailyRewards = &rewards;
}

}  // namespace

Object& buildMenuDailyRewards(Object& screen, Object& root, MainManager& menu) {
    // Built hidden, with its controller beside it rather than on it: the controller's
    // start decides whether the panel opens by itself ("dailyon"), and a player who
    // turned that off must not meet it at every launch.
    Object& panel = makePanel("DailyRewardPanel", screen, Place::fill());
    makeImage("Backdrop", panel, Place::fill(), colours::kNight);
    // The heading keeps to the top edge and the timer and BACK to the bottom one, however
    // tall the phone; the days stay in the middle.
    constexpr Vec2 kTop{0.5f, 1.f}, kBottom{0.5f, 0.f};
    makeText("Heading", panel, Place::at(kTop, {0, -200}, {1000, 140}), "Daily Rewards", 100, colours::kWhite);
    makeText("Subheading", panel, Place::at(kTop, {0, -300}, {1000, 70}), "Come back every day", 48, colours::kAmber);

    // The grants are filled in before the loop because each slot copies its amount into a label as
    // it is built; a later change to rewardAmounts would not reach the labels.
    auto& manager = Object::create("DailyRewardManager", &root).addComponent<RewardPanelManager>();
    fillRewardGrants(manager);
    for (int day = 0; day < kDays; ++day) buildSlot(panel, manager, day);

    // Label and timer are children of one object, so a single setActive hides or shows both.
    Object& caption = makePanel("NextReward", panel, Place::at(kBottom, {0, 400}, {700, 180}));
    makeText("NextRewardLabel", caption, Place::centre({0, 40}, {700, 70}), "Next reward in", 48, colours::kWhite);
    manager.timerText1 = &makeText("timerText1", caption, Place::centre({0, -40}, {700, 100}), "00:00:00", 80,
                                   colours::kAmber);
    // The watcher sits on the manager's object rather than on the caption, so it does not switch
    // off its own object when it hides the caption.
    auto& follow = manager.gameObject().addComponent<NextRewardCaption>();
    follow.manager = &manager;
    follow.caption = &caption;

    MainManager* m = &menu;
    makeButton("BackButton", panel, Place::at(kBottom, {0, 220}, {420, 130}), "BACK", colours::kRed,
               [m] { m->Dailyrewards_back(); }, &menu);

    // Built after the slots and the BACK button so that it opens over them.
    buildCongratulationPanel(panel, manager);

    menu.DailyRewardPanel = &panel;
    // The ads manager learns of the panel only if its instance already exists when the menu is
    // built.
    if (AdsManager* ads = AdsManager::Instance) ads->dailyrewardspanel = &panel;

    hostDailyRewards(screen, root);
    // The panel is active while its children are made and is hidden only here, once everything is
    // wired.
    panel.setActive(false);
    return panel;
}

}  // namespace lr
