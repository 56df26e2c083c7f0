/*
 * Checks commands in which a finger's position and whatever lies on top decide the outcome: touch,
 * touch-at, swipe and buttons. The constructor registers build as the start scene, which lays out
 * free, covered, off-screen and disabled buttons with a pop-up above them. Tests send a line, read
 * the JSON reply and compare it with the clicks map, which the button listeners fill by object
 * name. The last test calls the C++ functions directly and expects the same answers.
 */
#include "app/desktop/driver.h"

#include "app/screen_buttons.h"
#include "platform/core/reflect.h"
#include "platform/prefs/prefs.h"
#include "platform/services/ad_network.h"
#include "platform/ui/ui.h"
#include "support/world.h"

#include <map>
#include <vector>

namespace lr::test {
namespace {

// A screen of 1080 x 1920 reference pixels: buttons a finger can and cannot reach, and a
// pop-up on a root of its own above them.
class DriverTouchTest : public WorldTest {
protected:
    DriverTouchTest() {
        Prefs::resetForTests();
        UiInput::setCoverCheck({});
        // Ads stay up until something closes them, so the test can touch the close button itself.
        // The destructor switches this back on for later tests.
        AdNetwork::setAutoClose(false);
        // With no latency an ad arrives within a couple of frames, so a test need not wait for it.
        AdNetwork::setLatency(AdKnobTarget::All, 0);
        engine.registerScene(0, "Screen", [this] { build(); });
        DriverOptions o;
        o.startScene = 0;
        driver = std::make_unique<Driver>(engine, o);
    }
    ~DriverTouchTest() override {
        UiInput::setCoverCheck({});
        AdNetwork::setAutoClose(true);
        Prefs::resetForTests();
    }

    // A button of w x h whose centre lies at (x, y) of the screen (top-left origin).
    Object& button(const char* name, Object& parent, Vec2 centre, Vec2 size, const char* label = nullptr) {
        Object& o = Object::create(name, &parent);
        auto& r = o.addComponent<UiRect>();
        r.sizeDelta = size;
        // Turns top-left coordinates with y down into an offset from the screen's centre with y
        // up: (540, 300) becomes (0, 660). This holds only while the parent's centre is the
        // screen's centre.
        r.anchoredPosition = {centre.x - 540.f, 960.f - centre.y};
        o.addComponent<UiImage>();
        // The name is kept as a pointer, so it must outlive the button; string literals do.
        o.addComponent<UiButton>().onClick.addListener([this, name] { ++clicks[name]; });
        if (label) {
            Object& t = Object::create("Label", &o);
            t.addComponent<UiRect>().stretchToParent();
            t.addComponent<UiText>().text = label;
        }
        return o;
    }
    Object& panel(const char* name, Object& parent, Vec2 centre, Vec2 size) {
        Object& o = Object::create(name, &parent);
        auto& r = o.addComponent<UiRect>();
        r.sizeDelta = size;
        r.anchoredPosition = {centre.x - 540.f, 960.f - centre.y};
        // Takes the finger but has no button, so a panel hides what is behind it and is itself
        // refused as notInteractable.
        o.addComponent<UiImage>().raycastTarget = true;
        return o;
    }

    // Creation order matters: a sibling made later is drawn over earlier ones, which is how Badge
    // comes to cover part of Partly.
    void build() {
        Object& canvas = Object::create("Canvas");
        canvas.addComponent<UiRoot>();
        canvas.addComponent<UiRect>().stretchToParent();
        button("Plain", canvas, {540, 300}, {300, 120}, "PLAY");
        // Covers y 900-1020 and x 390-690, entirely inside the pop-up window's 190-890 by
        // 760-1160, so no point of it can be reached.
        button("Under", canvas, {540, 960}, {300, 120});
        // Its left 300 of 400 lie under a badge drawn after it: the free part is x 640-740.
        button("Partly", canvas, {540, 1500}, {400, 120});
        panel("Badge", canvas, {490, 1500}, {300, 200});
        // Spans x 1300-1500 on a screen 1080 wide, so all of it is outside.
        button("Off", canvas, {1400, 300}, {200, 100});
        button("Locked", canvas, {540, 1750}, {300, 100}).getComponent<UiButton>()->interactable = false;
        button("Hidden", canvas, {200, 1750}, {150, 100}).setActive(false);
        Object& slider = Object::create("Volume", &canvas);
        auto& sr = slider.addComponent<UiRect>();
        // The track runs from x 140 to 940, centred on 540 at y 600. The swipe test depends on
        // these numbers.
        sr.sizeDelta = {800, 60};
        sr.anchoredPosition = {0, 960.f - 600.f};
        slider.addComponent<UiSlider>();

        Object& popup = Object::create("Popup");
        // Puts this root above Canvas whatever order the two were created in.
        popup.addComponent<UiRoot>().sortOrder = 10;
        popup.addComponent<UiRect>().stretchToParent();
        Object& window = panel("Window", popup, {540, 960}, {700, 400});
        button("Ok", window, {540 + 0, 960 + 100}, {200, 80}, "OK");
        // The Ok button's centre is given in the screen's frame; its parent sits at the
        // screen's centre, so its anchored position is the same offset.
    }

    Json send(const std::string& line) {
        const std::string reply = driver->handle(line);
        EXPECT_EQ(reply.find('\n'), std::string::npos) << "one line per reply";
        return Json::parse(reply);
    }

    std::unique_ptr<Driver> driver;
    // Looking up a name that was never clicked gives 0, so tests can read any entry without
    // preparing it.
    std::map<std::string, int> clicks;
};

TEST_F(DriverTouchTest, TouchGoesWhereAFingerWouldAndIsRefusedWhereItCannot) {
    struct Case {
        const char* path;
        const char* type;  // nullptr: taken
        const char* by;    // covered: what took it
    };
    const Case cases[] = {
        {"Canvas/Plain", nullptr, nullptr},
        {"Canvas/Under", "covered", "Popup/Window"},
        {"Canvas/Partly", nullptr, nullptr},
        {"Canvas/Off", "offscreen", nullptr},
        {"Canvas/Locked", "notInteractable", nullptr},
        {"Canvas/Hidden", "inactive", nullptr},
        {"Canvas/Badge", "notInteractable", nullptr},
        {"Popup/Window/Ok", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The part after the last slash is the key the button's listener counts under.
        const std::string name = std::string(c.path).substr(std::string(c.path).rfind('/') + 1);
        const int before = clicks[name];
        const Json r = send(std::string("touch ") + c.path);
        if (!c.type) {
            EXPECT_EQ(r.value("ok", false), true) << r.dump();
            // A touch is accepted only if the object asked for is the one that takes it, so the
            // reply must name the same path.
            EXPECT_EQ(r.value("hit", ""), c.path);
            EXPECT_EQ(clicks[name], before + 1);
            continue;
        }
        EXPECT_EQ(r.value("ok", true), false) << r.dump();
        EXPECT_EQ(r.value("type", ""), c.type) << r.dump();
        EXPECT_FALSE(r.value("error", "").empty());
        if (c.by) {
            EXPECT_EQ(r.value("by", ""), c.by) << r.dump();
        }
        EXPECT_EQ(clicks[name], before) << "a refused touch clicks nothing";
    }
    // The touch aimed at Under was stopped by the window and did not pass through to the button
    // behind.
    EXPECT_EQ(clicks["Under"], 0);
    EXPECT_EQ(send("touch Canvas/Nowhere").value("type", ""), "objectNotFound");
    EXPECT_EQ(send("touch").value("type", ""), "badArgument");
}

TEST_F(DriverTouchTest, ButtonsListsWhatAnyPointOfItsRectReachesTopmostFirst) {
    const Json r = send("buttons");
    ASSERT_EQ(r.value("ok", false), true) << r.dump();
    std::vector<std::string> paths;
    std::map<std::string, Json> byPath;
    for (const Json& b : r["buttons"]) {
        paths.push_back(b["path"].get<std::string>());
        byPath[b["path"].get<std::string>()] = b;
    }
    // The pop-up's root comes first, then Canvas from front to back: Partly was made after Plain,
    // so it is listed before it. Covered, off-screen, locked and hidden buttons are left out.
    const std::vector<std::string> want{"Popup/Window/Ok", "Canvas/Partly", "Canvas/Plain"};
    EXPECT_EQ(paths, want) << r.dump();

    EXPECT_EQ(byPath["Canvas/Plain"]["text"], "PLAY");
    // Left, top, width and height: the centre (540, 300) less half of 300 x 120 gives (390, 240).
    EXPECT_EQ(byPath["Canvas/Plain"]["rect"], Json::array({390, 240, 300, 120}));
    EXPECT_EQ(byPath["Canvas/Plain"]["point"], Json::array({540, 300}));
    EXPECT_EQ(byPath["Popup/Window/Ok"]["text"], "OK");
    EXPECT_EQ(byPath["Canvas/Partly"]["text"], "");
    // The centre lies under the badge: the point is the middle of the free strip.
    const Json point = byPath["Canvas/Partly"]["point"];
    ASSERT_EQ(point.size(), 2u);
    EXPECT_GE(point[0].get<float>(), 640.f);
    EXPECT_LT(point[0].get<float>(), 740.f);
    // The listed point is sent back as printed, which shows that a caller can touch exactly what
    // the list offers.
    const Json hit = send("touch-at " + point[0].dump() + " " + point[1].dump());
    EXPECT_EQ(hit.value("hit", ""), "Canvas/Partly") << hit.dump();
    EXPECT_EQ(clicks["Partly"], 1);
}

TEST_F(DriverTouchTest, TouchAtRefusesWithATypeAndSaysWhatTheFingerMet) {
    struct Case {
        const char* args;
        const char* type;
        const char* hitOrBy;
    };
    // Valid points start at 0 and stop short of the size, so y 1920 is already off the screen. 300
    // 960 is inside the window but left of Ok, which spans x 440-640.
    const Case cases[] = {
        {"540 300", nullptr, "Canvas/Plain"},
        {"540 1060", nullptr, "Popup/Window/Ok"},
        {"300 960", "notInteractable", "Popup/Window"},  // the pop-up's panel, not a button
        {"540 1750", "notInteractable", "Canvas/Locked"},
        {"20 20", "notInteractable", nullptr},           // nothing there at all
        {"-1 300", "offscreen", nullptr},
        {"540 1920", "offscreen", nullptr},
        {"540", "badArgument", nullptr},
        {"x 300", "badArgument", nullptr},
        {"540 nan", "badArgument", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Json r = send(std::string("touch-at ") + c.args);
        if (!c.type) {
            EXPECT_EQ(r.value("ok", false), true) << r.dump();
            EXPECT_EQ(r.value("hit", ""), c.hitOrBy);
            continue;
        }
        EXPECT_EQ(r.value("ok", true), false) << r.dump();
        EXPECT_EQ(r.value("type", ""), c.type) << r.dump();
        // Empty background has nothing to name, so "by" is checked only for rows that expect it.
        if (c.hitOrBy) {
            EXPECT_EQ(r.value("by", ""), c.hitOrBy) << r.dump();
        }
    }
    EXPECT_EQ(clicks["Plain"], 1);
    EXPECT_EQ(clicks["Ok"], 1);
    EXPECT_EQ(clicks["Locked"], 0);
}

TEST_F(DriverTouchTest, SwipeDragsOverFramesAndListenersHearEveryPointerEvent) {
    // Starts the world before counting, so the frame difference below comes from the swipe alone.
    send("frames 1");
    std::vector<PointerPhase> phases;
    Vec2 last{0.f};
    UiInput::onPointer([&](PointerPhase ph, Vec2 p) {
        phases.push_back(ph);
        last = p;
    });
    const long long before = engine.frameCount();
    const Json r = send("swipe 140 600 740 600 0.5");
    EXPECT_EQ(r.value("ok", false), true) << r.dump();
    EXPECT_EQ(engine.frameCount() - before, 30) << "half a second of frames";
    // One Down, 30 events in between for the 30 frames of half a second, and one Up.
    ASSERT_EQ(phases.size(), 32u);
    EXPECT_EQ(phases.front(), PointerPhase::Down);
    EXPECT_EQ(phases[1], PointerPhase::Move);
    EXPECT_EQ(phases.back(), PointerPhase::Up);
    EXPECT_EQ(last, Vec2(740, 600));
    Object* volume = engine.findAll("Volume").front();
    ASSERT_TRUE(volume);
    // (740 - 140) / 800 = 0.75 of the track.
    EXPECT_NEAR(volume->getComponent<UiSlider>()->value(), 0.75f, 1e-4f) << "dragged three quarters along";
    // In turn: no duration, a negative one, a coordinate that is not a number, and a duration that
    // is too long.
    for (const char* bad : {"swipe 1 2 3 4", "swipe 1 2 3 4 -1", "swipe a 2 3 4 1", "swipe 1 2 3 4 99999"})
        EXPECT_EQ(send(bad).value("type", ""), "badArgument") << bad;
}

TEST_F(DriverTouchTest, AnInterstitialCoversTheGameAndListsItsOwnCloseButton) {
    send("frames 1");
    std::shared_ptr<InterstitialAd> ad;
    InterstitialAd::load("inter", {}, {}, [&](std::shared_ptr<InterstitialAd> a, std::optional<AdError>) { ad = a; });
    // The load answers through its callback, which needs frames to run; the assertion below stops
    // the test before a null ad is used.
    send("frames 2");
    ASSERT_TRUE(ad);
    ad->show();
    // Gives the ad six seconds of game time, after which its close button is expected in the list.
    send("advance 6");
    ASSERT_TRUE(AdNetwork::showing());

    const Json list = send("buttons");
    ASSERT_EQ(list["buttons"].size(), 1u) << "only the ad's close button: " << list.dump();
    const std::string close = list["buttons"][0]["path"].get<std::string>();
    const Json covered = send("touch Canvas/Plain");
    EXPECT_EQ(covered.value("type", ""), "covered") << covered.dump();
    // Only the presence of a name is checked, so the test does not depend on what the ad calls its
    // parts.
    EXPECT_TRUE(covered.contains("by"));
    EXPECT_EQ(clicks["Plain"], 0);

    // The path from the list is used as it is, so the ad's button can be touched in the same way
    // as the game's own.
    const Json closed = send("touch " + close);
    EXPECT_EQ(closed.value("hit", ""), close) << closed.dump();
    EXPECT_FALSE(AdNetwork::showing());
    // No frame has run since: the list is the screen as it is now, not the last frame's.
    const Json after = send("buttons");
    for (const Json& b : after["buttons"]) EXPECT_NE(b["path"], close) << after.dump();
    // Plain was refused while the ad was up and is accepted now, with no frame in between.
    EXPECT_EQ(send("touch Canvas/Plain").value("hit", ""), "Canvas/Plain");
}

TEST_F(DriverTouchTest, TheCppFrontDoorMatchesTheDriver) {
    // The functions below do not go through the driver, so a command has to start the world first.
    send("frames 1");
    const std::vector<ReachableButton> buttons = reachableButtons();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0].path, "Popup/Window/Ok");
    Object* under = engine.findAll("Under").front();
    ASSERT_TRUE(under);
    // Asks for the object, not a point, and gets the same refusal and the same covering path as
    // the touch command.
    const TouchResult r = touchObject(*under);
    EXPECT_EQ(r.refusal, TouchRefusal::Covered);
    EXPECT_EQ(r.by, "Popup/Window");
    // The second entry is Partly, whose centre is covered, so this passes only if the listed point
    // lies in its free strip.
    const TouchResult ok = touchPoint(buttons[1].point);
    EXPECT_TRUE(ok.ok()) << ok.message;
    EXPECT_EQ(ok.hit, buttons[1].object);
}

}  // namespace
}  // namespace lr::test
