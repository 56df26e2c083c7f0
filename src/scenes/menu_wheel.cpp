/*
 * Builds the fortune wheel's panel and paints its turning disc. The builder stores pointers to the
 * widgets in the FortuneWheelManager on the panel, and adds one sector, one colour and one label
 * per table entry, all sharing an index. The Circle object carries the wheel's angle; when that
 * angle changes, the painter recolours the fixed cells and moves the labels in its late update.
 * Button clicks lead back to the manager or close a dialog. Creation order matters, since later
 * siblings draw over earlier ones.
 */
#include "scenes/menu_wheel.h"

#include "ads/ads_manager.h"
#include "menus/fortune_wheel_manager.h"
#include "menus/main_manager.h"
#include "scenes/scene_reward_grants.h"
#include "scenes/scene_widgets.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace lr {

using namespace scene;

namespace {

// The reward is what the sector's callback hands to RewardCoins, and the weight becomes its
// Probability. The weights add up to 900, so 20 is about 2 % of the total and 200 about 22 %.
struct SectorSpec {
    int reward;
    int weight;
    Rgba colour;
};

// Small prizes are common, the big one rare.
const std::vector<SectorSpec>& sectorSpecs() {
    static const std::vector<SectorSpec> specs = {
        {50, 200, {0.90f, 0.26f, 0.24f, 1}},  {100, 180, {0.98f, 0.62f, 0.12f, 1}},
        {150, 150, {0.96f, 0.84f, 0.18f, 1}}, {200, 120, {0.30f, 0.74f, 0.30f, 1}},
        {250, 100, {0.16f, 0.66f, 0.76f, 1}}, {300, 80, {0.22f, 0.42f, 0.86f, 1}},
        {500, 50, {0.52f, 0.30f, 0.80f, 1}},  {1000, 20, {0.88f, 0.30f, 0.62f, 1}},
    };
    return specs;
}

constexpr float kWheelRadius = 400.f;
constexpr float kCellStep = 30.f;
constexpr float kLabelRadius = 285.f;
constexpr Vec2 kWheelCentre{0, 230};
constexpr Rgba kRimColour{0.95f, 0.78f, 0.25f, 1};
constexpr Rgba kTurnGreen{0.18f, 0.66f, 0.30f, 1};

constexpr float kDegToRad = 3.14159265358979f / 180.f;

// Angles here run clockwise from the pointer at the top, as the sectors' angles do: the
// wheel turned by a sector's angle (counter-clockwise, about z) brings that sector under
// the pointer.
Vec2 polar(float radius, float clockwiseDegrees) {
    // Sine gives x and cosine gives y, the reverse of the usual order, so 0 degrees is (0, radius)
    // at the top and 90 degrees is (radius, 0) on the right.
    return {radius * std::sin(clockwiseDegrees * kDegToRad), radius * std::cos(clockwiseDegrees * kDegToRad)};
}

float circularDistance(float a, float b) {
    // Takes the shorter way round the circle: 350 and 10 come out 20 apart, not 340. Without this,
    // a sector centred on 0 degrees would lose the cells just left of the pointer.
    const float d = std::fabs(wrapDegrees(a - b));
    return d > 180.f ? 360.f - d : d;
}

// The UI draws axis-aligned rects only, so the disc is a mosaic of fixed cells, each
// recoloured by the sector that lies under it at the wheel's angle now, and the prize
// labels ride round on their sectors' centres.
class WheelPainter final : public Component {
public:
    struct Cell {
        Weak<UiImage> image;
        float angle;  // clockwise from the top, on the screen
    };
    Weak<FortuneWheelManager> wheel;
    std::vector<Cell> cells;
    std::vector<Weak<UiRect>> labels;
    // Must hold at least one entry whenever the wheel has sectors, because the paint loop takes a
    // remainder by its size.
    std::vector<Rgba> colours;

    void lateUpdate() override {
        FortuneWheelManager* w = wheel.get();
        // Leaving before the angle is recorded keeps the first paint pending until there are
        // sectors to show.
        if (!w || w->Sectors.empty()) return;
        const float angle = gameObject().transform.localEulerAngles().z;
        // Painting compares each cell with each sector, so it is skipped while the wheel rests. A
        // change to the sectors or colours alone therefore doesn't show until the angle moves.
        if (angle == painted_) return;
        painted_ = angle;
        const int n = static_cast<int>(w->Sectors.size());
        for (Cell& c : cells) {
            UiImage* img = c.image.get();
            if (!img) continue;
            // Adding the angle undoes the turn: with the wheel at 90, the cell at the top (0)
            // shows what lies at 90 on the unturned wheel.
            const float local = c.angle + angle;
            int best = 0;
            float bestDistance = std::numeric_limits<float>::max();
            for (int i = 0; i < n; ++i) {
                const float d = circularDistance(local, static_cast<float>(FortuneWheelManager::sectorAngle(i, n)));
                // Strictly less, so a cell exactly halfway between two sectors goes to the lower
                // index.
                if (d < bestDistance) bestDistance = d, best = i;
            }
            img->color = colours[static_cast<std::size_t>(best) % colours.size()];
        }
        for (std::size_t i = 0; i < labels.size(); ++i) {
            if (UiRect* r = labels[i].get()) {
                // Labels go the other way from the cells, from wheel to screen, so the angle is
                // subtracted: a sector at 90 with the wheel at 90 lands at 0, right under the
                // pointer.
                const float a = static_cast<float>(FortuneWheelManager::sectorAngle(static_cast<int>(i), n)) - angle;
                r->anchoredPosition = polar(kLabelRadius, a);
            }
        }
    }
    std::string_view typeName() const override { return "WheelPainter"; }

private:
    // NaN equals nothing, so the first comparison with the real angle fails and the disc gets
    // painted even when the wheel starts at 0.
    float painted_ = std::numeric_limits<float>::quiet_NaN();
};

UiImage& decor(const std::string& name, Object& parent, const Place& place, Rgba colour) {
    UiImage& image = makeImage(name, parent, place, colour);
    image.raycastTarget = false;  // the wheel's art never takes a touch
    return image;
}

// Rings of square cells, a little larger than their spacing so no gap shows.
void buildDisc(Object& circle, WheelPainter& painter) {
    const float size = kCellStep * 1.3f;
    // The ring radii run 15, 45 and so on up to 375, which makes 13 rings. The innermost gets 3
    // cells and the outermost 79, so the spacing along a ring stays close to 30, the same as
    // between rings.
    for (float r = kCellStep / 2; r < kWheelRadius; r += kCellStep) {
        const int count = std::max(1, static_cast<int>(std::lround(2 * 3.14159265f * r / kCellStep)));
        for (int j = 0; j < count; ++j) {
            const float a = 360.f * static_cast<float>(j) / static_cast<float>(count);
            UiImage& cell = decor("Cell", circle, Place::centre(polar(r, a), {size, size}), colours::kWhite);
            painter.cells.push_back({&cell, a});
        }
    }
}

void buildRim(Object& wheelArea) {
    const float r = kWheelRadius + 14.f;
    // At radius 414 with a spacing of about 24 this gives 108 squares, and at 34 wide they overlap
    // into an unbroken band. They hang under the area, not the circle, and are not in the
    // painter's list, so they keep their colour.
    const int count = static_cast<int>(std::lround(2 * 3.14159265f * r / 24.f));
    for (int j = 0; j < count; ++j) {
        const float a = 360.f * static_cast<float>(j) / static_cast<float>(count);
        decor("Rim", wheelArea, Place::centre(kWheelCentre + polar(r, a), {34, 34}), kRimColour);
    }
}

// A downward arrow over the top of the wheel, built from narrowing bars.
void buildPointer(Object& wheelArea) {
    Object& pointer = makePanel("Pointer", wheelArea, Place::centre(kWheelCentre + Vec2(0, kWheelRadius + 10), {90, 100}));
    // Each bar is 17 tall at a pitch of 16, so neighbours overlap by 1 and no seam shows. The last
    // bar ends 48.5 below the pointer's centre, which is 38.5 inside the wheel's top edge.
    const float widths[] = {90, 72, 54, 38, 24, 12};
    for (int i = 0; i < 6; ++i)
        decor("Bar" + std::to_string(i + 1), pointer, Place::centre({0, 40.f - 16.f * static_cast<float>(i)}, {widths[i], 17}),
              colours::kRed);
}

// The turn buttons' image is kept white by the wheel (alpha 1 or 0.5); their colour is
// the button's tint, the same in every state so the alpha alone shows "disabled".
UiButton& turnButton(const std::string& name, Object& parent, const std::string& label, FortuneWheelManager& wheel) {
    // A white face makes makeButton choose the bevel and dark label ink; the green comes from the
    // tints set below. Both turn buttons get this same position and the same click.
    UiButton& b = makeButton(name, parent, Place::centre({0, -430}, {470, 140}), label, colours::kWhite,
                             [&wheel] { wheel.TurnWheelButtonClick(); }, &wheel);
    b.normalColor = kTurnGreen;
    b.pressedColor = {kTurnGreen.r * 0.8f, kTurnGreen.g * 0.8f, kTurnGreen.b * 0.8f, 1};
    b.disabledColor = kTurnGreen;
    return b;
}

void buildPrizePanels(Object& panel, FortuneWheelManager& wheel) {
    Object& adPanel = makePanel("adPanel", panel, Place::fill(), false);
    // The decor helper turns touches off, so they are switched back on here to keep the wheel's
    // buttons out of reach behind the dialog.
    decor("Shade", adPanel, Place::fill(), {0, 0, 0, 0.6f}).raycastTarget = true;
    // Wide enough for the prize message on one line at a size a phone reads.
    Object& box = makePanel("Box", adPanel, Place::centre({0, 0}, {1060, 620}));
    decor("Backdrop", box, Place::fill(), colours::kNight);
    UiText& amount = makeText("amountText", box, Place::centre({0, 150}, {1030, 240}), "", 52, colours::kWhite);
    amount.bestFit = true;
    makeButton("DoubleButton", box, Place::centre({0, -80}, {560, 130}), "DOUBLE IT (VIDEO)", colours::kAmber,
               [&wheel] { wheel.DoubleONAd(); }, &wheel);
    // The clicks below are guarded by the wheel, not by the dialog they hide, so the dialog is
    // held weakly and checked before use.
    Weak<Object> adPanelHandle = &adPanel;
    makeButton("CollectButton", box, Place::centre({0, -230}, {400, 110}), "COLLECT", colours::kGreen,
               [adPanelHandle] {
                   // Collecting only hides the dialog; this button pays no coins itself.
                   if (Object* o = adPanelHandle.get()) o->setActive(false);
               },
               &wheel);

    Object& claimPanel = makePanel("claimPanel", panel, Place::fill(), false);
    decor("Shade", claimPanel, Place::fill(), {0, 0, 0, 0.6f}).raycastTarget = true;
    Object& claimBox = makePanel("Box", claimPanel, Place::centre({0, 0}, {800, 420}));
    decor("Backdrop", claimBox, Place::fill(), colours::kNight);
    makeText("Message", claimBox, Place::centre({0, 80}, {740, 140}), "REWARD DOUBLED!", 64, colours::kAmber);
    Weak<Object> claimHandle = &claimPanel;
    makeButton("OkButton", claimBox, Place::centre({0, -110}, {320, 110}), "OK", colours::kGreen,
               [adPanelHandle, claimHandle] {
                   // The claim panel is built after the prize dialog and covers it, so both are
                   // closed together; otherwise the prize dialog could be left showing underneath.
                   if (Object* o = claimHandle.get()) o->setActive(false);
                   if (Object* o = adPanelHandle.get()) o->setActive(false);
               },
               &wheel);

    wheel.adPanel = &adPanel;
    wheel.claimPanel = &claimPanel;
    wheel.amountText = &amount;
}

}  // namespace

Object& buildMenuWheel(Object& screen, [[maybe_unused]] Object& root, [[maybe_unused]] MainManager& menu) {
    ConstructionScope scope;
    Object& panel = makePanel("SpinPanel", screen, Place::fill());
    panel.transform.setLocalScale(Vec3(0, 0, 0));
    auto& wheel = panel.addComponent<FortuneWheelManager>();
    fillRewardGrants(wheel);
    wheel.SpinPanel = &panel;

    // Touches are on so that nothing behind the open panel can be pressed through it.
    decor("Backdrop", panel, Place::fill(), {0.05f, 0.07f, 0.16f, 1}).raycastTarget = true;
    makeText("Title", panel, Place::at({0.5f, 1}, {0, -235}, {900, 120}), "LUCKY WHEEL", 72, colours::kAmber);

    // The top row sits below the menus' small banner (170 units), which can show over this panel.
    UiButton& back = makeButton("backBnt", panel, Place::at({0, 1}, {130, -235}, {200, 110}), "BACK",
                                colours::kAsphalt, [&wheel] { wheel.BackSpin(); }, &wheel);
    wheel.backBnt = &back.gameObject();

    Object& coins = makePanel("Coins", panel, Place::at({1, 1}, {-170, -235}, {280, 110}));
    decor("Backdrop", coins, Place::fill(), {1, 1, 1, 0.12f});
    // The fully clear image is only a slot that places the coin drawing inside the box.
    makeCoinIcon("Coin", decor("CoinIcon", coins, Place::at({0, 0.5f}, {50, 0}, {60, 60}), Rgba{0, 0, 0, 0}).gameObject(),
                 Place::centre({0, 0}, {60, 60}));
    UiText& current = makeText("CurrentCoinsText", coins, Place::centre({35, 0}, {220, 100}), "0", 56, colours::kWhite);
    wheel.CurrentCoinsText = &current;
    UiText& delta = makeText("DeltaCoinsText", panel, Place::at({1, 1}, {-170, -325}, {280, 80}), "", 52, colours::kAmber);
    delta.gameObject().setActive(false);
    wheel.DeltaCoinsText = &delta;

    Object& wheelArea = makePanel("WheelArea", panel, Place::fill());
    buildRim(wheelArea);
    Object& circle = makePanel("Circle", wheelArea, Place::centre(kWheelCentre, {2 * kWheelRadius, 2 * kWheelRadius}));
    wheel.Circle = &circle;
    auto& painter = circle.addComponent<WheelPainter>();
    painter.wheel = &wheel;
    buildDisc(circle, painter);
    const auto& specs = sectorSpecs();
    for (std::size_t i = 0; i < specs.size(); ++i) {
        painter.colours.push_back(specs[i].colour);
        UiText& label = makeText("Sector" + std::to_string(i + 1) + "Value", circle,
                                 Place::centre({0, 0}, {200, 80}), "", 50, colours::kWhite);
        painter.labels.emplace_back(label.gameObject().getComponent<UiRect>());
        FortuneWheelSector sector;
        sector.ValueTextObject = &label.gameObject();
        sector.RewardValue = specs[i].reward;
        sector.Probability = specs[i].weight;
        // The index is captured by value and the reward is read when the callback runs, so a later
        // change to RewardValue counts. The sectors must keep their order, or i would name a
        // different one.
        sector.RewardCallback = [&wheel, i] { wheel.RewardCoins(wheel.Sectors[i].RewardValue); };
        wheel.Sectors.push_back(std::move(sector));
    }
    // Added after the cells and labels so that it covers the crowded middle of the disc.
    decor("Hub", circle, Place::centre({0, 0}, {110, 110}), kRimColour);
    buildPointer(wheelArea);

    Object& timer = makePanel("NextTurnTimerWrapper", panel, Place::centre({0, -280}, {700, 110}));
    makeText("Label", timer, Place::centre({-150, 0}, {400, 100}), "NEXT FREE SPIN", 40, colours::kWhite);
    UiText& timerText = makeText("NextFreeTurnTimerText", timer, Place::centre({190, 0}, {260, 100}), "", 52,
                                 colours::kAmber);
    wheel.NextTurnTimerWrapper = &timer;
    wheel.NextFreeTurnTimerText = &timerText;

    wheel.PaidTurnButton = &turnButton("PaidTurnButton", panel, "SPIN  500", wheel);
    wheel.FreeTurnButton = &turnButton("FreeTurnButton", panel, "FREE SPIN", wheel);
    UiButton& ad = makeButton("adBtn", panel, Place::centre({0, -600}, {600, 120}), "WATCH VIDEO TO SPIN",
                              colours::kSky, [&wheel] { wheel.WatchAdToSpin(); }, &wheel);
    wheel.adBtn = &ad.gameObject();

    buildPrizePanels(panel, wheel);

    // The facade may not be alive when this scene is built, so the hand-over is skipped without it
    // and the panel still works as a return value.
    if (AdsManager* ads = AdsManager::Instance) ads->dailyspinpanel = &panel;
    return panel;
}

}  // namespace lr
