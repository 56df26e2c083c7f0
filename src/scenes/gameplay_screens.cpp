// The gameplay scene's screens: loading cover, objective intro, count-down, in-run panel
// with the lane buttons, pause, developer panel and the end-screen shells.
#include "scenes/gameplay_screens.h"

#include "ads/ads_manager.h"
#include "menus/disable_me.h"
#include "menus/reward_index.h"
#include "menus/time_counter.h"
#include "platform/core/engine.h"
#include "platform/kits/racing.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "presentation/animation_manager.h"
#include "run/level_manager.h"
#include "scenes/gameplay_controls.h"
#include "scenes/gameplay_layout.h"
#include "scenes/scene_widgets.h"
#include "vehicle/show_gameplay_buttons.h"

#include <string>

namespace lr {

using namespace scene;

namespace {

// Turns a LevelManager method into a press action: op is a pointer to a member that takes nothing
// and returns nothing, and the press runs it on level. A button that needs more than one such
// call, such as SkipButton, goes to makeButton with its own lambda instead.
UiButton& makePlainButton(const std::string& name, Object& parent, const Place& place, const std::string& label,
                          Rgba colour, void (LevelManager::*op)(), LevelManager& level) {
    // The lambda holds level as a raw pointer. That rests on level being a component of the
    // scene's root, under which these screens are built, so the buttons sit in the tree level
    // belongs to.
    LevelManager* lm = &level;
    return makeButton(name, parent, place, label, colour, [lm, op] { (lm->*op)(); }, &level);
}

// Builds the count-down as one animator state whose named events change a single text, then bring
// in the gameplay buttons and hide the panel. The panel starts hidden, and nothing here starts the
// state: this function only lays out the timeline, binds the handlers and leaves the panel in
// level.CountDownPanel.
void makeCountDown(Object& screen, LevelManager& level) {
    Object& panel = makePanel("CountDownPanel", screen, Place::fill(), false);
    level.CountDownPanel = &panel;
    UiText& number = makeText("CountDownText", panel, Place::centre({0, 200}, {800, 500}), "3", 400,
                              colours::kGold);
    // The handlers are stored in the animator and run long after this function returns, so they
    // keep weak handles and do nothing if the text or the panel has gone by then.
    Weak<UiText> text = &number;
    Weak<Object> self = &panel;
    auto& anim = panel.addComponent<Animator>();
    // The marks below are evenly spaced for the digits: 3, 2 and 1 hold for 0.28 each (0, 0.28,
    // 0.56, 0.84), and GO! keeps the remaining 0.16 up to 1.0. Moving one mark changes how long
    // both of its neighbours stay on screen.
    anim.addState("CountDown", 3.2f);
    anim.addEvent("CountDown", 0.0f, "ShowThree");
    anim.addEvent("CountDown", 0.28f, "ShowTwo");
    anim.addEvent("CountDown", 0.56f, "ShowOne");
    anim.addEvent("CountDown", 0.84f, "PlayGoSound");
    anim.addEvent("CountDown", 0.84f, "ShowGo");
    // Two events share the last mark. The one that brings the buttons is added ahead of the one
    // that switches off this panel, which also carries the animator; keep that order when adding
    // more events here.
    anim.addEvent("CountDown", 1.0f, "DoShowGameplayButtons");
    anim.addEvent("CountDown", 1.0f, "HideCountDown");
    // Makes a handler that writes one fixed string. It stores the bare pointer s and not a copy of
    // the characters, so pass only string literals or other text that lives as long as the
    // animator.
    auto show = [text](const char* s) {
        return [text, s] {
            if (UiText* t = text.get()) t->text = s;
        };
    };
    // A handler is tied to its event by name alone, so each name here must match the spelling used
    // in addEvent above; the compiler can't catch a mismatch.
    anim.setHandler("ShowThree", show("3"), &level);
    anim.setHandler("ShowTwo", show("2"), &level);
    anim.setHandler("ShowOne", show("1"), &level);
    anim.setHandler("ShowGo", show("GO!"), &level);
    anim.setHandler("HideCountDown", [self] {
        if (Object* p = self.get()) p->setActive(false);
    }, &level);
    // The instance is looked up when the event fires, not while the scene is being built, so
    // ShowGameplayButtons may be created after this panel. Without one, the sound is skipped and
    // the count-down carries on.
    anim.setHandler("PlayGoSound", [] {
        if (ShowGameplayButtons* s = ShowGameplayButtons::instance) s->PlayGoSound();
    }, &level);
    // With no instance at this moment the buttons are not asked to show, yet HideCountDown still
    // closes the panel, since it is a separate event.
    anim.setHandler("DoShowGameplayButtons", [] {
        if (ShowGameplayButtons* s = ShowGameplayButtons::instance) s->DoShowGameplayButtons();
    }, &level);
}

// Builds the objective card shown before the run. Unlike the count-down and pause panels it is
// created visible, so it is already in place beneath the loading cover when the scene starts.
void makeIntro(Object& screen, LevelManager& level) {
    Object& panel = makePanel("LevelStartMissionsPanel", screen, Place::fill());
    level.LevelStartMissionsPanel = &panel;
    UiImage& bg = makeImage("LevelStartMissionsPanelBGPanel", panel, Place::centre({0, 250}, {900, 520}),
                            colours::kCard);
    // The mode is read from the preferences once, here, and 1 means endless. buildGameplayScene
    // reads the same key for its own flag, so the two agree as long as nothing writes the key
    // during the build. The texts are fixed from then on.
    const bool endless = Prefs::getInt(LevelManager::_CURRENTMODE) == 1;
    makeText("MissionTitle", bg.gameObject(), Place::centre({0, 150}, {820, 140}), endless ? "ENDLESS RUN" : "MISSION",
             90, colours::kAmber);
    makeText("MissionText", bg.gameObject(), Place::centre({0, -40}, {820, 200}),
             endless ? "Drive as far as you can" : "Reach the goal before the fuel runs out", 52, colours::kWhite)
        .bestFit = true;
    decorateCard(bg, 8.f, Rgba{1.0f, 0.80f, 0.18f, 0.9f});
    // READY gets no press action here, hence the nullptr. Its rect is handed to the
    // AnimationManager below along with the card's rect and image.
    UiButton& go = makeButton("EnableCountDownButton", panel, Place::centre({0, -260}, {520, 170}), "READY",
                              colours::kGreen, nullptr, &level);
    // The AnimationManager sits on an object beside the panel, not inside it, so switching the
    // panel off does not switch off the component that works on it.
    Object& o = Object::create("AnimationManager", &screen);
    auto& am = o.addComponent<AnimationManager>();
    am.LevelStartMissionsPanelBGPanel = bg.getComponent<UiRect>();
    am.LevelStartMissionsPanelBGPanelImage = &bg;
    am.EnableCountDownButton = go.getComponent<UiRect>();
}

// Builds the pause menu hidden, with three buttons stacked from the title downwards. They are 190
// apart and 160 high, which leaves gaps of 30, and the last one ends at -110 - 80 = -190; a
// further button would reach into the space kept for the advert.
void makePausePanel(Object& parent, LevelManager& level) {
    Object& panel = makePanel("PausePanel", parent, Place::fill(), false);
    level.PausePanel = &panel;
    // Everything above the medium rectangle that pauses show in the bottom-right corner.
    makeImage("Shade", panel, Place::fill(), colours::kVeil);
    makeText("PauseTitle", panel, Place::centre({0, 520}, {900, 180}), "PAUSED", 130, colours::kWhite);
    makePlainButton("ResumeButton", panel, Place::centre({0, 270}, {600, 160}), "RESUME", colours::kGreen,
                    &LevelManager::Resume, level);
    makePlainButton("RestartButton", panel, Place::centre({0, 80}, {600, 160}), "RESTART", colours::kAmber,
                    &LevelManager::Restart, level);
    makePlainButton("PauseHomeButton", panel, Place::centre({0, -110}, {600, 160}), "HOME", colours::kRed,
                    &LevelManager::Home, level);
}

// A panel over another screen: the veil dims what lies beneath and a card holds the
// panel's own texts and buttons, so the texts beneath never read through them.
Object& makeModal(Object& parent, const char* name, Vec2 cardCentre, Vec2 cardSize) {
    // The veil and the card come first, so whatever a caller adds lies over them. Callers add to
    // the full-screen panel and not to the card, so their positions count from the screen's
    // centre. For the bonus offer, a card at 95 with height 870 spans -340 to 530, and its skip
    // button, at -250 and 120 high, ends at -310, inside the card.
    Object& p = makePanel(name, parent, Place::fill(), false);
    makeImage("Shade", p, Place::fill(), colours::kVeil);
    // Takes the shared card colour but forces full opacity, because a see-through card would let
    // the texts below show.
    const Rgba card{colours::kCard.r, colours::kCard.g, colours::kCard.b, 1};
    decorateCard(makeImage("Card", p, Place::centre(cardCentre, cardSize), card), 8.f,
                 Rgba{1.0f, 0.80f, 0.18f, 0.9f});
    return p;
}

// The common start of an end screen: a hidden full-screen panel with its title at a fixed 640,
// under which callers lay out the rest. Pass shade as false for a panel that must not dim what
// lies behind it, as FailedPopUp does.
Object& makeEndShell(Object& parent, const char* name, const char* title, bool shade = true) {
    Object& p = makePanel(name, parent, Place::fill(), false);
    if (shade) makeImage("Shade", p, Place::fill(), colours::kVeil);
    makeText("Title", p, Place::centre({0, 640}, {900, 180}), title, 110, colours::kWhite);
    return p;
}

// Restart and home sit at the foot of every end screen.
void makeLeaveButtons(Object& panel, LevelManager& level, float y) {
    // The pair is centred on the screen: at 230 either side and 400 wide, the buttons span -430 to
    // -30 and 30 to 430, with 60 between them. Only the height varies by caller, because each end
    // screen has a different amount above the pair.
    makePlainButton("RestartButton", panel, Place::centre({-230, y}, {400, 150}), "RESTART", colours::kAmber,
                    &LevelManager::Restart, level);
    makePlainButton("HomeButton", panel, Place::centre({230, y}, {400, 150}), "HOME", colours::kRed,
                    &LevelManager::Home, level);
}

// The bonus offer after a clear: a multiplier picker, a claim button that shows the
// coins chosen, a skip, and a 5 s countdown under the title.
void makeBonusOffer(Object& clear, LevelManager& level) {
    Object& offer = makeModal(clear, "TwoXRewardPanel", {0, 95}, {960, 870});
    level.TwoXRewardPanel = &offer;
    makeText("OfferTitle", offer, Place::centre({0, 450}, {900, 130}), "BONUS COINS", 100, colours::kAmber);
    auto& picker = offer.addComponent<RewardIndex>();
    RewardIndex* pick = &picker;
    // One row per multiplier, so the loop below builds the three buttons alike. The 280 step with
    // a width of 240 leaves 40 between them. A new choice needs its own RewardIndex method as well
    // as a row here.
    const struct {
        const char* name;
        const char* label;
        float x;
        void (RewardIndex::*choose)();
    } positions[] = {{"PickX2", "x2", -280, &RewardIndex::Index2},
                     {"PickX3", "x3", 0, &RewardIndex::Index3},
                     {"PickX4", "x4", 280, &RewardIndex::Index4}};
    // The member pointer is copied into the lambda as f. Capturing p by reference would leave the
    // button pointing into this local table after the function has returned.
    for (const auto& p : positions)
        makeButton(p.name, offer, Place::centre({p.x, 200}, {240, 150}), p.label, colours::kSky,
                   [pick, f = p.choose] { (pick->*f)(); }, &picker);
    // Until a multiplier is picked the two coin texts ask for the pick; the picker then
    // writes the coins it stands for.
    picker.RewardText2 = &makeText("RewardText2", offer, Place::centre({0, 40}, {800, 100}), "Choose your bonus", 70,
                                   colours::kWhite);
    // Claim and skip stay above the large banner, which the level end shows at the foot.
    picker.RewardText = &makeLabelledButton("ClaimButton", offer, Place::centre({0, -100}, {700, 160}),
                                            "PICK x2, x3 OR x4", colours::kGreen,
                                            [lm = &level] { lm->Get2xPanelReward(); }, &level)
                             .label;
    LevelManager* lm = &level;
    const Weak<Object> self = &offer;
    // Skipping hides the offer first and then tells level, so _skip2xPanel runs with the offer
    // already closed. The call to level is made even if the offer object no longer exists.
    makeButton("SkipButton", offer, Place::centre({0, -250}, {500, 120}), "NO THANKS", colours::kRed,
               [lm, self] {
                   if (Object* o = self.get()) o->setActive(false);
                   lm->_skip2xPanel();
               },
               &level);
    // Only the label is given to the counter; no duration is set here. The "5" is just the text
    // shown until the counter first writes to it, so change the two together.
    auto& counter = offer.addComponent<TimeCounter>();
    counter.timerText = &makeText("TimerText", offer, Place::centre({0, 322}, {140, 110}), "5", 90,
                                  colours::kWhite);

    // The message that follows the offer. It has no button, so the player can't dismiss it by
    // hand; it is given to a DisableMe on the same object with a time of 3. Its text is empty
    // until it is filled in through level.
    Object& congo = makeModal(clear, "TwoXRewardPanelCongo", {0, 100}, {960, 260});
    level.TwoXRewardPanelCongo = &congo;
    level.TwoXRewardPanelCongoText =
        &makeText("TwoXRewardPanelCongoText", congo, Place::centre({0, 100}, {900, 140}), "", 70, colours::kAmber);
    auto& closer = congo.addComponent<DisableMe>();
    closer.panel = &congo;
    closer.time = 3;
}

// Builds the clear screen with its pop-ups as children, so switching the clear screen off hides
// them as well, while each still has its own active flag and starts hidden.
void makeClearPanel(Object& parent, LevelManager& level) {
    Object& clear = makeEndShell(parent, "LevelClearPanel", "LEVEL CLEAR");
    level.LevelClearPanel = &clear;
    makeText("RewardCoinsLabel", clear, Place::centre({0, 470}, {800, 90}), "COINS", 60, colours::kWhite);
    level.RewardCoinsText =
        &makeText("RewardCoinsText", clear, Place::centre({0, 360}, {800, 130}), "0", 110, colours::kAmber);
    // level keeps the button's object, not the button component, so that it can show or hide the
    // whole button. The column below is tight: this button ends at 110 and NEXT starts at 100,
    // NEXT ends at -60 and the leave buttons start at -65, they end at -215 and RATE US starts at
    // -220. Making one taller means moving the rest.
    level.DoubleGoldButton = &makePlainButton("DoubleGoldButton", clear, Place::centre({0, 190}, {600, 160}),
                                              "2X COINS", colours::kGreen, &LevelManager::Get2xReward, level)
                                  .gameObject();
    level.nextButton = &makePlainButton("nextButton", clear, Place::centre({0, 20}, {600, 160}), "NEXT",
                                        colours::kSky, &LevelManager::NextLevel, level)
                            .gameObject();
    // Everything stays above the large banner, which takes the foot of the screen here.
    makeLeaveButtons(clear, level, -140);
    makePlainButton("RateButton", clear, Place::centre({0, -270}, {400, 100}), "RATE US", colours::kPanel,
                    &LevelManager::btn_RateUsLink, level);

    Object& rewarded = makeModal(clear, "RewardedPanel", {0, -10}, {960, 440});
    level.RewardedPanel = &rewarded;
    level.TotalRewardGot =
        &makeText("TotalRewardGot", rewarded, Place::centre({0, 100}, {900, 140}), "", 70, colours::kAmber);
    // The handler is stored by the button, which outlives this call, so it takes a weak handle and
    // a press does nothing once the panel is gone. The other close buttons here follow the same
    // pattern.
    const Weak<Object> shown = &rewarded;
    makeButton("RewardedOkButton", rewarded, Place::centre({0, -120}, {400, 150}), "OK", colours::kGreen,
               [shown] {
                   if (Object* o = shown.get()) o->setActive(false);
               },
               &level);

    makeBonusOffer(clear, level);

    // Added after the reward panels, as the last child of the clear screen. It has neither a veil
    // nor a button, so closing it is left to whoever uses level.CongratulationsPopUp.
    Object& popup = makePanel("CongratulationsPopUp", clear, Place::fill(), false);
    level.CongratulationsPopUp = &popup;
    decorateCard(makeImage("Backdrop", popup, Place::centre({0, 0}, {900, 400}), colours::kCard), 8.f,
                 Rgba{1.0f, 0.80f, 0.18f, 0.9f});
    makeText("CongratulationsText", popup, Place::centre({0, 0}, {840, 200}), "CONGRATULATIONS!", 84,
             colours::kGold)
        .bestFit = true;
}

// The title is fixed while the reason line starts empty and is reached through
// level.failureReason. The skip button's object is kept in level too, so it can be hidden on its
// own without disturbing RESTART and HOME, which have fixed places.
void makeFailPanel(Object& parent, LevelManager& level) {
    Object& fail = makeEndShell(parent, "LevelFailPanel", "OUT OF FUEL");
    level.LevelFailPanel = &fail;
    level.failureReason =
        &makeText("failureReason", fail, Place::centre({0, 250}, {950, 200}), "", 56, colours::kWhite);
    level.skipLevelButton = &makePlainButton("skipLevelButton", fail, Place::centre({0, 0}, {600, 160}),
                                             "SKIP LEVEL", colours::kGreen, &LevelManager::LevelSkip, level)
                                 .gameObject();
    makeLeaveButtons(fail, level, -200);
}

// The gameplay scene's remove-ads offer, handed to the ad facade that opens it; each
// video that opens counts one towards the ten that remove the ads.
void makeRemoveAdPanels(Object& parent, LevelManager& level) {
    Object& offer = makeModal(parent, "RemoveAdPanel", {0, 30}, {960, 740});
    makeText("RemoveAdTitle", offer, Place::centre({0, 300}, {900, 140}), "REMOVE ADS", 100, colours::kAmber);
    makeText("RemoveAdHint", offer, Place::centre({0, 170}, {900, 100}), "Watch 10 videos", 60, colours::kWhite);
    // Only the progress text is stored in level; the offer panel itself goes to the ad facade
    // below. The "0/10" is a starting text and repeats the ten named in the hint, so keep both in
    // step.
    level.rewardPopTextRemoveAd =
        &makeText("RewardPopTextRemoveAd", offer, Place::centre({0, 40}, {400, 90}), "0/10", 60, colours::kAmber);
    // Both buttons stay above the large banner, which the level end shows at the foot.
    makePlainButton("WatchVideoButton", offer, Place::centre({0, -100}, {600, 160}), "WATCH VIDEO", colours::kGreen,
                    &LevelManager::WatchVideo_RemoveAd, level);
    const Weak<Object> self = &offer;
    makeButton("RemoveAdCloseButton", offer, Place::centre({0, -250}, {400, 120}), "CLOSE", colours::kRed,
               [self] {
                   if (Object* o = self.get()) o->setActive(false);
               },
               &level);
    // The facade must already exist when the scene is built. If it does not, the panel is still
    // made and stays hidden, and nothing here hands it over later.
    if (AdsManager* ads = AdsManager::Instance) ads->removeAdPanel_GamePlay = &offer;

    Object& done = makeModal(parent, "congratulationPanelRemoveAd", {0, 260}, {960, 860});
    makeText("Title", done, Place::centre({0, 640}, {900, 180}), "ADS REMOVED!", 110, colours::kWhite);
    level.congratulationPanelRemoveAd = &done;
    const Weak<Object> doneSelf = &done;
    makeButton("RemoveAdDoneButton", done, Place::centre({0, -120}, {400, 150}), "OK", colours::kGreen,
               [doneSelf] {
                   if (Object* o = doneSelf.get()) o->setActive(false);
               },
               &level);
}

// Builds the end screens as siblings under one parent. The overlays come after the screens they
// cover: the first-clear panel and the remove-ads panels follow the clear, fail and ended screens,
// so keep that order when adding a screen.
void makeEndShells(Object& parent, LevelManager& level) {
    makeClearPanel(parent, level);
    makeFailPanel(parent, level);

    Object& ended = makeEndShell(parent, "LevelEndedPanel", "GAME OVER");
    level.LevelEndedPanel = &ended;
    // A small table: a caption on the left of each figure, so every number says what it is.
    auto row = [&ended](const char* name, const char* caption, float y, const char* text, Rgba colour) -> UiText& {
        // The caption is 430 wide and centred at -215, so its right edge falls on the middle of
        // the screen; the figure, centred at 235, starts at 20. Aligning them right and left makes
        // each pair meet across that gap of 20, however long the texts are.
        UiText& c = makeText(std::string(name) + "Caption", ended, Place::centre({-215, y}, {430, 90}), caption, 48,
                             Rgba{0.80f, 0.84f, 0.92f, 1});
        c.align = TextAlign::Right;
        UiText& v = makeText(name, ended, Place::centre({235, y}, {430, 100}), text, 66, colour);
        v.align = TextAlign::Left;
        v.bestFit = true;
        return v;
    };
    // The score, distance and coins texts are lists in level, so these labels are appended and any
    // already registered stay in place. TotalCoins, like the best and current scores, is a single
    // pointer and is assigned.
    level.scoreText.emplace_back(&row("ScoreText", "SCORE", 300, "0", colours::kGold));
    level.distanceText.emplace_back(&row("DistanceText", "DISTANCE", 190, "0.00KM", colours::kWhite));
    level.coinsText.emplace_back(&row("CoinsText", "COINS", 80, "0", colours::kGold));
    level.EndlessScoreTextBest = &makeText("EndlessScoreTextBest", ended, Place::centre({0, 510}, {900, 90}),
                                           "Best Score: 0", 60, colours::kWhite);
    level.EndlessScoreTextCurrent = &makeText("EndlessScoreTextCurrent", ended,
                                              Place::centre({0, 430}, {900, 90}), "Current Score: 0", 60,
                                              colours::kWhite);
    level.TotalCoins = &row("TotalCoins", "TOTAL COINS", -30, "0", colours::kGold);
    makeLeaveButtons(ended, level, -230);

    // Shares its title with LevelEndedPanel but has no veil and no buttons, so on its own it gives
    // the player no way to leave.
    Object& popup = makeEndShell(parent, "FailedPopUp", "GAME OVER", false);
    level.FailedPopUp = &popup;

    // The first clear's panel lies over the whole clear screen: without a way on of its
    // own the player could never reach NEXT, RESTART or HOME under it.
    Object& welcome = makeModal(parent, "FirstTimeTutorialCampaign", {0, 320}, {960, 860});
    makeText("Title", welcome, Place::centre({0, 640}, {900, 180}), "WELL DONE", 110, colours::kWhite);
    makeText("Note", welcome, Place::centre({0, 330}, {900, 200}), "Your first level\nis cleared!", 64,
             colours::kAmber);
    level.FirstTimeTutorialCampaign = &welcome;
    // CONTINUE only hides this panel. The clear screen beneath stays as it was, and its NEXT,
    // RESTART and HOME come within reach again.
    const Weak<Object> welcomeSelf = &welcome;
    makeButton("ContinueButton", welcome, Place::centre({0, 0}, {600, 160}), "CONTINUE", colours::kGreen,
               [welcomeSelf] {
                   if (Object* o = welcomeSelf.get()) o->setActive(false);
               },
               &level);
    makeRemoveAdPanels(parent, level);
}

// Builds the in-run screen at order 1, below the Canvas screen at 2, so the intro, count-down,
// pause and end panels cover it. It returns the panel and the controls because later builders add
// their own parts to them.
GameplayScreens makeGameplayPanel(Object& root, LevelManager& level, bool endless) {
    Object& panel = makeScreen("GameplayPanel", 1, &root);
    level.GameplayPanel = &panel;

    // One bar along the top edge behind every row of the HUD (the dashboard's figures and
    // the pickups' row are added under it by their builders); its own row is the title.
    Object& bar = makePanel("TopBar", panel, run_layout::row(run_layout::kTitleTop, run_layout::kBarHeight));
    makeImage("Backdrop", bar, Place::fill(), Rgba{0.08f, 0.09f, 0.12f, 0.85f});
    Object& title = makePanel("TitleRow", bar, run_layout::row(run_layout::kTitleTop, run_layout::kTitleHeight));
    makeText("ModeTitle", title, Place::at({0, 0.5f}, {180, 0}, {300, 90}), endless ? "Endless" : "Level", 64,
             colours::kWhite);
    UiText& number = makeText("LevelNo", title, Place::at({0, 0.5f}, {400, 0}, {140, 90}), "", 64, colours::kAmber);
    // In an endless run the level number is hidden but still created, so level.levelNo points to a
    // real text in both modes and code that writes to it needs no special case.
    if (endless) number.gameObject().setActive(false);
    level.levelNo = &number;
    level.timeTook = &makeText("TimeTook", title, Place::centre({90, 0}, {180, 90}), "0 s", 56, colours::kWhite);
    makeText("CarsLabel", title, Place::at({1, 0.5f}, {-300, 0}, {140, 70}), "CARS", 40, colours::kWhite);
    level.destoryedCarsText =
        &makeText("DestroyedCars", title, Place::at({1, 0.5f}, {-195, 0}, {90, 90}), "0", 56, colours::kAmber);

    // level gets two objects whose names differ only in case: PauseButton is this holder and
    // pauseButton is the button inside it. Switching off the holder hides both, while switching
    // off the inner one leaves the holder active.
    Object& pauseHolder = makePanel("PauseButton", title, Place::at({1, 0.5f}, {-70, 0}, {100, 100}));
    level.PauseButton = &pauseHolder;
    UiButton& pause = makePlainButton("pauseButton", pauseHolder, Place::centre({0, 0}, {100, 100}), "II",
                                      colours::kRed, &LevelManager::Pause, level);
    level.pauseButton = &pause.gameObject();

    // The hidden button: a see-through patch over the mode's title.
    UiButton& debug = makePlainButton("DebugButton", title, Place::at({0, 0.5f}, {180, 0}, {300, 100}), "",
                                      Rgba{1, 1, 1, 0}, &LevelManager::DebugMode, level);
    (void)debug;

    UiImage& ramp = makeImage("RampsWarningSign", panel, run_layout::notice(true), colours::kAmber);
    makeText("Label", ramp.gameObject(), Place::fill(), "RAMP AHEAD", 56, colours::kInk);
    // The sign is made visible and then switched off here, with its label already in place as a
    // child, so showing level.RampsWarningSign brings up both at once.
    ramp.gameObject().setActive(false);
    level.RampsWarningSign = &ramp.gameObject();

    // The left and right buttons are dereferenced at once, so buildGameplayControls must return
    // both. The sound entry is not touched here; buildGameplayScene checks it and moves its object
    // under SoundAndMusic.
    const GameplayControls controls = buildGameplayControls(panel);
    level.RightButton = &controls.rightButton->gameObject();
    level.LeftButton = &controls.leftButton->gameObject();
    return {&panel, controls};
}

}  // namespace

// Builds the screens and fills in level's pointers to them. buildGameplayScene calls it once
// level, car, camera and traffic exist and before the run's other parts, because those parts need
// the panel and controls returned here.
GameplayScreens buildGameplayScreens(Object& root, LevelManager& level, bool endless) {
    // Screens, bottom to top.
    level.racingGameCanvas = &RacingKit::createScreenRoot(&root, "racingGameCanvas").gameObject();
    const GameplayScreens made = makeGameplayPanel(root, level, endless);

    Object& canvas = makeScreen("Canvas", 2, &root);
    level.Canvas = &canvas;
    makeIntro(canvas, level);
    makeCountDown(canvas, level);
    makePausePanel(canvas, level);
    makeEndShells(canvas, level);

    // Order 5 puts the cover above the HUD at 1 and the Canvas at 2. It is created visible, so it
    // hides the scene from the start until something switches level.LoadingPanel off.
    Object& cover = makeScreen("LoadingCover", 5, &root);
    Object& loading = makePanel("LoadingPanel", cover, Place::fill());
    level.LoadingPanel = &loading;
    makeImage("Backdrop", loading, Place::fill(), colours::kNight);
    makeText("LoadingText", loading, Place::centre({0, 80}, {900, 140}), "Loading...", 90, colours::kWhite);
    decorateCard(makeImage("LoadingBarBack", loading, Place::centre({0, -80}, {812, 62}), colours::kInk), 4.f,
                 Rgba{1, 1, 1, 0.35f});
    // The bar shares its centre with the plate behind it and is 12 smaller each way (800 by 50
    // against 812 by 62), which leaves an even rim of 6. Resize the two together.
    level.LoadingBar = &makeImage("LoadingBar", loading, Place::centre({0, -80}, {800, 50}), colours::kAmber);

    // Order 6 is the highest used here, so the developer text can be read even over the loading
    // cover. The panel inside starts hidden and its text empty, and level holds both.
    Object& devRoot = makeScreen("DeveloperScreen", 6, &root);
    Object& dev = makePanel("DebugModePanel", devRoot, Place{{0, 0.25f}, {1, 0.9f}, {0, 0}, {-40, 0}}, false);
    makeImage("Backdrop", dev, Place::fill(), colours::kVeil);
    UiText& devText = makeText("DebugModeText", dev, Place{{0, 0}, {1, 1}, {0, 0}, {-40, -40}}, "", 26,
                               Rgba{0.6f, 1, 0.6f, 1});
    devText.align = TextAlign::Left;
    level.DebugModeText = &devText;
    level.DebugModePanel = &dev;
    return made;
}

}  // namespace lr
