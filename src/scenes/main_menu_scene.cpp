#include "menus/main_manager.h"
#include "platform/core/engine.h"
#include "scenes/scene_widgets.h"
#include "shell/sound_manager.h"

#include <string>

namespace lr {

using namespace scene;

namespace {

constexpr float kLevelButtonSize = 130.f;
constexpr float kLevelButtonGap = 24.f;

void buildMainPanel(Object& screen, MainManager& menu) {
    Object& panel = makePanel("MainPanel", screen, Place::fill());
    makeText("Title", panel, Place::centre({0, 560}, {1000, 240}), "Lane Rush", 170, colours::kWhite);
    makeText("Subtitle", panel, Place::centre({0, 400}, {1000, 80}), "Main menu", 56, colours::kAmber);
    makeButton("PlayButton", panel, Place::centre({0, -80}, {520, 170}), "PLAY", colours::kGreen,
               [&menu] { menu._Btn_Play(); }, &menu);
    menu.MainPanel = &panel;
}

void buildModesPanel(Object& screen, MainManager& menu) {
    Object& panel = makePanel("ModesPanel", screen, Place::fill(), false);
    makeText("Heading", panel, Place::centre({0, 560}, {1000, 140}), "Choose a mode", 96, colours::kWhite);
    UiButton& campaign = makeButton("CampaignButton", panel, Place::centre({0, 220}, {640, 200}), "CAMPAIGN",
                                    colours::kAsphalt, {}, nullptr);
    UiButton& endless = makeButton("EndlessButton", panel, Place::centre({0, -40}, {640, 200}), "ENDLESS",
                                   colours::kAsphalt, {}, nullptr);
    // The chosen mode is lit; the menu itself only records the choice.
    UiImage* campaignImage = campaign.tintedImage();
    UiImage* endlessImage = endless.tintedImage();
    campaign.onClick.addListener(
        [&menu, campaignImage, endlessImage] {
            menu.SelectMode(2);
            campaignImage->color = colours::kAmber;
            endlessImage->color = colours::kAsphalt;
        },
        &menu);
    endless.onClick.addListener(
        [&menu, campaignImage, endlessImage] {
            menu.SelectMode(1);
            endlessImage->color = colours::kAmber;
            campaignImage->color = colours::kAsphalt;
        },
        &menu);
    makeButton("NextButton", panel, Place::centre({0, -420}, {480, 160}), "NEXT", colours::kGreen,
               [&menu] { menu.OnModeNext(); }, &menu);
    menu.ModesPanel = &panel;
}

void buildLevelsPanel(Object& screen, MainManager& menu) {
    Object& panel = makePanel("LevelsPanel", screen, Place::fill(), false);
    makeText("Heading", panel, Place::centre({0, 600}, {1000, 140}), "Campaign", 100, colours::kWhite);

    // A strip of level buttons across the full width, scrolled to the selected level.
    Object& view = makePanel("LevelScroll", panel, Place{{0, 0.5f}, {1, 0.5f}, {0, 300}, {0, 200}});
    auto& scroll = view.addComponent<UiScrollView>();
    const float stride = kLevelButtonSize + kLevelButtonGap;
    const float width = stride * MainManager::kLevelCount + kLevelButtonGap;
    Object& content = makePanel("Content", view, Place::at({0, 0.5f}, {width / 2, 0}, {width, 200}));
    scroll.content = content.getComponent<UiRect>();
    menu.horizontalLevelScroll = &scroll;
    for (int level = 1; level <= MainManager::kLevelCount; ++level) {
        const float x = kLevelButtonGap + stride * static_cast<float>(level - 1) + kLevelButtonSize / 2;
        UiButton& b = makeButton("Level" + std::to_string(level), content,
                                 Place::at({0, 0.5f}, {x, 0}, {kLevelButtonSize, kLevelButtonSize}),
                                 std::to_string(level), colours::kAsphalt, [&menu, level] { menu.SelectLevel(level); },
                                 &menu);
        menu.Levels.emplace_back(&b.gameObject());
        menu.LevelsObjectives.push_back("Level " + std::to_string(level));
    }

    Object& open = makePanel("OpenLevelPanel", panel, Place::centre({0, -60}, {900, 300}), false);
    makeImage("Backdrop", open, Place::fill(), colours::kPanel).raycastTarget = false;
    menu.levelNo = &makeText("LevelNo", open, Place::centre({0, 70}, {860, 110}), "", 80, colours::kWhite);
    menu.LevelObjectivesTexts =
        &makeText("Objective", open, Place::centre({0, -60}, {860, 90}), "", 52, colours::kAmber);
    menu.OpenLevelPanel = &open;

    UiButton& start = makeButton("StartButton", panel, Place::centre({0, -420}, {480, 160}), "START",
                                 colours::kGreen, [&menu] { menu.OpenLevel(); }, &menu);
    menu.LevelStartButton = start.tintedImage();
    menu.LevelsPanel = &panel;
}

// A volume slider of positions 0..10: a track that takes the drag and a fill that
// follows the value.
UiSlider& makeVolumeSlider(const std::string& name, Object& parent, const Place& place, const Entity* guard) {
    UiImage& track = makeImage(name, parent, place, colours::kAsphalt);
    UiImage& fill = makeImage("Fill", track.gameObject(), Place::fill(), colours::kAmber);
    fill.raycastTarget = false;
    auto& slider = track.gameObject().addComponent<UiSlider>();
    slider.wholeNumbers = true;
    slider.setRange(0, 10);
    fill.setFillAmount(slider.normalizedValue());
    UiSlider* s = &slider;
    UiImage* f = &fill;
    slider.onValueChanged.addListener([s, f](float) { f->setFillAmount(s->normalizedValue()); }, guard);
    return slider;
}

// One toggle row: the "on" button (shown while the setting is off) and the "off" button
// share a place, so the row always offers the change.
void makeToggleRow(Object& panel, const std::string& what, float y, SoundManager& sound, bool music) {
    makeText(what + "Label", panel, Place::centre({-250, y}, {400, 110}), what, 64, colours::kWhite);
    const Place place = Place::centre({220, y}, {360, 130});
    UiButton& on = makeButton(what + "OnButton", panel, place, what + " OFF", colours::kRed,
                              [&sound, music] { music ? sound.SetMusic(1) : sound.SetSound(1); }, &sound);
    UiButton& off = makeButton(what + "OffButton", panel, place, what + " ON", colours::kGreen,
                               [&sound, music] { music ? sound.SetMusic(0) : sound.SetSound(0); }, &sound);
    (music ? sound.MusicOnButton : sound.SoundOnButton) = &on.gameObject();
    (music ? sound.MusicOffButton : sound.SoundOffButton) = &off.gameObject();
}

void buildSettingsPanel(Object& screen, Object& root) {
    SoundManager& sound = makeSoundManager(&root);
    Object& panel = makePanel("SettingsPanel", screen, Place::fill(), false);
    makeImage("Backdrop", panel, Place::fill(), colours::kNight);
    makeText("Heading", panel, Place::centre({0, 600}, {1000, 140}), "Settings", 100, colours::kWhite);

    makeToggleRow(panel, "Sound", 330, sound, false);
    makeToggleRow(panel, "Music", 150, sound, true);

    makeText("SoundVolumeLabel", panel, Place::centre({0, -10}, {900, 80}), "Effects volume", 52, colours::kWhite);
    UiSlider& soundSlider = makeVolumeSlider("SoundVolumeSlider", panel, Place::centre({-80, -100}, {700, 70}), &sound);
    soundSlider.onValueChanged.addListener([&sound](float) { sound.SetSoundVolume(); }, &sound);
    sound.soundVolumeSlider = &soundSlider;
    sound.SoundPercentage =
        &makeText("SoundPercentage", panel, Place::centre({380, -100}, {200, 80}), "", 52, colours::kAmber);

    makeText("MusicVolumeLabel", panel, Place::centre({0, -210}, {900, 80}), "Music volume", 52, colours::kWhite);
    UiSlider& musicSlider = makeVolumeSlider("MusicVolumeSlider", panel, Place::centre({-80, -300}, {700, 70}), &sound);
    musicSlider.onValueChanged.addListener([&sound](float) { sound.SetMusicVolume(); }, &sound);
    sound.musicVolumeSlider = &musicSlider;
    sound.MusicPercentage =
        &makeText("MusicPercentage", panel, Place::centre({380, -300}, {200, 80}), "", 52, colours::kAmber);

    // The settings are saved as they change; closing only hides the panel.
    Object* p = &panel;
    makeButton("CloseButton", panel, Place::centre({0, -560}, {420, 150}), "BACK", colours::kSky,
               [p] { p->setActive(false); }, &sound);
    Object* mainPanel = screen.find("MainPanel");
    if (!mainPanel) return;
    makeButton("SettingsButton", *mainPanel, Place::at({1, 1}, {-140, -130}, {220, 140}), "SOUND", colours::kAsphalt,
               [p] { p->setActive(true); }, &sound);
}

}  // namespace

void buildMainMenuScene() {
    Object& root = Object::create("MainMenu");
    auto& menu = root.addComponent<MainManager>();
    Object& screen = makeScreen("Canvas", 0, &root);
    makeImage("Background", screen, Place::fill(), colours::kSky);
    buildMainPanel(screen, menu);
    buildModesPanel(screen, menu);
    buildLevelsPanel(screen, menu);
    buildSettingsPanel(screen, root);
}

}  // namespace lr
