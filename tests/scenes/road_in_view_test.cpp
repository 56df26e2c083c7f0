// How much road ahead of the car a player sees during a run: the road of all five lanes
// from the car forward, projected through the run's own camera, must be on screen and
// under no drawn interface rect (the in-run panel, its top bar, the service overlay's
// banners) for at least 2.5 s of driving at the car's top speed, with and without the
// nitro (which adds speed and pulls the camera back). The measured seconds are printed;
// set LR_SCREENSHOT_DIR to keep a picture of the run with every notice up.
#include "platform/backends/software/software_renderer.h"
#include "platform/frame/frame_draw_list.h"
#include "platform/kits/racing.h"
#include "platform/kits/vehicle.h"
#include "platform/render/render.h"
#include "platform/render/screen.h"
#include "platform/services/service_overlay.h"
#include "run/level_manager.h"
#include "shell/flow_world.h"
#include "vehicle/fuel_manager.h"
#include "vehicle/nitro_manager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lr::test {
namespace {

constexpr float kRoadHalfWidth = 7.5f;  // five lanes of three metres about x = 0
constexpr float kWantedSeconds = 2.5f;
constexpr float kLongestLook = 8;  // seconds of road looked for past the wanted ones
constexpr float kStepSeconds = 0.02f;
constexpr float kStepMetres = 0.25f;
// Fainter than this an image or a text hides nothing (see-through touch patches).
constexpr float kSeeThrough = 0.02f;

struct Cover {
    std::string name;
    Vec4 rect;  // x, y, w, h, reference units, top-left origin
};

bool inRect(const Vec4& r, float x, float y) { return x >= r.x && x <= r.x + r.z && y >= r.y && y <= r.y + r.w; }

bool drawn(const Object& o) {
    if (!o.activeInHierarchy() || o.destroyPending() || uiZeroScale(o)) return false;
    for (const Object* p = &o; p; p = p->parent())
        if (const UiRoot* root = p->getComponent<UiRoot>()) return root->drawEnabled;
    return false;
}

// Every rect the interface draws something visible in this frame.
std::vector<Cover> drawnRects(const Engine& engine) {
    std::vector<Cover> out;
    for (const Object* o : engine.objects()) {
        const UiRect* rect = o->getComponent<UiRect>();
        if (!rect || !drawn(*o)) continue;
        bool shows = false;
        if (const UiImage* img = o->getComponent<UiImage>(); img && img->enabled()) {
            float a = img->color.a;
            if (const UiButton* b = o->getComponent<UiButton>()) a *= b->currentTint().a;
            shows = a > kSeeThrough;
        }
        if (const UiText* t = o->getComponent<UiText>(); t && t->enabled() && !t->text.empty())
            shows = shows || t->color.a > kSeeThrough;
        if (shows) out.push_back({o->path(), rect->screenRect()});
    }
    return out;
}

struct RoadView {
    float seconds = 0;
    std::string endedBy;
};

// Drives the road ahead of `car` at `kmh` in small steps, across the five lanes, and
// stops at the first point that is off screen, past the far clip or under a rect.
RoadView roadInView(const Camera& cam, const Vec3& car, float kmh, const std::vector<Cover>& covers) {
    const float metresPerSecond = kmh / VehicleController::kKmhPerMetrePerSecond;
    RoadView view;
    for (float t = 0; t <= kWantedSeconds + kLongestLook; t += kStepSeconds) {
        const float z = car.z + metresPerSecond * t;
        for (float x = -kRoadHalfWidth; x <= kRoadHalfWidth + 1e-3f; x += kStepMetres) {
            const Projected p = projectPoint(cam, Vec3(x, 0, z));
            if (!p.visible) {
                view.endedBy = "the far clip plane";
                return view;
            }
            if (p.x < 0 || p.x > kRefWidth || p.y < 0 || p.y > Screen::refHeight()) {
                view.endedBy = "the screen's edge";
                return view;
            }
            for (const Cover& c : covers)
                if (inRect(c.rect, p.x, p.y)) {
                    view.endedBy = c.name;
                    return view;
                }
        }
        view.seconds = t;
    }
    view.endedBy = "nothing";
    return view;
}

class RoadInViewTest : public FlowTest {
protected:
    RoadInViewTest() { ServiceOverlay::install(); }

    // A returning player's run of level 3 (a time objective), entered from the splash so
    // the ads run as they do on a phone, past the count-down and the objective's intro.
    LevelManager& enterRun() {
        engine.loadSceneImmediate(kSceneSplash);
        frames(1);
        for (int i = 0; i < 200 && scene() != kSceneMainMenu; ++i) advance(0.25);
        EXPECT_EQ(scene(), kSceneMainMenu);
        Prefs::setInt("dailyon", 1);
        Prefs::setInt("FirstTime", 2);
        Prefs::setInt("isTutorial", 2);
        Prefs::setInt(LevelManager::_CURRENTMODE, 2);
        Prefs::setInt("CurrentLevel", 3);
        engine.loadSceneImmediate(kSceneGameplay);
        frames(1);
        if (!LevelManager::instance) throw std::runtime_error("no LevelManager");
        advance(7);
        return *LevelManager::instance;
    }

    RoadView measure(const char* what, float kmh) {
        LevelManager& level = *LevelManager::instance;
        const CarCamera& rig = live(level.carCamera);
        const Object& car = live(rig.target);
        EXPECT_TRUE(car.activeInHierarchy()) << what;
        const std::vector<Cover> covers = drawnRects(engine);
        const RoadView v = roadInView(live(level.MainCameraCompopnent), car.transform.position(), kmh, covers);
        int banners = 0;
        for (const Cover& c : covers) banners += c.name.find("Banner") != std::string::npos &&
                                                 c.name.starts_with("ServiceOverlay");
        std::printf("[ road view ] %s at %.0f km/h: %.2f s of road ahead in view (ended by %s; %zu rects drawn, "
                    "%d of them banners)\n",
                    what, kmh, v.seconds, v.endedBy.c_str(), covers.size(), banners);
        return v;
    }

    // Every notice a run can show, each at its resting place, all at once: the letters of
    // a word, a completed word, low fuel, a ramp, and the hazards' warning signs.
    void showEveryNotice() {
        // The fuel's own warning comes up as the tank runs low.
        live(Weak<FuelManager>(FuelManager::instance)).fuel = FuelManager::kLowFuel;
        for (const std::string_view name : {"CollectionLettersPanels", "WordComplete", "RampsWarningSign", "PoliceWarningSign", "TrainWarningSign",
                                            "HeliWarningSign"}) {
            const std::vector<Object*> all = engine.findAll(name);
            EXPECT_FALSE(all.empty()) << name;
            for (Object* o : all) {
                o->setActive(true);
                // The tray and the word's banner slide in to their anchored (0, 0).
                if (name == "CollectionLettersPanels" || name == "WordComplete")
                    live(Weak<UiRect>(o->getComponent<UiRect>())).anchoredPosition = Vec2(0);
            }
        }
        if (UiText* word = engine.findAll("WordCompleteText").front()->getComponent<UiText>())
            word->text = "Word Completed: FLY";
    }
};

TEST_F(RoadInViewTest, AtTopSpeedTwoAndAHalfSecondsOfRoadAheadShowUnderNoInterface) {
    enterRun();
    VehicleController* vehicle = VehicleController::activePlayerVehicle();
    ASSERT_NE(vehicle, nullptr);
    const RoadView plain = measure("no nitro", vehicle->topSpeed());
    EXPECT_GE(plain.seconds, kWantedSeconds) << "the road ahead ends at " << plain.endedBy;

    ASSERT_NE(NitroManager::instance, nullptr);
    NitroManager& nitro = *NitroManager::instance;
    nitro.ApplyNitro();
    advance(1);  // the camera's pull-back and the shake settle
    ASSERT_TRUE(nitro.isNitro);
    const RoadView boosted = measure("nitro", vehicle->topSpeed());
    EXPECT_GE(vehicle->topSpeed(), nitro.orignalSpeed + nitro.nitroBoost - 1e-3f);
    EXPECT_GE(boosted.seconds, kWantedSeconds) << "the road ahead ends at " << boosted.endedBy;
}

TEST_F(RoadInViewTest, EveryNoticeARunShowsKeepsOffTheRoadAhead) {
    enterRun();
    ASSERT_NE(NitroManager::instance, nullptr);
    NitroManager::instance->ApplyNitro();
    advance(1);
    showEveryNotice();
    frames(2);
    EXPECT_TRUE(engine.findAll("LowFuelIndication").front()->activeInHierarchy());
    const RoadView v = measure("nitro, every notice up", VehicleController::activePlayerVehicle()->topSpeed());
    if (const char* dir = std::getenv("LR_SCREENSHOT_DIR")) {
        DrawList dl;
        buildDrawList(dl);
        SoftwareRenderer r(540, 960);
        r.draw(dl);
        std::string error;
        EXPECT_TRUE(r.savePng((std::filesystem::path(dir) / "run_every_notice.png").string(), error)) << error;
    }
    EXPECT_GE(v.seconds, kWantedSeconds) << "the road ahead ends at " << v.endedBy;
}

TEST_F(RoadInViewTest, OnEveryPhoneShapeTheRoadAheadStaysInTheOpen) {
    enterRun();
    ASSERT_NE(NitroManager::instance, nullptr);
    NitroManager::instance->ApplyNitro();
    advance(1);
    const struct {
        const char* name;
        int w, h;
    } shapes[] = {{"nitro, 9:16", 540, 960}, {"nitro, 9:19.5", 540, 1170}, {"nitro, 9:21", 540, 1260}};
    for (const auto& shape : shapes) {
        Screen::setSize(shape.w, shape.h);
        frames(1);
        const RoadView v = measure(shape.name, VehicleController::activePlayerVehicle()->topSpeed());
        EXPECT_GE(v.seconds, kWantedSeconds) << shape.name << ": the road ahead ends at " << v.endedBy;
    }
    Screen::reset();
}

}  // namespace
}  // namespace lr::test
