/*
 * Feeds text command lines to a Driver built over a two-scene engine and checks both the one-line
 * JSON replies and the state they leave behind. The fixture only registers the scenes; the first
 * command that needs the world makes buildScene run, and frames pass when a command asks for them.
 * Tests go through send, ok or refused, which all end in Driver::handle, and they read click
 * totals that the fixture's buttons share. Preferences, the cover check and the clock outlive a
 * single test, so they are put back by hand.
 */
#include "support/temp_dir.h"
#include "app/desktop/driver.h"

#include "app/probe_controller.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "support/world.h"

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace lr::test {
namespace {

namespace fs = std::filesystem;

class DriverTest : public WorldTest {
protected:
    // Registering a scene stores its builder without running it, so activeSceneIndex is still -1
    // when the constructor ends. The resets come first because an earlier test in the same process
    // may have left preferences or a cover check behind.
    DriverTest() {
        Prefs::resetForTests();
        UiInput::setCoverCheck({});
        // Lines such as "field ProbeController.count" look the class up by name, so it has to be
        // in the registry before a test sends one.
        reflectClass_ProbeController(ReflectRegistry::global());
        dataDir = tmp.path();
        engine.registerScene(0, "Splash", [this] { buildScene(); });
        engine.registerScene(1, "MainMenu", [] { Object::create("Menu"); });
        DriverOptions o;
        // This folder is also where screenshots may go: absolute paths inside it are accepted,
        // while /etc/shot.png is refused.
        o.dataDir = dataDir.string();
        driver = std::make_unique<Driver>(engine, o);
    }
    // Repeats the resets so that a test which ends early, between setting a cover check and
    // clearing it, does not affect the next one.
    ~DriverTest() override {
        UiInput::setCoverCheck({});
        Prefs::resetForTests();
    }

    // Buttons made here get no position of their own and so share the default one. That is fine
    // for tap and press, which pick their target by path.
    UiButton& button(const char* name, Object* parent) {
        Object& o = Object::create(name, parent);
        o.addComponent<UiRect>().sizeDelta = {200, 80};
        o.addComponent<UiImage>();
        auto& b = o.addComponent<UiButton>();
        // The three counters are totals over all the fixture's buttons. A test that needs to know
        // which button reacted must touch one at a time and compare totals.
        b.onClick.addListener([this] { ++clicks; });
        b.onPress.addListener([this] { ++presses; });
        b.onRelease.addListener([this] { ++releases; });
        return b;
    }

    void buildScene() {
        Object& keeper = Object::create("Keeper");
        // Keeps this root and its child Item through a scene load, which the path test checks
        // after moving to scene 1.
        keeper.dontDestroyOnLoad();
        Object::create("Item", &keeper);
        Object& canvas = Object::create("Canvas");
        canvas.addComponent<UiRoot>();
        canvas.addComponent<UiRect>().stretchToParent();
        button("Play", &canvas);
        // Only the second Play is moved, so a reply with [10, -20] proves that Canvas/Play[1]
        // found this one and not its namesake.
        if (auto* second = button("Play", &canvas).getComponent<UiRect>()) second->anchoredPosition = {10, -20};
        button("Locked", &canvas).interactable = false;
        button("Hidden", &canvas).gameObject().setActive(false);
        // Zero scale in x and y leaves the button active and interactable but with no area to
        // touch, a separate reason for refusal.
        button("Shrunk", &canvas).transform().setLocalScale({0, 0, 1});
        Object& label = Object::create("Label", &canvas);
        label.addComponent<UiRect>();
        label.addComponent<UiText>().text = "Hello";
        Object& overlay = Object::create("Overlay");
        // Input is switched off on the root, not on the button, so Blocked is refused although its
        // own settings are all in order.
        overlay.addComponent<UiRoot>().inputEnabled = false;
        button("Blocked", &overlay);
        Object::create("Probe").addComponent<ProbeController>();
    }

    Json send(const std::string& line) {
        const std::string reply = driver->handle(line);
        EXPECT_EQ(reply.find('\n'), std::string::npos) << "one line per reply";
        return Json::parse(reply);
    }
    // Uses EXPECT, so a refused line marks the test as failed but still returns the reply and lets
    // the test run on.
    Json ok(const std::string& line) {
        Json r = send(line);
        EXPECT_EQ(r.value("ok", false), true) << line << " -> " << r.dump();
        return r;
    }
    // Checks the raw text as well as the parsed reply, because the order of the keys, "ok" first
    // and "error" next, is part of the format and parsed lookups would not notice a change.
    void refused(const std::string& line, const char* type) {
        const std::string raw = driver->handle(line);
        const Json r = Json::parse(raw);
        // A search from the back limited to position 0 can match only at the start, so this is a
        // prefix test.
        EXPECT_EQ(raw.rfind("{\"ok\":false,\"error\":", 0), 0u) << line << " -> " << raw;
        EXPECT_EQ(r.value("type", ""), type) << line << " -> " << raw;
        EXPECT_FALSE(r.value("error", "").empty()) << line;
    }

    // Declared before the driver, and members are destroyed in reverse order, so the folder
    // outlives the driver that was given its path.
    TempDir tmp{"lr_driver_"};
    fs::path dataDir;
    std::unique_ptr<Driver> driver;
    int clicks = 0, presses = 0, releases = 0;
};

TEST_F(DriverTest, NothingStartsBeforeTheWorldIsTouchedAndNoFrameBeforeTheFirstAdvance) {
    // None of these lines needs a scene. The last one works too because Counter is a static
    // member, which can be set without an object.
    for (const char* line : {"net off", "clock set 2030-01-02T03:04:05", "prefs set Boot int 1", "app", "log",
                             "help", "set ProbeController.Counter 3"})
        ok(line);
    EXPECT_FALSE(driver->started());
    EXPECT_EQ(engine.activeSceneIndex(), -1);
    EXPECT_FALSE(Application::internetReachable());
    EXPECT_EQ(ProbeController::Counter, 3);

    // This is the first line that needs the world, so scene 0 is built here, after the checks
    // above have seen it unbuilt.
    EXPECT_EQ(ok("scene"), Json::parse(R"({"ok":true,"index":0,"name":"Splash"})"));
    EXPECT_EQ(engine.frameCount(), 0u) << "building the first scene runs no frame";

    struct Case {
        const char* line;
        int frames;
    };
    // Seconds become frames of 1/60 s, rounded up: 0.0166 x 60 = 0.996 gives 1 frame, while 0.0167
    // x 60 = 1.002 already gives 2.
    for (const Case c : {Case{"advance 0.5", 30}, {"advance 0.0166", 1}, {"advance 0.0167", 2}, {"advance 0.1", 6},
                         {"advance 0", 0}, {"frames 0", 0}, {"frames 7", 7}}) {
        const auto before = engine.frameCount();
        const Json r = ok(c.line);
        EXPECT_EQ(r["frames"], c.frames) << c.line;
        EXPECT_EQ(engine.frameCount() - before, static_cast<std::uint64_t>(c.frames)) << c.line;
    }
    // Zero frames makes this a plain reading of the time without moving it.
    const Json r = ok("frames 0");
    // The frames above add up to 30 + 1 + 2 + 6 + 7 = 46. Time follows whole frames run, not the
    // seconds asked for, so rounding up shows in the total.
    EXPECT_NEAR(r["time"].get<double>(), 46 / 60.0, 1e-9);
    EXPECT_NEAR(r["unscaledTime"].get<double>(), 46 / 60.0, 1e-9);
    EXPECT_EQ(r["timeScale"], 1.0);
    EXPECT_EQ(r["scene"], 0);
}

TEST_F(DriverTest, EveryRefusalHasItsKind) {
    struct Case {
        const char* line;
        const char* type;
    };
    // Command words are case sensitive and one space ends them, so a doubled or trailing space
    // spoils a numeric argument. Numbers must be whole tokens within range: "1s" and 1e9 are both
    // refused. A screenshot path can be well formed and still fail with ioError when its folder
    // does not exist.
    const Case cases[] = {
        {"bogus", "unknownCommand"},
        {"", "unknownCommand"},
        {"Advance 1", "unknownCommand"},
        {"advance", "badArgument"},
        {"advance  1", "badArgument"},
        {"advance -1", "badArgument"},
        {"advance nan", "badArgument"},
        {"advance inf", "badArgument"},
        {"advance 1s", "badArgument"},
        {"advance 1e9", "badArgument"},
        {"frames 1.5", "badArgument"},
        {"frames -1", "badArgument"},
        {"frames 99999999999", "badArgument"},
        {"get Nope", "objectNotFound"},
        {"tap Canvas/Nope", "objectNotFound"},
        {"tap Canvas/Locked", "notInteractable"},
        {"field Nobody.x", "memberNotFound"},
        {"field ProbeController.nothing", "memberNotFound"},
        {"call ProbeController.nothing", "memberNotFound"},
        {"field ProbeController", "badArgument"},
        {"set ProbeController.count abc", "badArgument"},
        {"set ProbeController.count [1]", "badArgument"},
        {"set ProbeController.count \"5\"", "badArgument"},
        {"set ProbeController.secret 1", "badArgument"},
        {"call ProbeController.Bump", "badArgument"},
        {"call ProbeController.Bump \"x\"", "badArgument"},
        {"call ProbeController.Bump 1 ", "badArgument"},
        {"prefs", "badArgument"},
        {"prefs get", "badArgument"},
        {"prefs set K float 1", "badArgument"},
        {"prefs set K int 99999999999", "badArgument"},
        {"prefs set K int", "badArgument"},
        {"net maybe", "badArgument"},
        {"focus away", "badArgument"},
        {"pause-app yes", "badArgument"},
        {"clock set 2024-02-30T00:00:00", "badArgument"},
        {"clock set 2024-02-01 00:00:00", "badArgument"},
        {"clock advance -5", "badArgument"},
        {"log -1", "badArgument"},
        {"log x", "badArgument"},
        {"screenshot shot.jpg", "badArgument"},
        {"screenshot .png", "badArgument"},
        {"screenshot ../shot.png", "badArgument"},
        {"screenshot /etc/shot.png", "badArgument"},
        {"screenshot no_such_folder/shot.png", "ioError"},
        {"quit now", "badArgument"},
    };
    for (const auto& c : cases) refused(c.line, c.type);
    // Refused lines must have no side effects: no frame ran, no handler fired, and "quit now" did
    // not count as a quit.
    EXPECT_EQ(engine.frameCount(), 0u);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(driver->quitCommanded());

    // Taking the front needs a non-empty result, which holds because the lines above have already
    // built the scene. The flush completes the removal here, since no frame runs to do it.
    engine.findAll("Probe").front()->destroy();
    engine.flushDestroyed();
    // The same Bump call with a valid argument now fails for lack of an object, so the kind
    // separates a missing instance from a missing member.
    refused("field ProbeController.count", "noInstance");
    refused("call ProbeController.Bump 1", "noInstance");
    EXPECT_EQ(ok("field ProbeController.Limit")["value"], 40) << "class-wide members need no instance";
}

TEST_F(DriverTest, PrefsTakeTheRestOfTheLineVerbatim) {
    // One space after "str" is the separator and everything behind it is the value, so the second
    // leading space and the trailing one are both kept.
    ok("prefs set Name str  two  spaces ");
    EXPECT_EQ(ok("prefs get Name"), Json::parse(R"({"ok":true,"exists":true,"type":"string","value":" two  spaces "})"));
    ok("prefs set Empty str ");
    EXPECT_EQ(ok("prefs get Empty")["value"], "");
    // Without even the separating space the value is still an empty string, whereas an int without
    // a value is refused.
    ok("prefs set Bare str");
    EXPECT_EQ(ok("prefs get Bare")["value"], "");
    ok("prefs set Coins int -42");
    EXPECT_EQ(ok("prefs get Coins"), Json::parse(R"({"ok":true,"exists":true,"type":"int","value":-42})"));
    // Read through Prefs itself to show that the driver writes to the same store the game reads,
    // with the int type intact.
    EXPECT_EQ(Prefs::getInt("Coins"), -42);
    ok("prefs delete Coins");
    // Compared as raw text, which proves that a missing key brings no "type" or "value" at all.
    EXPECT_EQ(driver->handle("prefs get Coins"), R"({"ok":true,"exists":false})");
    ok("prefs flush");
    EXPECT_EQ(driver->handle("prefs get Name\r"), driver->handle("prefs get Name")) << "a CR before the LF is dropped";
}

TEST_F(DriverTest, NumbersThatAreNotFiniteAreNull) {
    // JSON has no way to write NaN or infinity, so printing such a number as it is would make the
    // whole line unreadable to a parser.
    EXPECT_EQ(driver->handle("field ProbeController.broken"), R"({"ok":true,"value":null})");
    EXPECT_EQ(ok("field ProbeController.tint")["value"], Json::parse("[1.0, 0.5, 0.0, 1.0]"));
}

TEST_F(DriverTest, PathsNameSameNamedSiblingsAndPersistentRoots) {
    // The first of several same-named siblings has no index and later ones count from there, so
    // the second is [1]. These paths can be sent back unchanged in other commands.
    EXPECT_EQ(ok("find Play")["paths"], Json::parse(R"(["Canvas/Play", "Canvas/Play[1]"])"));
    EXPECT_EQ(ok("find Hidden")["paths"], Json::parse(R"(["Canvas/Hidden"])")) << "inactive objects count";
    EXPECT_EQ(ok("find Nope")["paths"], Json::array());

    const Json second = ok("get Canvas/Play[1]");
    EXPECT_EQ(second["path"], "Canvas/Play[1]");
    EXPECT_EQ(second["anchoredPosition"], Json::parse("[10.0, -20.0]"));
    EXPECT_EQ(second["size"], Json::parse("[200.0, 80.0]"));
    EXPECT_EQ(second["interactable"], true);
    EXPECT_EQ(second["fill"], 1.0);
    EXPECT_EQ(second["alpha"], 1.0);
    EXPECT_EQ(second["localScale"], Json::parse("[1.0, 1.0, 1.0]"));
    const Json hidden = ok("get Canvas/Hidden");
    EXPECT_EQ(hidden["active"], false);
    EXPECT_EQ(hidden["activeInHierarchy"], false);
    EXPECT_EQ(ok("get Canvas/Label")["text"], "Hello");
    // Keys depend on the object's components: Keeper has no UiText, so the key is absent rather
    // than empty.
    EXPECT_FALSE(ok("get Keeper").contains("text"));

    engine.loadScene(1);
    ok("advance 0.1");
    EXPECT_EQ(ok("scene")["name"], "MainMenu");
    // A root kept across loads is addressed like any other, with no special prefix, while Canvas
    // went away with its scene.
    EXPECT_EQ(ok("find Item")["paths"], Json::parse(R"(["Keeper/Item"])"));
    ok("get Keeper/Item");
    refused("get Canvas/Play", "objectNotFound");
}

TEST_F(DriverTest, TapsRunTheirHandlersBeforeTheReplyAndRefuseWhatAPlayerCouldNotTouch) {
    // No frame is run between the line and the counts, so press, release and click have all been
    // handled by the time the reply is returned.
    ok("tap Canvas/Play[1]");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);
    ok("press Canvas/Play");
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(releases, 1);
    ok("release Canvas/Play");
    EXPECT_EQ(releases, 2);

    // Each path fails for its own reason: not interactable, inactive, zero scale, input off on the
    // root, and no button component at all.
    for (const char* path : {"Canvas/Locked", "Canvas/Hidden", "Canvas/Shrunk", "Overlay/Blocked", "Canvas/Label"}) {
        for (const char* verb : {"tap ", "press "}) refused(std::string(verb) + path, "notInteractable");
    }
    // Stands for something lying over the whole screen. The same button was accepted a few lines
    // earlier, so only the cover can cause this refusal.
    UiInput::setCoverCheck([] { return true; });
    refused("tap Canvas/Play", "notInteractable");
    // The kind is the same for all these refusals, so the message has to name the cover.
    EXPECT_NE(send("tap Canvas/Play")["error"].get<std::string>().find("covered"), std::string::npos);
    UiInput::setCoverCheck({});
    EXPECT_EQ(clicks, 2) << "a press then a release is a click";
    EXPECT_EQ(presses, 2);
}

TEST_F(DriverTest, ControllersAreReachedByTheirNames) {
    ok("set ProbeController.count 5");
    EXPECT_EQ(ok("field ProbeController.count")["value"], 5);
    ok("set ProbeController.label \"with spaces\"");
    EXPECT_EQ(ok("field ProbeController.label")["value"], "with spaces");
    // Values are written as JSON, and an object reference is given as the object's path in quotes.
    // It reads back as the same path, and null clears it.
    ok("set ProbeController.target \"Canvas/Play[1]\"");
    EXPECT_EQ(ok("field ProbeController.target")["value"], "Canvas/Play[1]");
    ok("set ProbeController.target null");
    EXPECT_TRUE(ok("field ProbeController.target")["value"].is_null());

    // A call that returns nothing gets a reply without a "value" key, which the raw comparison
    // makes sure of.
    EXPECT_EQ(driver->handle("call ProbeController.Bump 2"), R"({"ok":true})");
    EXPECT_EQ(ok("call ProbeController.Twice 21")["value"], 42);
    // The quoted string contains a space yet counts as one argument, so arguments cannot simply be
    // split at spaces.
    EXPECT_EQ(ok("call ProbeController.Describe \"x y\" 2.5 true")["value"], "x y:2!");

    // The call only starts the work and returns. It finishes when frames run, here about 66 of
    // them for 1.1 seconds.
    ok("call ProbeController.FinishLater");
    EXPECT_EQ(ok("field ProbeController.routineDone")["value"], false);
    ok("advance 1.1");
    EXPECT_EQ(ok("field ProbeController.routineDone")["value"], true);
}

TEST_F(DriverTest, ScreenshotsGoOnlyToRealPngPathsInsideTheAllowedFolders) {
    const fs::path shot = dataDir / "shot.png";
    const Json r = ok("screenshot " + shot.string());
    // The reply gives the path with links resolved, and the temp folder itself may be reached
    // through a link, so the expected path is resolved too.
    EXPECT_EQ(r["file"], fs::canonical(shot).string());
    EXPECT_EQ(r["width"], 540);
    EXPECT_EQ(r["height"], 960);
    std::ifstream in(shot, std::ios::binary);
    char sig[8]{};
    in.read(sig, 8);
    // A PNG file starts with one non-text byte followed by the letters PNG. The buffer is zeroed,
    // so a file that is too short fails here as well.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");

    const fs::path outside = fs::temp_directory_path() / "lr_driver_outside.png";
    // Clears what an earlier run may have left, or the last check of this test would mean nothing.
    fs::remove(outside);
    // The link's name lies inside the allowed folder but its target does not, and the target does
    // not exist yet. A check of the name alone, or of existing targets alone, would let the write
    // through.
    fs::create_symlink(outside, dataDir / "link.png");
    refused("screenshot " + (dataDir / "link.png").string(), "badArgument");
    // Here the folder part of the path is the link, so parents have to be resolved as well as the
    // last name.
    fs::create_directory_symlink("/etc", dataDir / "etc");
    refused("screenshot " + (dataDir / "etc" / "x.png").string(), "badArgument");
    EXPECT_FALSE(fs::exists(outside));
}

// Any shape of screen for tests and screenshots: the size in pixels, the reference space
// it lays out in (1080 wide, taller for a taller phone), and screenshots of that size.
TEST_F(DriverTest, ScreenTakesAnySizeAndScreenshotsFollowIt) {
    Json r = ok("screen");
    EXPECT_EQ(r["width"], 540);
    EXPECT_EQ(r["height"], 960);
    EXPECT_EQ(r["refWidth"], 1080);
    EXPECT_EQ(r["refHeight"], 1920);
    struct Case {
        int w, h;
        // Height at 1080 wide, kept between 1920 and 2520. 390 x 845 gives 1080 x 845 / 390 =
        // 2340; 400 x 1200 would give 3240 and is held at 2520; 768 x 1024 would give 1440 and is
        // raised to 1920.
        double refHeight;
    };
    // 9:16, 9:19.5, 9:21, taller than 9:21 (bars above and below), wider than 9:16 (bars beside).
    for (const Case c : {Case{1080, 1920, 1920}, Case{390, 845, 2340}, Case{1080, 2520, 2520}, Case{400, 1200, 2520},
                         Case{768, 1024, 1920}}) {
        r = ok("screen " + std::to_string(c.w) + " " + std::to_string(c.h));
        EXPECT_EQ(r["width"], c.w);
        EXPECT_EQ(r["height"], c.h);
        EXPECT_NEAR(r["refHeight"].get<double>(), c.refHeight, 0.01) << c.w << " x " << c.h;
    }
    r = ok("screen 390 844");
    const fs::path shot = dataDir / "tall.png";
    r = ok("screenshot " + shot.string());
    EXPECT_EQ(r["width"], 390);
    EXPECT_EQ(r["height"], 844);
    // Both sizes must be plain positive whole numbers: a fraction and even 1e3 are refused, and
    // 4097 is over the limit.
    for (const char* bad : {"screen 390", "screen 390 844 1", "screen 0 844", "screen 390 -1", "screen 390 4097",
                            "screen abc 844", "screen 390.5 844", "screen 1e3 844"})
        refused(bad, "badArgument");
    EXPECT_EQ(ok("screen")["width"], 390) << "a refused size changes nothing";
}

// A FIFO or a device in a screenshot's place would block the driver (a FIFO waits for
// a reader) or feed it the picture: refused at once, the node left as it was.
TEST_F(DriverTest, ScreenshotsRefuseAFifoOrADeviceInTheirPlace) {
    const fs::path fifo = dataDir / "fifo.png";
    // Stops the test when the FIFO cannot be made, since the refusal below would then be about an
    // ordinary new file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    refused("screenshot " + fifo.string(), "ioError");
    EXPECT_TRUE(fs::is_fifo(fifo));
    fs::create_symlink("/dev/null", dataDir / "null.png");
    // The link leads out of the folder like link.png in the test above, yet the answer is ioError
    // and not badArgument: what kind of node it is decides here.
    refused("screenshot " + (dataDir / "null.png").string(), "ioError");
    ok("screenshot " + (dataDir / "shot.png").string());
    ok("screenshot " + (dataDir / "shot.png").string());  // a regular file is overwritten
}

// The clock runs from 0001-01-01 to 9999-12-31 UTC: a step or a date past either end is
// refused with its kind, and the clock stays where it was.
TEST_F(DriverTest, ClockStepsAndDatesOutsideTheClocksRangeAreRefused) {
    ok("clock set 2030-01-02T03:04:05");
    const Json before = ok("clock");
    // 252460000000 seconds is about 8000 years, which takes 2030 past 9999. The last value is the
    // largest double, which must be caught before it is turned into integer ticks.
    for (const char* line : {"clock advance 1e300", "clock advance 1e12", "clock advance 252460000000",
                             "clock advance 1.7976931348623157e308"}) {
        refused(line, "badArgument");
        EXPECT_EQ(ok("clock")["localTicks"], before["localTicks"]) << line;
    }
    EXPECT_EQ(ok("clock advance 86400")["local"], "2030-01-03T03:04:05");
    ok("clock set 9999-12-31T23:59:59");
    refused("clock advance 1", "badArgument");
    // Half a second still fits inside the last second of the range, and the text shows whole
    // seconds, so it reads the same as before.
    EXPECT_EQ(ok("clock advance 0.5")["local"], "9999-12-31T23:59:59");
    WallClock::resetToReal();  // the clock is the process's: later tests start from now
}

TEST_F(DriverTest, ClockDatesWhoseInstantIsOutsideTheRangeAreRefused) {
    const char* saved = std::getenv("TZ");
    // The text is copied because setenv may invalidate the pointer that getenv returned.
    // Afterwards the pointer serves only to tell an unset TZ from an empty one.
    const std::string old = saved ? saved : "";
    setenv("TZ", "UTC-2", 1);  // two hours east: local midnight of year 1 is the year before in UTC
    // Makes the C library read the changed TZ; without it local time could go on using the old
    // zone.
    tzset();
    ok("clock set 2030-01-02T03:04:05");
    refused("clock set 0001-01-01T00:00:00", "badArgument");
    EXPECT_EQ(ok("clock")["local"], "2030-01-02T03:04:05");
    // Two hours east, 02:00 local is 00:00 UTC, the very first instant of the range, so the limit
    // itself is accepted.
    ok("clock set 0001-01-01T02:00:00");
    setenv("TZ", "UTC+2", 1);
    tzset();
    // Now two hours west: 23:00 local is 01:00 UTC on the following day, past the end, while 21:00
    // is 23:00 UTC and still fits.
    refused("clock set 9999-12-31T23:00:00", "badArgument");
    ok("clock set 9999-12-31T21:00:00");
    WallClock::resetToReal();
    if (saved) setenv("TZ", old.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST_F(DriverTest, QuitRepliesFirst) {
    // The command only raises a flag that the caller reads afterwards, so the reply can still be
    // delivered.
    EXPECT_EQ(driver->handle("quit"), R"({"ok":true})");
    EXPECT_TRUE(driver->quitCommanded());
}

TEST_F(DriverTest, AppReportsTheApplicationSettings) {
    Application::setTargetFrameRate(60);
    Application::openURL("https://example.org/a");
    ok("net off");
    const Json r = ok("app");
    EXPECT_EQ(r["targetFrameRate"], 60);
    EXPECT_EQ(r["reachable"], false);
    EXPECT_EQ(r["openedUrls"], Json::parse(R"(["https://example.org/a"])"));
    EXPECT_EQ(r["version"], Application::version());
    // Only the presence of these keys is checked; their values are not pinned by this test.
    for (const char* key : {"vSync", "sleepTimeout", "runInBackground", "deviceMemoryMb", "packageId", "quitRequested"})
        EXPECT_TRUE(r.contains(key)) << key;
    Log::info("driver test line");
    // The number asks for the newest lines, and the commands sent before this one added none after
    // the test's own.
    EXPECT_EQ(ok("log 1")["lines"], Json::parse(R"(["driver test line"])"));
    // The levels sit beside the lines, one for each, in the same order.
    Log::warning("driver test warning");
    Log::error("driver test error");
    const Json r3 = ok("log 3");
    // The three newest lines come oldest first, in the order they were logged.
    EXPECT_EQ(r3["lines"], Json::parse(R"(["driver test line","driver test warning","driver test error"])"));
    EXPECT_EQ(r3["levels"], Json::parse(R"(["info","warning","error"])"));
    EXPECT_EQ(ok("log 0")["levels"], Json::array());
}

}  // namespace
}  // namespace lr::test
