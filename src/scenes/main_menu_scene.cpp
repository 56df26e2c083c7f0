#include "ads/ads_manager.h"
#include "ads/utm_manager.h"
#include "ads/version_code.h"
#include "menus/first_time_manager.h"
#include "menus/main_manager.h"
#include "menus/share_network.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "presentation/left_right_scale.h"
#include "run/detail/level_table.h"
#include "scenes/game_sounds.h"
#include "scenes/menu_daily_rewards.h"
#include "scenes/menu_garage.h"
#include "scenes/menu_shop.h"
#include "scenes/menu_wheel.h"
#include "scenes/scene_reward_grants.h"
#include "scenes/scene_widgets.h"
#include "shell/sound_manager.h"

#include <string>

namespace lr {

using namespace scene;

namespace {

// The level strip is laid out in the level buttons' own units and drawn kLevelButtonScale
// times larger, so the watch-video label's font size of 13 (in those units) reads at
// 12 CSS px or more on a phone 390 px wide: 13 x 2.6 = 33.8 reference units, of which
// 1080 span the 390 px.
constexpr float kLevelButtonScale = 2.6f;
constexpr float kLevelButtonSize = 108.f;
constexpr float kLevelButtonGap = 14.f;
// Rows of the level strip's content, from its centre line, in the buttons' units.
constexpr float kLevelButtonRow = 30.f;
constexpr float kLevelBarRow = -35.f;
constexpr float kUnlockButtonRow = -72.f;
constexpr float kLevelStripHeight = 190.f;
constexpr const char* kPromotedPackage = "com.lanerush.citydrift";

// An image that takes no taps (decoration over or beside buttons).
Object& makeDecor(const std::string& name, Object& parent, const Place& place, Rgba colour) {
    UiImage& image = makeImage(name, parent, place, colour);
    image.raycastTarget = false;
    return image.gameObject();
}

// A padlock of quads filling its parent: a shackle over a gold body with a keyhole.
void makePadlock(Object& parent, float bar = 14.f) {
    const Rgba steel{0.85f, 0.87f, 0.92f, 1};
    // The posts stand on fractions of the parent, but their thickness is the fixed bar. In a 90 by
    // 110 parent with a bar of 14, the left post covers x 18 to 32 and the right one 58 to 72.
    // Both start at 55% of the height while the body reaches 60%, so their feet are hidden behind
    // the body, which must be made after them.
    makeDecor("ShackleLeft", parent, Place{{0.2f, 0.55f}, {0.2f, 1}, {bar / 2, 0}, {bar, 0}}, steel);
    makeDecor("ShackleRight", parent, Place{{0.8f, 0.55f}, {0.8f, 1}, {-bar / 2, 0}, {bar, 0}}, steel);
    makeDecor("ShackleTop", parent, Place{{0.2f, 1}, {0.8f, 1}, {0, -bar / 2}, {0, bar}}, steel);
    Object& body = makeDecor("Body", parent, Place{{0, 0}, {1, 0.6f}, {0, 0}, {0, 0}}, colours::kGoldDark);
    // The negative size insets the face inside the darker body: with a bar of 14 it is 9.8 smaller
    // each way, leaving a rim of 4.9 on every side.
    makeDecor("Face", body, Place{{0, 0}, {1, 1}, {0, 0}, {-bar * 0.7f, -bar * 0.7f}}, colours::kGold);
    makeDecor("Keyhole", body, Place::centre({0, 0}, {bar * 0.85f, bar * 2.f}), colours::kInk);
}

// The buttons' own analytics events; nothing while the reporter is not alive.
void report(void (VersionCode::*event)()) {
    if (VersionCode* v = VersionCode::instance) (v->*event)();
}

// The facade's remove-ads count as its labels show it.
std::string removeAdCount() { return std::to_string(Prefs::getInt("removeAd")) + " / 10"; }

// A full-screen dimmer with a card in the middle, hidden: the small pop-up panels.
Object& makePopup(const std::string& name, Object& screen, Vec2 cardSize) {
    // Callers get the full-screen panel, not the card, and place their widgets on it. Both are
    // centred, so offsets count from the card's middle and must stay within half its size: in a
    // card 520 tall the edge is at -260, and a 130 tall button at -150 ends at -215.
    Object& panel = makePanel(name, screen, Place::fill(), false);
    // The dimmer, unlike the card, goes on taking taps, so a tap beside the pop-up's buttons stops
    // here and does not press the menu behind.
    makeImage("Dim", panel, Place::fill(), Rgba{0, 0, 0, 0.6f});
    UiImage& card = makeImage("Card", panel, Place::centre({0, 0}, cardSize), colours::kCard);
    card.raycastTarget = false;
    decorateCard(card);
    return panel;
}

// The main panel's buttons that open panels built after it; the scene wires them once
// those panels exist.
struct MainPanelButtons {
    Object& panel;
    UiButton& shop;
    UiButton& spin;
    UiButton& daily;
    UiButton& crossPromotion;
};

// Adds its text to the manager's coinsText list, so a further coin box needs no field of its own.
// The caption given here is only a starting text.
UiText& makeCoinBox(const std::string& name, Object& parent, const Place& place, MainManager& menu) {
    Object& box = makeDecor(name, parent, place, Rgba{0, 0, 0, 0.35f});
    UiImage& coin = makeImage("CoinIcon", box, Place::at({0, 0.5f}, {55, 0}, {70, 70}), Rgba{0, 0, 0, 0});
    coin.raycastTarget = false;
    makeCoinIcon("Coin", coin.gameObject(), Place::centre({0, 0}, {70, 70}));
    // Stretched over the box, 100 narrower and shifted 40 right: in a box 380 wide the text runs
    // from 90 to 370, starting just where the 70 wide icon centred at 55 ends.
    UiText& text = makeText("CoinsText", box, Place{{0, 0}, {1, 1}, {40, 0}, {-100, 0}}, "0/-", 58, colours::kWhite);
    menu.coinsText.emplace_back(&text);
    return text;
}

MainPanelButtons buildMainPanel(Object& screen, Object& root, MainManager& menu) {
    Object& panel = makePanel("MainPanel", screen, Place::fill());
    // Below the small banner, which covers the top of the screen.
    makeCoinBox("CoinBox", panel, Place::at({1, 1}, {-230, -250}, {380, 110}), menu);
    makeText("Title", panel, Place::centre({0, 520}, {1000, 200}), "Lane Rush", 170, colours::kWhite);
    makeText("Subtitle", panel, Place::centre({0, 380}, {1000, 80}), "Dodge traffic, grab coins", 56,
             colours::kAmber);
    makeButton("PlayButton", panel, Place::centre({0, 200}, {560, 190}), "PLAY", colours::kGreen,
               [&menu] {
                   menu.playBtn();
                   menu._Btn_Play();
               },
               &menu);

    // The three side attractions: each panel comes from its own builder (wireMainPanel).
    UiButton& shop = makeButton("ShopButton", panel, Place::centre({-330, -20}, {300, 140}), "SHOP", colours::kAmber,
                                {}, nullptr);
    UiButton& spin = makeButton("SpinButton", panel, Place::centre({0, -20}, {300, 140}), "SPIN", colours::kAmber,
                                {}, nullptr);
    UiButton& daily = makeButton("DailyButton", panel, Place::centre({330, -20}, {300, 140}), "DAILY",
                                 colours::kAmber, {}, nullptr);

    // The offers.
    const LabelledButton noAds = makeLabelledButton("RemoveAdsButton", panel, Place::centre({-250, -200}, {460, 130}),
                                                    "NO ADS", colours::kRed, [&menu] { menu.ShowRemoveAdPanel(); },
                                                    &menu);
    // The facade's own remove-ads count rides on the button (handed over with the panel).
    if (UiRect* r = noAds.label.getComponent<UiRect>()) r->anchoredPosition.y = 18;
    UiText& badge =
        makeText("RemoveAdText1", noAds.button.gameObject(), Place::centre({0, -38}, {440, 44}), removeAdCount(), 34,
                 colours::kWhite);
    if (AdsManager* ads = AdsManager::Instance) ads->removeAdText1 = &badge;
    makeButton("FreeCoinsButton", panel, Place::centre({250, -200}, {460, 130}), "FREE COINS", colours::kGreen,
               [&menu] { menu.GiveCoinsOnAd(); }, &menu);
    Object& everything = makeImage("UnlockEverthing", panel, Place::centre({0, -390}, {940, 170}), colours::kPanel)
                             .gameObject();
    makeText("UnlockEverythingLabel", everything, Place::centre({-200, 30}, {520, 70}), "UNLOCK EVERYTHING", 44,
             colours::kWhite);
    menu.UnlockEverythingText =
        &makeText("UnlockEverythingText", everything, Place::centre({-200, -40}, {520, 60}), "0/20", 44,
                  colours::kAmber);
    makeButton("UnlockEverythingButton", everything, Place::centre({290, 0}, {300, 120}), "WATCH", colours::kGreen,
               [&menu] { menu.WatchVideo_UnlockEverything(); }, &menu);
    menu.UnlockEverthing = &everything;
    menu.UnlockEverythingBtn();

    // The bottom row of small buttons.
    const float y = -600;
    makeButton("ShareButton", panel, Place::centre({-390, y}, {230, 120}), "SHARE", colours::kNight,
               [&menu] { menu.Share(); }, &menu);
    makeButton("RateButton", panel, Place::centre({-130, y}, {230, 120}), "RATE", colours::kNight,
               [&menu] { menu.OpenRateUs(); }, &menu);
    makeButton("MoreByUsButton", panel, Place::centre({130, y}, {230, 120}), "MORE", colours::kNight,
               [&menu] { menu.OpenMoreByUs(); }, &menu);
    makeButton("ExitButton", panel, Place::centre({390, y}, {230, 120}), "QUIT", colours::kRed,
               [&menu] {
                   report(&VersionCode::Exit);
                   menu._Btn_Exit();
               },
               &menu);
    // Held to the bottom edge on a taller phone, under the centred buttons.
    makeButton("PrivacyButton", panel, Place::at({0.5f, 0.f}, {-250, 200}, {460, 100}), "PRIVACY POLICY",
               colours::kAsphalt, [&menu] { menu.OpenPrivacyPolicy(); }, &menu);
    UiButton& promotion = makeButton("CrossPromotionButton", panel, Place::at({0.5f, 0.f}, {250, 200}, {460, 100}),
                                     "MORE GAMES", colours::kAsphalt, {}, nullptr);

    auto& share = root.addComponent<ShareNetwork>();
    menu.shareNetwork = &share;
    menu.MainPanel = &panel;
    return {panel, shop, spin, daily, promotion};
}

// The side attractions and the offer open the panels their builders made.
void wireMainPanel(const MainPanelButtons& buttons, MainManager& menu, Object& shopPanel, Object& spinPanel,
                   Object& dailyPanel, Object& promotionPanel) {
    const Weak<Object> shop = &shopPanel, spin = &spinPanel, daily = &dailyPanel, promotion = &promotionPanel;
    const auto show = [](const Weak<Object>& panel) {
        if (Object* p = panel.get()) p->setActive(true);
    };
    buttons.shop.onClick.addListener(
        [&menu, shop, show] {
            report(&VersionCode::Store);
            menu.ShopManagerpanel();
            show(shop);
        },
        &menu);
    buttons.spin.onClick.addListener(
        [&menu, spin, show] {
            if (AdsManager::Instance && AdsManager::Instance->dailyspinpanel)
                menu.SpinPanel();
            else
                show(spin);
        },
        &menu);
    buttons.daily.onClick.addListener([daily, show] { show(daily); }, &menu);
    buttons.crossPromotion.onClick.addListener([promotion, show] { show(promotion); }, &menu);
}

void buildModesPanel(Object& screen, MainManager& menu) {
    Object& panel = makePanel("ModesPanel", screen, Place::fill(), false);
    makeCoinBox("ModesCoinBox", panel, Place::at({1, 1}, {-230, -250}, {380, 110}), menu);
    makeText("Heading", panel, Place::centre({0, 560}, {1000, 140}), "Choose a mode", 96, colours::kWhite);
    const LabelledButton campaignButton = makeLabelledButton(
        "CampaignButton", panel, Place::centre({0, 260}, {640, 200}), "CAMPAIGN", colours::kAsphalt, {}, nullptr);
    const LabelledButton endlessButton = makeLabelledButton(
        "EndlessButton", panel, Place::centre({0, -20}, {640, 200}), "ENDLESS", colours::kAsphalt, {}, nullptr);
    UiButton& campaign = campaignButton.button;
    UiButton& endless = endlessButton.button;
    // The chosen mode is lit; the menu itself only records the choice. The lit button
    // turns amber, where white would not read: its label follows.
    UiImage* campaignImage = campaign.tintedImage();
    UiImage* endlessImage = endless.tintedImage();
    UiText* campaignLabel = &campaignButton.label;
    UiText* endlessLabel = &endlessButton.label;
    campaign.onClick.addListener(
        [&menu, campaignImage, endlessImage, campaignLabel, endlessLabel] {
            menu.SelectMode(2);
            campaignImage->color = colours::kAmber;
            endlessImage->color = colours::kAsphalt;
            campaignLabel->color = colours::kInk;
            endlessLabel->color = colours::kWhite;
        },
        &menu);
    endless.onClick.addListener(
        [&menu, campaignImage, endlessImage, campaignLabel, endlessLabel] {
            menu.SelectMode(1);
            endlessImage->color = colours::kAmber;
            campaignImage->color = colours::kAsphalt;
            endlessLabel->color = colours::kInk;
            campaignLabel->color = colours::kWhite;
        },
        &menu);

    // The endless lock: a padlock on the button and a note under it until level 2 is cleared.
    Object& locked = makeDecor("LockedIcon", endless.gameObject(), Place::at({0, 0.5f}, {75, 0}, {90, 110}),
                               Rgba{0, 0, 0, 0});
    makePadlock(locked);
    menu.LockedIcon = &locked;
    menu.EndlessModeButton = &endless;
    menu.UnlockAfterLevelClearObj = &makeText("UnlockAfterLevelClear", panel, Place::centre({0, -165}, {900, 70}),
                                              "Clear level 2 to unlock", 46, colours::kAmber)
                                         .gameObject();
    Object& best = makePanel("BestScore", panel, Place::centre({0, -165}, {900, 70}));
    menu.BestScoreText = &makeText("BestScoreText", best, Place::fill(), "Best Score: 0", 50, colours::kWhite);
    menu.bestScoreObject = &best;

    makeButton("NextButton", panel, Place::centre({0, -420}, {480, 160}), "NEXT", colours::kGreen,
               [&menu] { menu.OnModeNext(); }, &menu);
    // Back goes to the garage; without a garage in the scene, to the main panel.
    makeButton("ModesBackButton", panel, Place::centre({0, -640}, {420, 130}), "BACK", colours::kSky,
               [&menu] {
                   menu._Btn_ModesBack();
                   if (!menu.GaragePanel) menu.ShowMainPanel(true);
               },
               &menu);
    menu.ModesPanel = &panel;
}

void buildLevelsPanel(Object& screen, Object& root, MainManager& menu) {
    Object& panel = makePanel("LevelsPanel", screen, Place::fill(), false);
    makeText("Heading", panel, Place::centre({0, 670}, {1000, 140}), "Campaign", 100, colours::kWhite);
    menu.CampaignProgressText =
        &makeText("CampaignProgress", panel, Place::centre({0, 560}, {1000, 80}), "Progress: 0%", 56, colours::kAmber);

    // A strip of level buttons across the full width, scrolled to the selected level:
    // each button over its bar, the lock on top; the watch-video button below the first
    // locked level.
    const float stripHeight = kLevelStripHeight * kLevelButtonScale;
    Object& view = makePanel("LevelScroll", panel, Place{{0, 0.5f}, {1, 0.5f}, {0, 260}, {0, stripHeight}});
    auto& scroll = view.addComponent<UiScrollView>();
    const float stride = kLevelButtonSize + kLevelButtonGap;
    const float width = stride * MainManager::kLevelCount + kLevelButtonGap;
    Object& content =
        makePanel("Content", view, Place::at({0, 0.5f}, {width * kLevelButtonScale / 2, 0}, {width, kLevelStripHeight}));
    content.transform.setLocalScale({kLevelButtonScale, kLevelButtonScale, 1});
    scroll.content = content.getComponent<UiRect>();
    menu.horizontalLevelScroll = &scroll;

    const float glowSize = kLevelButtonSize * 1.3f;
    Object& glow = makeDecor("LevelUnlockGlow", content, Place::at({0, 0.5f}, {0, kLevelButtonRow}, {glowSize, glowSize}),
                             Rgba{1, 0.85f, 0.2f, 0.45f});
    menu.levelUnlockGlow = &glow;

    const std::vector<std::string> objectives = level_table::objectiveTexts();
    for (int level = 1; level <= MainManager::kLevelCount; ++level) {
        const float x = kLevelButtonGap + stride * static_cast<float>(level - 1) + kLevelButtonSize / 2;
        const std::string n = std::to_string(level);
        const float focusSize = kLevelButtonSize * 1.23f;
        Object& focus = makeDecor("Focus" + n, content, Place::at({0, 0.5f}, {x, kLevelButtonRow}, {focusSize, focusSize}),
                                  colours::kWhite);
        focus.setActive(false);
        menu.LevelsFocus.emplace_back(&focus);

        const LabelledButton labelled = makeLabelledButton(
            "Level" + n, content, Place::at({0, 0.5f}, {x, kLevelButtonRow}, {kLevelButtonSize, kLevelButtonSize}), n,
            colours::kAsphalt, [&menu, level] { menu.SelectLevel(level); }, &menu);
        UiButton& b = labelled.button;
        // The watch-video label's two lines need all but the bevel's edges.
        if (UiRect* label = labelled.label.getComponent<UiRect>()) label->sizeDelta.x = -8;
        auto& pulse = b.gameObject().addComponent<LeftRightScale>();
        pulse.delta = 0.06f;
        pulse.Xspeed = 5;
        pulse.Yspeed = 5;
        pulse.setEnabled(false);
        menu.Levels.emplace_back(&b.gameObject());
        menu.LevelsObjectives.push_back(objectives.at(static_cast<std::size_t>(level - 1)));

        // The lock takes no taps: a locked level still answers (it selects the level before).
        Object& lock = makeDecor("Lock", b.gameObject(), Place::fill(), Rgba{0.05f, 0.05f, 0.08f, 0.9f});
        makePadlock(makeDecor("Padlock", lock, Place::centre({0, 14}, {36, 46}), Rgba{0, 0, 0, 0}), 6.f);
        makeText("LockLabel", lock, Place::at({0.5f, 0}, {0, 15}, {kLevelButtonSize, 22}), "LOCKED", 15,
                 Rgba{1, 1, 1, 0.8f});
        menu.LevelsLocks.emplace_back(&lock);

        UiImage& bar = makeImage("Bar" + n, content, Place::at({0, 0.5f}, {x, kLevelBarRow}, {kLevelButtonSize, 8}),
                                 colours::kInk);
        bar.raycastTarget = false;
        menu.LevelBlackBars.emplace_back(&bar);
    }
    UiButton& unlock = makeButton("UnlockNextLevelButton", content,
                                  Place::at({0, 0.5f}, {0, kUnlockButtonRow}, {kLevelButtonSize, 40}), "WATCH",
                                  colours::kRed, [&menu] { menu.Btn_SkipNextLevel(); }, &menu);
    menu.unlockNextLevel = &unlock.gameObject();

    Object& open = makePanel("OpenLevelPanel", panel, Place::centre({0, -240}, {900, 300}), false);
    makeImage("Backdrop", open, Place::fill(), colours::kPanel).raycastTarget = false;
    menu.levelNo = &makeText("LevelNo", open, Place::centre({0, 70}, {860, 110}), "", 80, colours::kWhite);
    menu.LevelObjectivesTexts =
        &makeText("Objective", open, Place::centre({0, -60}, {860, 90}), "", 52, colours::kAmber);
    menu.OpenLevelPanel = &open;

    UiButton& start = makeButton("StartButton", panel, Place::centre({0, -500}, {480, 160}), "START",
                                 colours::kGreen, [&menu] { menu.OpenLevel(); }, &menu);
    menu.LevelStartButton = start.tintedImage();
    makeButton("LevelsBackButton", panel, Place::centre({0, -700}, {420, 130}), "BACK", colours::kSky,
               [&menu] { menu._Btn_LevelsBack(); }, &menu);

    // The first-time hint: shown until a level has been opened.
    // Four hint pieces: the note, its backdrop, the arrow to the strip and the arrow to
    // the start button; the hand comes with the last.
    Object& hint = makePanel("FirstTimeHint", panel, Place::centre({0, -30}, {1000, 90}), false);
    Object& backdrop = makeDecor("HintBackdrop", hint, Place::fill(), Rgba{0, 0, 0, 0.35f});
    Object& note = makeText("HintText", hint, Place::fill(), "Tap a level, then START", 54, colours::kWhite).gameObject();
    Object& toStart = makeText("HintToStart", panel, Place::centre({-330, -500}, {160, 100}), ">>", 70, colours::kAmber)
                          .gameObject();
    toStart.setActive(false);
    Object& hand = makeText("HandOnLevel", panel, Place::centre({-370, 75}, {160, 80}), "TAP", 50, colours::kAmber)
                       .gameObject();
    hand.setActive(false);
    Object& hintController = Object::create("FirstTimeManager", &root);
    auto& firstTime = hintController.addComponent<FirstTimeManager>();
    firstTime.firstTimePanel = {&hint, &backdrop, &note, &toStart};
    firstTime.handonlevelPanel = &hand;

    menu.LevelsPanel = &panel;
}

// The small pop-ups: coins won, not enough coins, quit, remove ads, congratulations,
// the loading cover and the cross-promotion offer.
// Returns the cross-promotion panel, which the main panel's button opens.
Object& buildPopups(Object& screen, Object& root, MainManager& menu) {
    Object& reward = makePopup("RewardPanel", screen, {860, 520});
    makeText("RewardHeading", reward, Place::centre({0, 150}, {800, 100}), "Reward", 80, colours::kAmber);
    menu.TotalRewardGotText =
        &makeText("TotalRewardGotText", reward, Place::centre({0, 20}, {800, 90}), "", 60, colours::kWhite);
    Object* rewardPanel = &reward;
    makeButton("RewardOkButton", reward, Place::centre({0, -150}, {340, 130}), "OK", colours::kGreen,
               [rewardPanel] { rewardPanel->setActive(false); }, &menu);
    menu.RewardPanel = &reward;

    Object& poor = makePopup("NotEnoughCoins", screen, {860, 440});
    makeText("NotEnoughCoinsText", poor, Place::centre({0, 80}, {800, 100}), "Not enough coins", 66, colours::kWhite);
    makeButton("NotEnoughCoinsOkButton", poor, Place::centre({0, -110}, {340, 130}), "OK", colours::kGreen,
               [&menu] { menu.ShowNotEnoughCoinsPanel(false); }, &menu);
    menu.NotEnoughCoins = &poor;

    Object& quit = makePopup("QuitPanel", screen, {860, 480});
    makeText("QuitText", quit, Place::centre({0, 110}, {800, 100}), "Quit the game?", 70, colours::kWhite);
    makeButton("QuitYesButton", quit, Place::centre({-190, -110}, {320, 130}), "YES", colours::kRed,
               [&menu] { menu.QuitGame(); }, &menu);
    makeButton("QuitNoButton", quit, Place::centre({190, -110}, {320, 130}), "NO", colours::kGreen,
               [&menu] { menu._Btn_ExitNo(); }, &menu);
    menu.QuitPanel = &quit;

    Object& removeAds = makePopup("RemoveAdPanel", screen, {900, 620});
    makeText("RemoveAdHeading", removeAds, Place::centre({0, 200}, {860, 100}), "Remove ads", 80, colours::kAmber);
    makeText("RemoveAdNote", removeAds, Place::centre({0, 90}, {860, 80}), "Watch 10 videos", 54, colours::kWhite);
    menu.rewardPopTextRemoveAd =
        &makeText("RewardPopTextRemoveAd", removeAds, Place::centre({0, -10}, {860, 90}), "0/10", 70, colours::kWhite);
    makeText("RemoveAdTextLabel", removeAds, Place::centre({-120, -90}, {420, 60}), "In this menu:", 40,
             colours::kWhite);
    UiText& menuCount =
        makeText("RemoveAdText", removeAds, Place::centre({200, -90}, {220, 60}), removeAdCount(), 40, colours::kAmber);
    makeButton("RemoveAdWatchButton", removeAds, Place::centre({-190, -190}, {320, 130}), "WATCH", colours::kGreen,
               [&menu] { menu.WatchVideo_RemoveAd(); }, &menu);
    Object* removeAdPanel = &removeAds;
    makeButton("RemoveAdCloseButton", removeAds, Place::centre({190, -190}, {320, 130}), "CLOSE", colours::kSky,
               [removeAdPanel] { removeAdPanel->setActive(false); }, &menu);
    menu.RemoveAdPanel = &removeAds;
    // The facade opens this panel a second after the menu starts, closes it when its own
    // count reaches ten, and writes that count on both labels.
    if (AdsManager* ads = AdsManager::Instance) {
        ads->removeAdPanel_MainMenu = &removeAds;
        ads->removeAdText = &menuCount;
    }

    const auto congratulation = [&](const std::string& name, const std::string& what) -> Object& {
        Object& p = makePopup(name, screen, {860, 440});
        makeText("CongratulationText", p, Place::centre({0, 80}, {800, 100}), what, 60, colours::kAmber);
        Object* self = &p;
        makeButton(name + "OkButton", p, Place::centre({0, -110}, {340, 130}), "OK", colours::kGreen,
                   [self] { self->setActive(false); }, &menu);
        return p;
    };
    menu.congratulationPanelRemoveAd = &congratulation("CongratulationRemoveAd", "Ads removed!");
    menu.congratulationPanelUnlockEverything = &congratulation("CongratulationUnlockEverything", "Everything unlocked!");

    Object& promo = makePopup("CrossPromotionPanel", screen, {860, 520});
    makeText("PromotionText", promo, Place::centre({0, 140}, {800, 100}), "Try City Drift!", 66, colours::kWhite);
    auto& utm = root.addComponent<UTMManager>();
    // The offer is opened by its button only: the main panel is not the offer's to hide.
    utm.isShowOnce = false;
    utm.CrossPromotionPanel = &promo;
    UTMManager* u = &utm;
    makeButton("PromotionGetButton", promo, Place::centre({-190, -130}, {320, 130}), "GET", colours::kGreen,
               [u] { u->UTM(kPromotedPackage); }, &menu);
    makeButton("PromotionCloseButton", promo, Place::centre({190, -130}, {320, 130}), "CLOSE", colours::kSky,
               [u] { u->CloseUTMCrossPromotion(); }, &menu);

    Object& loading = makePanel("LoadingPanel", screen, Place::fill(), false);
    makeImage("LoadingBackdrop", loading, Place::fill(), colours::kNight);
    makeText("LoadingText", loading, Place::centre({0, 80}, {900, 100}), "Loading...", 70, colours::kWhite);
    UiImage& track = makeImage("LoadingTrack", loading, Place::centre({0, -60}, {800, 50}), colours::kAsphalt);
    UiImage& fill = makeImage("LoadingFill", track.gameObject(), Place::fill(), colours::kAmber);
    menu.LoadingBar = &fill;
    menu.LoadingPanel = &loading;
    return promo;
}

// A volume slider of positions 0..10: a track that takes the drag and a fill that
// follows the value.
UiSlider& makeVolumeSlider(const std::string& name, Object& parent, const Place& place, const Entity* guard) {
    // The slider component sits on the track, so the track must be what receives the drag. The
    // fill and the knob parts lie over it and therefore let taps through.
    UiImage& track = makeImage(name, parent, place, colours::kAsphalt);
    UiImage& fill = makeImage("Fill", track.gameObject(), Place::fill(), colours::kAmber);
    fill.raycastTarget = false;
    decorateCard(track, 4.f, Rgba{1, 1, 1, 0.35f});
    // A round-looking knob that rides the fill's edge.
    UiImage& knob = makeImage("Knob", track.gameObject(), Place::at({1, 0.5f}, {0, 0}, {56, 96}), colours::kWhite);
    knob.raycastTarget = false;
    makeImage("KnobWide", knob.gameObject(), Place::centre({0, 0}, {76, 56}), colours::kWhite).raycastTarget = false;
    makeImage("KnobDot", knob.gameObject(), Place::centre({0, 0}, {20, 20}), colours::kGoldDark).raycastTarget = false;
    auto& slider = track.gameObject().addComponent<UiSlider>();
    // Whole numbers from 0 to 10 give eleven stops. The look is driven by the normalized value, so
    // stop 7 becomes 0.7.
    slider.wholeNumbers = true;
    slider.setRange(0, 10);
    UiRect* knobRect = knob.getComponent<UiRect>();
    // Moving both anchors together places the knob at a fraction of the track's width and leaves
    // its size alone: at 0.7 on a track 660 wide it stands 462 from the left end. This replaces
    // the right-end anchor the knob was made with.
    auto follow = [knobRect](float t) { knobRect->anchorMin.x = knobRect->anchorMax.x = t; };
    // The fill and knob are set once by hand because the listener below is not attached yet and
    // would only answer later changes.
    fill.setFillAmount(slider.normalizedValue());
    follow(slider.normalizedValue());
    UiSlider* s = &slider;
    UiImage* f = &fill;
    // The value passed in is on the 0 to 10 scale, while the fill and the knob need 0 to 1, so the
    // argument is ignored and the normalized value is read from the slider.
    slider.onValueChanged.addListener([s, f, follow](float) {
        f->setFillAmount(s->normalizedValue());
        follow(s->normalizedValue());
    }, guard);
    return slider;
}

// One toggle row: the "on" button (shown while the setting is off) and the "off" button
// share a place, so the row always offers the change.
void makeToggleRow(Object& panel, const std::string& what, float y, SoundManager& sound, bool music) {
    makeText(what + "Label", panel, Place::centre({-250, y}, {400, 110}), what, 64, colours::kWhite);
    const Place place = Place::centre({220, y}, {360, 130});
    // The name gives the action and the caption the present state: "SoundOnButton" reads "Sound
    // OFF" in red, and pressing it calls SetSound(1). The other button is the reverse. The two
    // overlap exactly, so the sound manager gets both objects and has to keep just one of them
    // visible.
    UiButton& on = makeButton(what + "OnButton", panel, place, what + " OFF", colours::kRed,
                              [&sound, music] { music ? sound.SetMusic(1) : sound.SetSound(1); }, &sound);
    UiButton& off = makeButton(what + "OffButton", panel, place, what + " ON", colours::kGreen,
                               [&sound, music] { music ? sound.SetMusic(0) : sound.SetSound(0); }, &sound);
    (music ? sound.MusicOnButton : sound.SoundOnButton) = &on.gameObject();
    (music ? sound.MusicOffButton : sound.SoundOffButton) = &off.gameObject();
}

void buildSettingsPanel(Object& screen, Object& root, MainManager& menu, Object& mainPanel) {
    SoundManager& sound = makeSoundManager(&root);
    Object& panel = makePanel("SettingsPanel", screen, Place::fill(), false);
    makeImage("Backdrop", panel, Place::fill(), colours::kNight);
    makeText("Heading", panel, Place::centre({0, 640}, {1000, 140}), "Settings", 100, colours::kWhite);

    makeToggleRow(panel, "Sound", 440, sound, false);
    makeToggleRow(panel, "Music", 280, sound, true);

    makeText("SoundVolumeLabel", panel, Place::centre({0, 140}, {900, 80}), "Effects volume", 52, colours::kWhite);
    UiSlider& soundSlider = makeVolumeSlider("SoundVolumeSlider", panel, Place::centre({-100, 60}, {660, 70}), &sound);
    soundSlider.onValueChanged.addListener([&sound](float) { sound.SetSoundVolume(); }, &sound);
    sound.soundVolumeSlider = &soundSlider;
    sound.SoundPercentage =
        &makeText("SoundPercentage", panel, Place::centre({380, 60}, {200, 80}), "", 52, colours::kAmber);

    makeText("MusicVolumeLabel", panel, Place::centre({0, -50}, {900, 80}), "Music volume", 52, colours::kWhite);
    UiSlider& musicSlider = makeVolumeSlider("MusicVolumeSlider", panel, Place::centre({-100, -140}, {660, 70}), &sound);
    musicSlider.onValueChanged.addListener([&sound](float) { sound.SetMusicVolume(); }, &sound);
    sound.musicVolumeSlider = &musicSlider;
    sound.MusicPercentage =
        &makeText("MusicPercentage", panel, Place::centre({380, -140}, {200, 80}), "", 52, colours::kAmber);

    // The settings are saved as they change; closing only hides the panel.
    // Above the medium rectangle the menu shows in the bottom-right corner.
    makeButton("CloseButton", panel, Place::centre({0, -255}, {420, 140}), "BACK", colours::kSky,
               [&menu] { menu._Btn_SettingBack(); }, &menu);
    menu.SettingsPanel = &panel;
    makeButton("SettingsButton", mainPanel, Place::at({0, 1}, {200, -250}, {300, 110}), "SETTINGS", colours::kAsphalt,
               [&menu] {
                   report(&VersionCode::Setting);
                   menu._Btn_Setting();
                   menu.ShowSettingsPanel(true);
               },
               &menu);
}

}  // namespace

void buildMainMenuScene() {
    Object& root = Object::create("MainMenu");
    auto& menu = root.addComponent<MainManager>();
    fillRewardGrants(menu);
    Object& screen = makeScreen("Canvas", 0, &root);
    menu.Canvas = &screen;
    UiImage& background = makeImage("Background", screen, Place::fill(), colours::kSky);
    // A sky that deepens toward the foot in bands, and a road-grey foot, so the menu is
    // not one flat colour; the top stays the plain sky of the splash.
    constexpr int kBands = 14;
    for (int i = 0; i < kBands; ++i) {
        const float t = static_cast<float>(i + 1) / kBands;
        makeDecor("SkyBand", background.gameObject(), Place{{0, 0}, {1, 0}, {0, 60.f + 120.f * i}, {0, 120}},
                  Rgba{0.05f, 0.12f, 0.35f, 0.5f * (1.f - t)});
    }
    makeDecor("Ground", background.gameObject(), Place{{0, 0}, {1, 0}, {0, 90}, {0, 180}}, Rgba{0.05f, 0.06f, 0.10f, 0.5f});
    const MainPanelButtons main = buildMainPanel(screen, root, menu);
    buildModesPanel(screen, menu);
    buildLevelsPanel(screen, root, menu);
    // The garage before the settings and the pop-ups, which must draw over it.
    buildMenuGarage(screen, root, menu);
    Object& shop = buildMenuShop(screen, root, menu);
    Object& daily = buildMenuDailyRewards(screen, root, menu);
    Object& spin = buildMenuWheel(screen, root, menu);
    buildSettingsPanel(screen, root, menu, main.panel);
    Object& promotion = buildPopups(screen, root, menu);
    wireMainPanel(main, menu, shop, spin, daily, promotion);
}

}  // namespace lr
