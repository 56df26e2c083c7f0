// The driver's commands on the device, the store, the clock and the stand-in services:
// the settings a script makes before and during a run, and what the services saw.
#include "ads/ads_manager.h"
#include "ads/fire_base_remote_config.h"
#include "app/desktop/driver_command.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/services/ad_network.h"
#include "platform/services/analytics.h"
#include "platform/services/consent.h"
#include "platform/services/remote_config.h"
#include "platform/services/vibration.h"
#include "shell/sound_manager.h"

#include <cmath>

namespace lr::driver {
namespace {

// Expects ticks counted from midnight at the start of 0001-01-01 and not negative, since integer
// division cuts towards zero. Fractions of a second are dropped. Tick 0 shows the offset at work:
// days becomes 306, the year of the era 0, the day of the year 306 and the month index 10, which
// comes out as 0001-01-01T00:00:00.
std::string formatLocal(std::int64_t ticks) {
    std::int64_t secs = ticks / kTicksPerSecond;
    std::int64_t days = secs / 86400;
    const std::int64_t sod = secs % 86400;
    // Civil date from days since 0001-01-01 (proleptic Gregorian), via a March-based year.
    days += 306;  // 0000-03-01 is 306 days before 0001-01-01
    // The Gregorian calendar repeats every 400 years, or 146097 days, so doe runs from 0 to 146096
    // and the steps below need to handle only one such cycle.
    const std::int64_t era = days / 146097;
    const std::int64_t doe = days - era * 146097;
    // The corrections take out leap days so that dividing by 365 gives the right year, 0 to 399.
    // For doe 1460, the 29 February that ends the fourth March-based year, (1460 - 1) / 365 is 3;
    // without the correction it would already be 4.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    // Day of the March-based year, 0 for 1 March up to 365 for a leap day. With doe 1460 and yoe 3
    // it is 1460 - 1095 = 365.
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month index with March as 0. Starting in March puts the leap day last, so month lengths
    // follow one fixed pattern of 153 days per five months. Day 365 gives 1827 / 153 = 11, and the
    // day of the month is then 365 - 337 + 1 = 29.
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    // Indexes 0 to 9 are March to December; 10 and 11 are January and February.
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March-based year but belong to the next calendar year, hence
    // the added 1.
    const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", y, m, d, sod / 3600, sod / 60 % 60, sod % 60);
}

// Shared by clock now, clock set and clock advance, so the last two answer with the time after
// their change. The text stops at whole seconds; localTicks keeps the fraction.
Reply clockReply() {
    Reply r = okReply();
    r["local"] = formatLocal(WallClock::nowLocalTicks());
    r["localTicks"] = WallClock::nowLocalTicks();
    return r;
}


// An unknown word and a known but disallowed init end in the same refusal, whose text lists init
// only where the command takes it. badArgument does not return, so the dereference below it is
// reached only with a value.
AdKnobTarget parseKnobTarget(std::string_view s, const char* what, bool initAllowed) {
    const auto t = parseAdKnobTarget(s);
    if (!t || (*t == AdKnobTarget::Init && !initAllowed))
        badArgument(std::string(what) + " takes banner, interstitial, rewarded, appopen or all" +
                    (initAllowed ? " or init" : "") + ", got '" + std::string(s) + "'");
    return *t;
}

// Whether a notice the facade holds is up; false when the facade or the notice is gone.
template <class W>
bool noticeActive(const W& notice) {
    Object* o = notice.get();
    return o && o->activeSelf();
}

// The last entry of the wanted kind wins when the list holds several. With none, exists and
// visible are false and position, where asked for, is null, so the keys of the reply do not depend
// on the state. The pointer refers into the caller's vector and is used only within this call.
Reply bannerState(const std::vector<BannerInfo>& banners, AdSize::Kind kind, bool withPosition) {
    const BannerInfo* last = nullptr;
    for (const auto& b : banners)
        if (b.size == kind) last = &b;
    Reply r;
    r["exists"] = last != nullptr;
    r["visible"] = last && last->visible;
    if (withPosition) r["position"] = last ? Reply(std::string(toString(last->position))) : Reply(nullptr);
    return r;
}

Reply adsStateReply() {
    const AdNetworkInfo info = AdNetwork::info();
    Reply r = okReply();
    r["initialized"] = info.initialized;
    r["smallBanner"] = bannerState(info.banners, AdSize::Kind::AnchoredAdaptive, true);
    r["largeBanner"] = bannerState(info.banners, AdSize::Kind::MediumRectangle, false);
    // The fullScreen key is present in either case: an object with the format while an ad is up,
    // null otherwise.
    if (info.showing) {
        Reply f;
        f["format"] = std::string(toString(info.showing->format));
        r["fullScreen"] = f;
    } else {
        r["fullScreen"] = nullptr;
    }
    Reply shows;
    // The counters are indexed by the numeric value of AdFormat, so the enum's order and the size
    // of info.shows must stay in step. Banners have no entry here.
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen})
        shows[std::string(toString(f))] = info.shows[static_cast<std::size_t>(f)];
    r["shows"] = shows;
    bool mightAppear = false, notAvailable = false;
    // Nothing on this path starts the engine, so the manager may not exist yet; both notices then
    // read false.
    if (AdsManager::Instance) {
        mightAppear = noticeActive(AdsManager::Instance->AdMightAppear);
        notAvailable = noticeActive(AdsManager::Instance->adnotAvailible);
    }
    r["adMightAppear"] = mightAppear;
    r["notAvailable"] = notAvailable;
    return r;
}

// The two kinds have different keys: a design event carries id, a progression event carries
// status, part1 and part2. Whatever is not Design is written as progression and whatever is not
// Start as complete, so a new enum value needs its own branch here.
Reply eventJson(const AnalyticsEvent& e) {
    Reply j;
    if (e.kind == AnalyticsEvent::Kind::Design) {
        j["kind"] = "design";
        j["id"] = e.id;
    } else {
        j["kind"] = "progression";
        j["status"] = e.status == ProgressionStatus::Start ? "start" : "complete";
        j["part1"] = e.part1;
        j["part2"] = e.part2;
    }
    return j;
}

}  // namespace
std::string app(const DriverCall& c) {
    expectWords(c.w, 1, "app");
    Reply r = okReply();
    r["targetFrameRate"] = Application::targetFrameRate();
    r["vSync"] = Application::vSyncCount();
    r["sleepTimeout"] = Application::sleepTimeout();
    r["runInBackground"] = Application::runInBackground();
    r["deviceMemoryMb"] = Application::deviceMemoryMb();
    r["reachable"] = Application::internetReachable();
    r["version"] = Application::version();
    r["packageId"] = Application::packageId();
    // Set to an array before the loop, so that no opened addresses gives [] and not null.
    r["openedUrls"] = Reply::array();
    for (const auto& u : Application::openedUrls()) r["openedUrls"].push_back(u);
    r["quitRequested"] = Application::quitRequested();
    r["focused"] = Application::focused();
    r["paused"] = Application::paused();
    return dumpLine(r);
}

std::string prefsGet(const DriverCall& c) {
    expectWords(c.w, 3, "prefs get KEY");
    const std::string key(c.w[2]);
    Reply r = okReply();
    // The stored type is looked up first and decides which getter runs, so a string is never read
    // through getInt or the other way round. A missing key is an ordinary answer with exists
    // false, not a refusal.
    switch (Prefs::typeOf(key)) {
        case PrefType::None: r["exists"] = false; break;
        case PrefType::Int:
            r["exists"] = true;
            r["type"] = "int";
            r["value"] = Prefs::getInt(key);
            break;
        case PrefType::String:
            r["exists"] = true;
            r["type"] = "string";
            r["value"] = Prefs::getString(key, "");
            break;
    }
    return dumpLine(r);
}

std::string prefsSet(const DriverCall& c) {
    const auto& w = c.w;
    if (w.size() < 4) badArgument("usage: prefs set KEY int N | prefs set KEY str TEXT");
    const std::string key(w[2]);
    if (w[3] == "int") {
        expectWords(w, 5, "prefs set KEY int N");
        // The bounds given to parseInteger are those of a 32-bit integer, so the cast to int
        // cannot lose anything; a larger number is refused before the store is touched.
        Prefs::setInt(key, static_cast<int>(parseInteger(w[4], "prefs set KEY int", INT32_MIN, INT32_MAX)));
    } else if (w[3] == "str") {
        // The text is cut from the raw line, not from the split words, so its spaces survive:
        // "prefs set k str a  b" stores both spaces. With nothing after str there is no fourth
        // space, and the empty string is stored.
        Prefs::setString(key, std::string(restAfterSpaces(c.line, 4)));
    } else {
        badArgument("prefs set: the type is int or str, got '" + std::string(w[3]) + "'");
    }
    return dumpLine(okReply());
}

std::string prefsDelete(const DriverCall& c) {
    expectWords(c.w, 3, "prefs delete KEY");
    Prefs::deleteKey(std::string(c.w[2]));
    return dumpLine(okReply());
}

std::string prefsFlush(const DriverCall& c) {
    expectWords(c.w, 2, "prefs flush");
    // prefs set and prefs delete reply without calling flush, so this is the command whose answer
    // tells a script whether the store was written.
    if (!Prefs::flush()) refuse("ioError", "the store could not be written (see the log)");
    return dumpLine(okReply());
}

std::string net(const DriverCall& c) {
    const auto& w = c.w;
    expectWords(w, 2, "net on|off");
    if (w[1] != "on" && w[1] != "off") badArgument("net takes on or off, got '" + std::string(w[1]) + "'");
    // The check above leaves only on and off, so comparing with one of them settles the value. The
    // engine is not started here, which lets a script choose the network state before the first
    // scene is built.
    Application::setInternetReachable(w[1] == "on");
    Reply r = okReply();
    r["reachable"] = Application::internetReachable();
    return dumpLine(r);
}

std::string focus(const DriverCall& c) {
    const auto& w = c.w;
    expectWords(w, 2, "focus lost|gained");
    if (w[1] != "lost" && w[1] != "gained") badArgument("focus takes lost or gained, got '" + std::string(w[1]) + "'");
    // Starting comes after the argument check, so a mistyped word builds no scene, and before the
    // notification, so the first scene exists when the focus change arrives.
    c.ensureStarted();
    Application::notifyFocus(w[1] == "gained");
    return dumpLine(okReply());
}

std::string pauseApp(const DriverCall& c) {
    const auto& w = c.w;
    expectWords(w, 2, "pause-app on|off");
    if (w[1] != "on" && w[1] != "off") badArgument("pause-app takes on or off, got '" + std::string(w[1]) + "'");
    // The same order as in focus: check the word, start, then notify.
    c.ensureStarted();
    Application::notifyPause(w[1] == "on");
    return dumpLine(okReply());
}

std::string clockNow(const DriverCall&) { return dumpLine(clockReply()); }

std::string clockSet(const DriverCall& c) {
    expectWords(c.w, 3, "clock set YYYY-MM-DDTHH:MM:SS");
    const std::string_view s = c.w[2];
    // Reads n digits from position at. A non-digit gives -1, which no run of digits can produce;
    // the ranges of month, day, hour and the rest are left to setLocal, whose false becomes the
    // refusal below.
    auto num = [&](std::size_t at, std::size_t n) {
        int v = 0;
        for (std::size_t i = at; i < at + n; ++i) {
            if (s[i] < '0' || s[i] > '9') return -1;
            v = v * 10 + (s[i] - '0');
        }
        return v;
    };
    // The length is tested first, so the fixed positions after it, and those num reads later, lie
    // inside the text. The || below skips num altogether when the shape is wrong.
    const bool shape = s.size() == 19 && s[4] == '-' && s[7] == '-' && s[10] == 'T' && s[13] == ':' && s[16] == ':';
    if (!shape || !WallClock::setLocal(num(0, 4), num(5, 2), num(8, 2), num(11, 2), num(14, 2), num(17, 2)))
        badArgument("clock set needs a valid local date-time YYYY-MM-DDTHH:MM:SS from 0001-01-01 to "
                    "9999-12-31 in UTC, got '" +
                    std::string(s) + "'");
    return dumpLine(clockReply());
}

std::string clockAdvance(const DriverCall& c) {
    expectWords(c.w, 3, "clock advance SECONDS");
    const double seconds = parseSeconds(c.w[2], "clock advance");
    // The clock ends at 9999-12-31 23:59:59.9999999 UTC; a step past it is refused
    // rather than cut short (the reply would not be the time asked for).
    const double room =
        static_cast<double>(kMaxTicks - WallClock::nowUtcTicks()) / static_cast<double>(kTicksPerSecond);
    // A step that lands exactly on the end is allowed. With 90.5 s left, 90.5 passes while 91 is
    // refused with "at most 90 s", rounded down so that the suggested step itself fits.
    if (seconds > room)
        badArgument(fmt::format("clock advance {} would pass the clock's end (9999-12-31 UTC); at most {:.0f} s "
                                "from now",
                                c.w[2], std::floor(room)));
    WallClock::advance(seconds);
    return dumpLine(clockReply());
}

std::string log(const DriverCall& c) {
    const auto& w = c.w;
    if (w.size() > 2) badArgument("usage: log [N]");
    const auto n = w.size() == 2 ? parseInteger(w[1], "log", 0, 1'000'000) : 50;
    Reply r = okReply();
    r["lines"] = Log::lastLines(static_cast<std::size_t>(n));
    // Beside the lines, not in them: callers compare the lines' words.
    auto& levels = r["levels"] = Reply::array();
    // Uses the same n as the lines, so the two lists can be read side by side. levels refers into
    // r, and ordered_json keeps its members in a vector: adding another key to r before this loop
    // is done could leave the reference dangling.
    for (const Log::Level level : Log::lastLevels(static_cast<std::size_t>(n))) levels.push_back(Log::levelName(level));
    return dumpLine(r);
}

std::string adsState(const DriverCall& c) {
    expectWords(c.w, 2, "ads state");
    return dumpLine(adsStateReply());
}

std::string adsClose(const DriverCall& c) {
    expectWords(c.w, 2, "ads close");
    Reply r = okReply();
    // Having nothing to close is not an error: the reply is ok either way and closed carries the
    // result.
    r["closed"] = AdNetwork::closeShowing();
    return dumpLine(r);
}

std::string adsFill(const DriverCall& c) {
    expectWords(c.w, 4, "ads fill FORMAT on|off");
    // Both words are parsed before setFill runs, so a bad one leaves the setting as it was.
    AdNetwork::setFill(parseKnobTarget(c.w[2], "ads fill", false), parseOnOff(c.w[3], "ads fill"));
    return dumpLine(okReply());
}

std::string adsFailOpen(const DriverCall& c) {
    expectWords(c.w, 4, "ads fail-open FORMAT on|off");
    const AdKnobTarget t = parseKnobTarget(c.w[2], "ads fail-open", false);
    // Only the word banner is turned down; all still goes through to setFailToOpen.
    if (t == AdKnobTarget::Banner) badArgument("ads fail-open: banners are not opened full screen");
    AdNetwork::setFailToOpen(t, parseOnOff(c.w[3], "ads fail-open"));
    return dumpLine(okReply());
}

std::string adsLatency(const DriverCall& c) {
    expectWords(c.w, 4, "ads latency FORMAT SECONDS");
    // The one ads command that accepts init as its target, so start-up of the ad network can be
    // delayed as well as the formats.
    const AdKnobTarget t = parseKnobTarget(c.w[2], "ads latency", true);
    AdNetwork::setLatency(t, parseSeconds(c.w[3], "ads latency"));
    return dumpLine(okReply());
}

std::string adsHold(const DriverCall& c) {
    expectWords(c.w, 3, "ads hold on|off");
    AdNetwork::setHold(parseOnOff(c.w[2], "ads hold"));
    return dumpLine(okReply());
}

std::string remoteSet(const DriverCall& c) {
    // Words are split at single spaces, so a doubled space makes an empty word; such a key is
    // refused. The value may be empty, and since it is taken from the raw line it may also hold
    // spaces.
    if (c.w.size() < 3 || c.w[2].empty()) badArgument("usage: remote set KEY VALUE");
    RemoteConfigService::setServerValue(std::string(c.w[2]), std::string(restAfterSpaces(c.line, 3)));
    return dumpLine(okReply());
}

std::string remoteUnset(const DriverCall& c) {
    expectWords(c.w, 3, "remote unset KEY");
    if (c.w[2].empty()) badArgument("usage: remote unset KEY");
    RemoteConfigService::unsetServerValue(std::string(c.w[2]));
    return dumpLine(okReply());
}

std::string remoteFetch(const DriverCall& c) {
    expectWords(c.w, 2, "remote fetch");
    Reply r = okReply();
    // The controller is preferred when there is one, so that it takes part in the fetch. The
    // reply's via names the route taken, not whether the fetch succeeded.
    if (FireBaseRemoteConfig::instance) {
        FireBaseRemoteConfig::instance->CheckRemoteConfigValues();
        r["via"] = "FireBaseRemoteConfig";
    } else {
        // No controller to read the switches: the service's active set
        // still follows, for whoever asks it later.
        RemoteConfigService::fetch(0, [](bool success) {
            if (success) RemoteConfigService::activate([](bool) {});
        });
        r["via"] = "service";
    }
    return dumpLine(r);
}

std::string remoteFail(const DriverCall& c) {
    expectWords(c.w, 3, "remote fail on|off");
    RemoteConfigService::setFailNextFetch(parseOnOff(c.w[2], "remote fail"));
    return dumpLine(okReply());
}

std::string consentRegion(const DriverCall& c) {
    expectWords(c.w, 3, "consent region eea|other");
    const auto region = parseConsentRegion(c.w[2]);
    if (!region) badArgument("consent region takes eea or other, got '" + std::string(c.w[2]) + "'");
    ConsentService::setRegion(*region);
    return dumpLine(okReply());
}

std::string consentAnswer(const DriverCall& c) {
    const auto& w = c.w;
    expectWords(w, 3, "consent answer obtained|denied");
    if (w[2] != "obtained" && w[2] != "denied")
        badArgument("consent answer takes obtained or denied, got '" + std::string(w[2]) + "'");
    ConsentService::setHeadlessAnswer(w[2] == "obtained");
    return dumpLine(okReply());
}

std::string consentFail(const DriverCall& c) {
    const auto& w = c.w;
    expectWords(w, 4, "consent fail update|load|dismiss on|off");
    // Parsed ahead of the step name, so no switch is touched unless the last word is valid. Each
    // command sets one of the three switches and leaves the other two alone.
    const bool on = parseOnOff(w[3], "consent fail");
    if (w[2] == "update")
        ConsentService::setFailUpdate(on);
    else if (w[2] == "load")
        ConsentService::setFailLoad(on);
    else if (w[2] == "dismiss")
        ConsentService::setFailDismiss(on);
    else
        badArgument("consent fail takes update, load or dismiss, got '" + std::string(w[2]) + "'");
    return dumpLine(okReply());
}

std::string events(const DriverCall& c) {
    const auto& w = c.w;
    if (w.size() > 2) badArgument("usage: events [N]");
    const auto n = w.size() == 2 ? parseInteger(w[1], "events", 0, 100'000) : 50;
    Reply r = okReply();
    r["events"] = Reply::array();
    for (const auto& e : AnalyticsService::events(static_cast<std::size_t>(n))) r["events"].push_back(eventJson(e));
    return dumpLine(r);
}

std::string sound(const DriverCall& c) {
    const auto& w = c.w;
    if (w.size() > 2) badArgument("usage: sound [N]");
    const auto n = w.size() == 2 ? parseInteger(w[1], "sound", 0, 1000) : 20;
    Reply r = okReply();
    r["effects"] = Reply::array();
    for (const auto& e : SoundManager::lastEffects(static_cast<std::size_t>(n))) {
        Reply j;
        j["clip"] = e.clip;
        // Goes through the same codec as the floats of the world commands, so scripts meet one
        // number format.
        j["volume"] = ReflectCodec<float>::toJson(e.volume);
        j["muted"] = e.muted;
        r["effects"].push_back(j);
    }
    r["music"] = SoundManager::musicPlaying();
    return dumpLine(r);
}

std::string vibration(const DriverCall& c) {
    expectWords(c.w, 1, "vibration");
    Reply r = okReply();
    r["count"] = Vibration::count();
    r["lastMs"] = Vibration::lastMilliseconds();
    return dumpLine(r);
}

}  // namespace lr::driver
