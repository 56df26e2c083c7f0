/*
 * Lays out the hidden shop panel and wires a ShopManager into it. The builder adds the manager and
 * its reward callbacks, then makes one row per table entry, pushing the row's progress text,
 * button and video count into the manager's lists at the same index. The two dialogs are built
 * last, as children of the same panel, so they draw over the rows. Buttons that the manager drives
 * get no click handler here, while the closing buttons carry their own.
 */
#include "scenes/menu_shop.h"

#include "menus/main_manager.h"
#include "menus/shop_manager.h"
#include "scenes/scene_reward_grants.h"
#include "scenes/scene_widgets.h"

#include <array>
#include <string>

namespace lr {

using namespace scene;

namespace {

// Entry i of the table feeds index i of each of the manager's lists, so reordering the rows
// changes which index stands for which item.
struct Row {
    const char* name;
    const char* label;
    int videos;
};
// Videos per item: the coin packs grow with their coins, the unlocks ask the most.
constexpr std::array<Row, ShopManager::kItemCount> kRows{{
    {"Coins1000", "1000 COINS", 1},
    {"Coins2000", "2000 COINS", 2},
    {"Coins4000", "4000 COINS", 3},
    {"RemoveAds", "REMOVE ADS", 10},
    {"AllLevels", "ALL LEVELS", 5},
    {"AllCars", "ALL CARS", 5},
}};

// Offsets from the panel's centre, y up: the rows land at 520, 330, 140, -50, -240 and -430. Each
// row is 160 tall, which leaves a gap of 30 between neighbours.
constexpr float kRowTop = 520.f;
constexpr float kRowStride = 190.f;

void buildPopPanel(Object& panel, ShopManager& shop) {
    Object& pop = makePanel("RewardPopPanel", panel, Place::fill(), false);
    // The backdrop stays a touch target, so the rows behind an open dialog can't be pressed; the
    // box lets touches fall through to it.
    makeImage("Backdrop", pop, Place::fill(), Rgba{0, 0, 0, 0.7f});
    makeImage("Box", pop, Place::centre({0, 0}, {860, 620}), colours::kNight).raycastTarget = false;
    makeText("Heading", pop, Place::centre({0, 190}, {800, 100}), "Videos still needed", 64, colours::kWhite);
    shop.rewardPopText = &makeText("RewardPopText", pop, Place::centre({0, 50}, {800, 140}), "", 120, colours::kAmber);
    // The shop registers this button's click itself when it opens.
    shop.watchAgainButton = &makeButton("WatchAgainButton", pop, Place::centre({-200, -170}, {360, 140}),
                                        "WATCH AGAIN", colours::kGreen, {}, nullptr);
    // Capturing a raw pointer relies on the guard passed below: the panel itself guards the
    // listener, so the click doesn't run once the panel is gone.
    Object* popObject = &pop;
    makeButton("PopCloseButton", pop, Place::centre({200, -170}, {300, 140}), "LATER", colours::kRed,
               [popObject] { popObject->setActive(false); }, &pop);
    shop.rewardpopPanel = &pop;
}

void buildCongratulatoryPanel(Object& panel, ShopManager& shop) {
    Object& done = makePanel("CongratulatoryPanel", panel, Place::fill(), false);
    makeImage("Backdrop", done, Place::fill(), Rgba{0, 0, 0, 0.7f});
    makeImage("Box", done, Place::centre({0, 0}, {860, 620}), colours::kNight).raycastTarget = false;
    makeText("Heading", done, Place::centre({0, 190}, {800, 100}), "Congratulations!", 72, colours::kWhite);
    shop.congratulatoryrewardText =
        &makeText("CongratulatoryRewardText", done, Place::centre({0, 40}, {820, 140}), "", 60, colours::kAmber);
    Object* doneObject = &done;
    makeButton("CongratulatoryOkButton", done, Place::centre({0, -170}, {320, 140}), "OK", colours::kGreen,
               [doneObject] { doneObject->setActive(false); }, &done);
    shop.congratulatoryPanel = &done;
}

}  // namespace

Object& buildMenuShop(Object& screen, Object& root, MainManager& menu) {
    (void)root;
    Object& panel = makePanel("ShopPanel", screen, Place::fill(), false);
    makeImage("Backdrop", panel, Place::fill(), colours::kNight);
    // Below the banner the menu shows along the top.
    makeText("Heading", panel, Place::centre({0, 712}, {1000, 120}), "Shop", 90, colours::kWhite);
    makeText("Subheading", panel, Place::centre({0, 632}, {1000, 60}), "Watch videos to earn", 46, colours::kAmber);

    auto& shop = panel.addComponent<ShopManager>();
    fillRewardGrants(shop);
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        const Row& r = kRows[i];
        const float y = kRowTop - kRowStride * static_cast<float>(i);
        Object& row = makePanel(std::string("Item") + r.name, panel, Place::centre({0, y}, {1000, 160}));
        makeImage("Backdrop", row, Place::fill(), colours::kPanel).raycastTarget = false;
        makeText("Label", row, Place::centre({-270, 0}, {440, 120}), r.label, 54, colours::kWhite);
        shop.progressTexts.emplace_back(
            &makeText("Progress", row, Place::centre({60, 0}, {200, 120}), "", 54, colours::kAmber));
        shop.watchVideoButtons.emplace_back(&makeButton("WatchVideoButton", row, Place::centre({330, 0}, {300, 130}),
                                                        "WATCH", colours::kGreen, {}, nullptr));
        shop.adsToWatch.push_back(r.videos);
    }

    Object* panelObject = &panel;
    makeButton("ShopCloseButton", panel, Place::centre({0, -720}, {420, 150}), "CLOSE", colours::kRed,
               [&menu, panelObject] {
                   // The menu is told first, while the panel is still active. The menu is also the
                   // guard, since the handler needs it alive.
                   menu.ShopQuit();
                   panelObject->setActive(false);
               },
               &menu);

    buildPopPanel(panel, shop);
    buildCongratulatoryPanel(panel, shop);
    return panel;
}

}  // namespace lr
