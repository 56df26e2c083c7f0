// The campaign level grid of the main menu: locks, bars, labels, the watch-video
// marker on the first locked level, selection and the skip video's grant.
#include "menus/main_manager.h"

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui_tweens.h"
#include "presentation/left_right_scale.h"

#include <algorithm>
#include <cstddef>

namespace lr {

namespace {
constexpr const char* kWatchVideoLabel = "WATCH VIDEO\nTO UNLOCK";
constexpr float kNumberFontSize = 46;
constexpr float kMarkerFontSize = 13;

// A saved or requested level outside the grid is bad data: keep it on the grid.
int clampLevel(const char* what, int level) {
    // A level below 1 becomes 1 and one above 40 becomes 40, so a saved 55 is used as 40 and
    // logged; a value already on the grid passes silently.
    const int clamped = std::clamp(level, 1, MainManager::kLevelCount);
    if (clamped != level) Log::info("MainManager: {} {} is off the level grid; using {}", what, level, clamped);
    return clamped;
}

// Takes a level number, not an index: level 1 reads entry 0. A level below 1 or past the end of
// the list gives null, so callers can loop beyond a short list as long as they test the result.
template <class T>
T* at(const std::vector<Weak<T>>& list, int level) {
    const auto i = static_cast<std::size_t>(level - 1);
    return level >= 1 && i < list.size() ? list[i].get() : nullptr;
}

void show(Object* o, bool on) {
    if (o) o->setActive(on);
}

UiText* labelOf(Object* button) { return button ? button->getComponentInChildren<UiText>(true) : nullptr; }

// Only the highlighted button is enlarged and pulses.
void highlight(const std::vector<Weak<Object>>& levels, int level) {
    // A level that matches no entry leaves every button at normal scale. The pulse's startScale is
    // written together with the transform so that both hold the same size.
    for (std::size_t i = 0; i < levels.size(); ++i) {
        Object* button = levels[i].get();
        if (!button) continue;
        const bool lit = static_cast<int>(i) + 1 == level;
        const Vec3 scale = lit ? Vec3(1.2f, 1.2f, 1) : Vec3(1);
        button->transform.setLocalScale(scale);
        if (auto* pulse = button->getComponent<LeftRightScale>()) {
            pulse->startScale = scale;
            pulse->setEnabled(lit);
        }
    }
}
}  // namespace

// Gives the start button a valid level before any button is tapped. OpenLevel clamps the same
// saved value, so it accepts this selection as it stands.
void MainManager::onEnable() {
    // A fresh install has no key (a plain read gives 0): level 1, and nothing to report.
    SelectedLevel = Prefs::hasKey(UNLOCKED_LEVELS_STR) ? clampLevel("UnlockedLevels", Prefs::getInt(UNLOCKED_LEVELS_STR))
                                                      : 1;
}

// Redraws the grid from the saved value and only ever hides locks, so overlays must start out
// visible. With 5 saved and 40 overlays, locks 1 to 6 go, bars 1 to 4 turn yellow and progress
// reads 12% (500 / 40 in whole numbers). It also goes through SelectLevel, which changes
// SelectedLevel and opens OpenLevelPanel.
void MainManager::UnlockLevels() {
    const int u = Prefs::getInt(UNLOCKED_LEVELS_STR, 1);
    const int locks = static_cast<int>(LevelsLocks.size());
    // The overlay count caps the value, so a saved 60 with 40 overlays counts as 40. An empty
    // overlay list makes n 0, which is why the percentage guards its division and the selection
    // below uses at least 1.
    const int n = u >= 1 ? std::min(u, locks) : 1;

    if (n >= kLevelCount) {
        show(unlockNextLevel.get(), false);
        for (int l = 1; l <= n; ++l) show(at(LevelsLocks, l), false);
    } else {
        // The first locked level loses its lock too: it carries the watch-video label.
        for (int l = 1; l <= n + 1; ++l) show(at(LevelsLocks, l), false);
    }
    for (int l = 1; l <= n - 1; ++l)
        if (UiImage* bar = at(LevelBlackBars, l)) bar->color = YellowColor;

    if (UiText* progress = CampaignProgressText.get())
        progress->text = "Progress: " + std::to_string(locks > 0 ? n * 100 / locks : 0) + "%";

    const int shown = std::max(n, 1);
    // A nonzero "dailyon" selects the highest open level, otherwise level 1. The highlight call
    // that follows changes only scale and pulse, so SelectedLevel keeps what was chosen here.
    SelectLevel(Prefs::getInt("dailyon") != 0 ? shown : 1);
    // The highest open level ends highlighted whatever was selected.
    highlight(Levels, shown);
}

void MainManager::RefreshText() {
    const int u = Prefs::getInt(UNLOCKED_LEVELS_STR, 1);
    const auto label = [this](int level, const std::string& text, float size) {
        if (UiText* t = labelOf(at(Levels, level))) {
            t->text = text;
            t->fontSize = size;
            t->bestFit = false;
        }
    };

    if (u >= kLevelCount) {
        show(unlockNextLevel.get(), false);
        show(levelUnlockGlow.get(), false);
        UnlockLevels();
        for (int l = 1; l <= kLevelCount; ++l) label(l, std::to_string(l), kNumberFontSize);
        return;
    }
    // Below 1 is bad data: the grid shows level 1 open and the marker on level 2.
    const int open = clampLevel("UnlockedLevels", u);
    for (int l = 1; l <= open; ++l) label(l, std::to_string(l), kNumberFontSize);
    const int next = open + 1;
    label(next, kWatchVideoLabel, kMarkerFontSize);

    for (const auto& focus : LevelsFocus) show(focus.get(), false);

    Object* button = at(Levels, next);
    if (!button) return;
    // The glow and the watch-video button sit beside the level buttons in the strip, so
    // the button's column in the strip is theirs too; each keeps the row the scene gave
    // it (the glow behind the buttons, the video button below them).
    const auto* from = button->getComponent<UiRect>();
    const auto follow = [from](Object* o) {
        if (!o || !from) return;
        if (auto* to = o->getComponent<UiRect>()) {
            to->anchorMin.x = from->anchorMin.x;
            to->anchorMax.x = from->anchorMax.x;
            to->anchoredPosition.x = from->anchoredPosition.x;
        }
        o->setActive(true);
    };
    follow(levelUnlockGlow.get());
    follow(unlockNextLevel.get());

    if (Object* old = textObject.get()) old->destroy();
    Object& marker = Object::create("AD", button);
    auto& rect = marker.addComponent<UiRect>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {20, 20};
    rect.anchoredPosition = {10, 10};
    auto& text = marker.addComponent<UiText>();
    text.text = "";
    text.color = {1, 0, 0, 1};
    text.fontSize = 14;
    marker.transform.setLocalScale({1.5f, 1.5f, 1});
    textObject = &marker;
}

// The highlight and the scroll follow the tapped level x, while the texts and SelectedLevel follow
// s. With 5 levels open, tapping 6 selects 5, but tapping 10 selects 9, which OpenLevel then
// refuses.
void MainManager::SelectLevel(int index) {
    const int x = clampLevel("level", index);
    highlight(Levels, x);

    const int unlocked = clampLevel("UnlockedLevels", Prefs::getInt(UNLOCKED_LEVELS_STR, 1));
    const int s = (x != 1 && unlocked < x) ? x - 1 : x;
    SelectedLevel = s;

    if (UiScrollView* scroll = horizontalLevelScroll.get()) {
        const float buttons = Levels.empty() ? static_cast<float>(kLevelCount) : static_cast<float>(Levels.size());
        // The target is the level's share of the strip less a small margin: level 20 of 40 gives
        // 0.5 - 0.05 = 0.45.
        tween::scrollHorizontal(*this, *scroll, static_cast<float>(x) / buttons - 0.05f, 0.65f);
    }
    if (UiText* objective = LevelObjectivesTexts.get()) {
        const auto i = static_cast<std::size_t>(s - 1);
        // s is at least 1, so the index cannot wrap; a level without an objective entry clears the
        // text instead of keeping the previous one.
        objective->text = i < LevelsObjectives.size() ? LevelsObjectives[i] : std::string();
    }
    if (UiText* number = levelNo.get()) number->text = "LEVEL NO " + std::to_string(s);
    if (Object* open = OpenLevelPanel.get()) open->setActive(true);

    if (UiImage* start = LevelStartButton.get())
        if (auto* rect = start->getComponent<UiRect>())
            tween::shakeAnchorPos(*this, *rect, 0.25f, {10, 15}, 25, 90, false, true);
}

// The saved progress is read again here because SelectLevel can leave a locked level selected. The
// chosen level is stored before LoadNextScene, so it is in place when loading begins.
void MainManager::OpenLevel() {
    const int unlocked = clampLevel("UnlockedLevels", Prefs::getInt(UNLOCKED_LEVELS_STR, 1));
    if (unlocked < SelectedLevel) return;
    Prefs::setInt(CURRENTLEVEL_LEVELS_STR, SelectedLevel);
    LoadNextScene();
}

// From 7 open levels, 8 is stored, locks 1 to 9 are hidden and RefreshText moves the marker to
// level 9. The new value must be stored before RefreshText, which reads it back.
void MainManager::SkipLevel() {
    const int u = saturatingAdd(Prefs::getInt(UNLOCKED_LEVELS_STR, 1), 1);
    Prefs::setInt(UNLOCKED_LEVELS_STR, u);
    for (int l = 1; l <= std::min(saturatingAdd(u, 1), kLevelCount); ++l) show(at(LevelsLocks, l), false);
    for (const auto& focus : LevelsFocus) show(focus.get(), false);
    Prefs::setInt(CURRENTLEVEL_LEVELS_STR, u);
    // Removed here because RefreshText returns early once 40 levels are open, without touching the
    // marker; going from 39 to 40 would otherwise leave it on the last button.
    if (Object* old = textObject.get()) old->destroy();
    textObject.reset();
    RefreshText();
}

// OpenLevel still checks the saved value, so levels above it look open but do not start. The 4000
// is 40 levels times 100, which gives 100% with 40 overlays.
void MainManager::UnlockAllLevels() {
    for (const auto& lock : LevelsLocks) show(lock.get(), false);
    for (int l = 1; l <= kLevelCount; ++l)
        if (UiImage* bar = at(LevelBlackBars, l)) bar->color = YellowColor;
    const int locks = static_cast<int>(LevelsLocks.size());
    if (UiText* progress = CampaignProgressText.get())
        progress->text = "Progress: " + std::to_string(locks > 0 ? 4000 / locks : 0) + "%";
}

// UnlockLevels takes its value from the store, so the write has to come first.
void MainManager::UnlockAllLevelsShop() {
    Prefs::setInt(UNLOCKED_LEVELS_STR, static_cast<int>(LevelsLocks.size()));
    UnlockLevels();
}

void MainManager::UnlockAllLevelsEverything() {
    Prefs::setInt(UNLOCKED_LEVELS_STR, kLevelCount);
    UnlockLevels();
}

// Climbs to the topmost parent and tests that object's own name before searching from it, so the
// lookup covers the whole hierarchy this component belongs to.
void MainManager::WaitForSec() {
    Object* root = &gameObject();
    while (root->parent()) root = root->parent();
    if (Object* ad = root->name == "AD" ? root : root->find("AD"))
        ad->setActive(false);
    else
        Log::write("MainManager: no \"AD\" object to hide");
}

}  // namespace lr
