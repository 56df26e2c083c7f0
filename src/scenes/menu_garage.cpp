#include "scenes/menu_garage.h"

#include "menus/garage_manager.h"
#include "menus/main_manager.h"
#include "scenes/scene_reward_grants.h"
#include "scenes/scene_widgets.h"
#include "vehicle/car_catalog.h"

#include <string>

namespace lr {

using namespace scene;

namespace {

// The stage shows one car from above, nose up, at this scale.
constexpr float kPixelsPerMetre = 85.f;
constexpr Vec2 kStageCentre{0, 220};

Rgba shade(const Rgba& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

UiImage& decor(const std::string& name, Object& parent, const Place& place, Rgba colour) {
    UiImage& image = makeImage(name, parent, place, colour);
    image.raycastTarget = false;  // the stage never takes a touch from the panels over it
    return image;
}

// The same proportions as the road's body: a cabin of each car's own length and place.
Object& buildCarModel(Object& stage, const CarInfo& info) {
    const std::string n = std::to_string(info.number);
    const float w = info.bodySize.x * kPixelsPerMetre;
    const float l = info.bodySize.z * kPixelsPerMetre;
    Object& model = makePanel("Car" + n, stage, Place::centre(kStageCentre, {w, l}), info.number == 1);
    const Vec2 wheel{w * 0.18f, l * 0.2f};
    for (int i = 0; i < 4; ++i) {
        const float x = (i % 2 == 0 ? -1.f : 1.f) * (w / 2);
        const float y = (i < 2 ? 1.f : -1.f) * (l * 0.3f);
        decor("Wheel" + std::to_string(i + 1), model, Place::centre({x, y}, wheel), colours::kInk);
    }
    decor("Body", model, Place::fill(), info.color);
    const float cabinLength = l * (0.3f + 0.12f * static_cast<float>(info.number)) / 1.4f;
    const float cabinY = -l * 0.1f * static_cast<float>(info.number) / 1.4f;
    decor("Cabin", model, Place::centre({0, cabinY}, {w * 0.85f, cabinLength}), shade(info.color, 0.7f));
    decor("Windscreen", model, Place::centre({0, cabinY + cabinLength * 0.4f}, {w * 0.75f, cabinLength * 0.18f}),
          {0.65f, 0.85f, 0.95f, 1});
    decor("Lights", model, Place::centre({0, l / 2 - 8}, {w * 0.8f, 12}), {1, 0.95f, 0.7f, 1});
    return model;
}

// The stage lies inside the garage panel, beneath its controls: the main panel's own
// buttons fill the screen, so the cars are shown only while the garage is open.
void buildStage(Object& panel, GarageManager& garage, MainManager& menu) {
    Object& stage = makePanel("GarageAndCars", panel, Place::fill());
    decor("Turntable", stage, Place::centre(kStageCentre, {480, 480}), {0.16f, 0.17f, 0.2f, 0.55f});
    decor("TurntableRing", stage, Place::centre(kStageCentre, {420, 420}), {0.3f, 0.32f, 0.36f, 0.55f});
    for (const CarInfo& info : carCatalog()) garage.Cars.emplace_back(&buildCarModel(stage, info));
    menu.GarageAndCars = &stage;
}

// The menu layer over the garage stage, shown with the main panel and the garage and
// hidden on the modes and levels panels. The way into the garage rides on the main panel
// itself, so the garage never offers a way into itself.
void buildOverlay(Object& screen, GarageManager& garage, MainManager& menu) {
    Object& overlay = makePanel("GarageAndCarsMenu", screen, Place::fill());
    Object* mainPanel = menu.MainPanel.get();
    makeButton(
        "GarageButton", mainPanel ? *mainPanel : overlay, Place::at({0.5f, 1}, {-20, -250}, {220, 110}), "GARAGE",
        colours::kAsphalt,
        [&menu] {
            menu.ShowMainPanel(false);
            menu.ShowGaragePanel(true);
        },
        &garage);
    menu.GarageAndCarsMenu = &overlay;
}

std::string priceLabel(const CarInfo& info) {
    if (info.price > 0) return std::to_string(info.price) + " COINS";
    if (info.videosToUnlock > 0) return std::to_string(info.videosToUnlock) + " VIDEOS";
    return "FREE";
}

void buildCarPanel(Object& panel, const CarInfo& info, GarageManager& garage) {
    const std::string n = std::to_string(info.number);
    Object& carPanel = makePanel("Car" + n + "Panel", panel, Place::centre({0, -380}, {940, 560}));
    decor("Backdrop", carPanel, Place::fill(), colours::kPanel);
    makeText("Name", carPanel, Place::centre({0, 240}, {900, 100}), std::string(info.name), 76, colours::kWhite);
    makeText("Price", carPanel, Place::centre({0, 150}, {900, 70}), priceLabel(info), 50, colours::kAmber);

    Object& glow = makePanel("SelectGlow", carPanel, Place::centre({0, -10}, {520, 190}), false);
    decor("Glow", glow, Place::fill(), {1.0f, 0.85f, 0.3f, 0.45f});
    UiButton& select = makeButton("SelectButton", carPanel, Place::centre({0, -10}, {460, 150}), "SELECT",
                                  colours::kGreen, [&garage] { garage.SetGaragePlayerPref(); }, &garage);
    select.gameObject().setActive(false);

    // The lock covers the select button's place and carries the ways to unlock the car.
    Object& lock = makePanel("Lock", carPanel, Place::centre({0, -60}, {900, 420}));
    makeText("LockedText", lock, Place::centre({0, 140}, {900, 80}), "LOCKED", 60, colours::kRed);
    const int car = info.number;
    if (info.price > 0)
        makeButton("BuyButton", lock, Place::centre({-220, 10}, {400, 140}), "BUY " + std::to_string(info.price),
                   colours::kAmber, [&garage, car] { garage.BuyCar(car); }, &garage);
    if (info.videosToUnlock > 0) {
        const float x = info.price > 0 ? 220.f : 0.f;
        const bool two = car == 2;
        makeButton("VideoButton", lock, Place::centre({x, 10}, {400, 140}), "WATCH VIDEO", colours::kSky,
                   [&garage, two] { two ? garage.Car2UnlockWithRewarded() : garage.Car3UnlockWithRewarded(); },
                   &garage);
        if (two)
            garage.rewardedText = &makeText("RewardedText", lock, Place::centre({0, -120}, {900, 70}),
                                            "Watch 2 Videos to Unlock this Car", 44, colours::kWhite);
    }

    garage.CarPanels.emplace_back(&carPanel);
    garage.CarLocks.emplace_back(&lock);
    garage.SelectButtons.emplace_back(&select.gameObject());
    garage.SelectGlowButtons.emplace_back(&glow);
    garage.CarPrices.push_back(info.price);
}

void buildPanel(Object& screen, GarageManager& garage, MainManager& menu) {
    Object& panel = makePanel("GaragePanel", screen, Place::fill(), false);
    buildStage(panel, garage, menu);
    // Below the top banner and the garage button that stays over the panel.
    makeText("Heading", panel, Place::centre({0, 620}, {1000, 110}), "Garage", 80, colours::kWhite);

    // The offer to unlock every car at once, with its video progress.
    Object& offer = makePanel("UnlockAllCarsGarage", panel, Place::centre({0, 505}, {700, 100}));
    decor("Backdrop", offer, Place::fill(), colours::kPanel);
    makeText("Title", offer, Place::centre({-180, 0}, {320, 90}), "Unlock all cars", 40, colours::kWhite);
    menu.WatchVideoToUnlockAllCarsText =
        &makeText("WatchVideoToUnlockAllCarsText", offer, Place::centre({60, 0}, {140, 90}), "0/10", 44,
                  colours::kAmber);
    makeButton("UnlockAllCarsButton", offer, Place::centre({250, 0}, {180, 84}), "WATCH", colours::kGreen,
               [&menu] { menu.WatchVideo_UnlockAllCars(); }, &menu);
    menu.UnlockAllCarsGarage = &offer;

    makeButton("LeftButton", panel, Place::centre({-430, kStageCentre.y}, {150, 200}), "<", colours::kAsphalt,
               [&garage] { garage.ChangeCar(-1); }, &garage);
    makeButton("RightButton", panel, Place::centre({430, kStageCentre.y}, {150, 200}), ">", colours::kAsphalt,
               [&garage] { garage.ChangeCar(1); }, &garage);

    for (const CarInfo& info : carCatalog()) buildCarPanel(panel, info, garage);

    // Leaving shows the car the player drives, not the one last browsed.
    makeButton(
        "BackButton", panel, Place::centre({0, -780}, {420, 150}), "BACK", colours::kAsphalt,
        [&garage, &menu] {
            menu._Btn_GarageBack();
            garage.ShowSelectedCar();
        },
        &garage);
    menu.GaragePanel = &panel;
}

}  // namespace

void buildMenuGarage(Object& screen, Object& root, MainManager& menu) {
    Object& host = Object::create("GarageManager", &root);
    auto& garage = host.addComponent<GarageManager>();
    fillRewardGrants(garage);
    buildOverlay(screen, garage, menu);
    buildPanel(screen, garage, menu);
    menu.garagemngr = &garage;
}

}  // namespace lr
