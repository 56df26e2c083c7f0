#include "menus/main_manager.h"
#include "platform/core/engine.h"
#include "scenes/scene_widgets.h"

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

}  // namespace

void buildMainMenuScene() {
    Object& root = Object::create("MainMenu");
    auto& menu = root.addComponent<MainManager>();
    Object& screen = makeScreen("Canvas", 0, &root);
    makeImage("Background", screen, Place::fill(), colours::kSky);
    buildMainPanel(screen, menu);
    buildModesPanel(screen, menu);
    buildLevelsPanel(screen, menu);
}

}  // namespace lr
