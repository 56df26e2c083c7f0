/*
 * Keeps the remote switches as plain text in the fields of one live component and fills them from
 * the remote config service. Control runs from awake through a fetch and FetchComplete to an
 * activation, after which readActivatedValues copies the texts into the fields. One table pairs
 * keys with fields and serves that copy, the check of default keys and the lookups from
 * AdsManager. The free functions turn a text into a number at the moment of use, with a fallback
 * from the caller, and load a JSON file of defaults into the service.
 */
#include "ads/fire_base_remote_config.h"

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/services/remote_config.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <utility>

namespace lr {

// Null until awake publishes a component, so readers such as AdsManager::remoteSwitch test it
// before use.
FireBaseRemoteConfig* FireBaseRemoteConfig::instance = nullptr;

namespace {

using SwitchField = std::string FireBaseRemoteConfig::*;

// The order the switches are read in after an activation.
constexpr std::array<RemoteSwitchField, 19> kSwitches{{
    {"adDelay", &FireBaseRemoteConfig::adDelay},
    {"openAd", &FireBaseRemoteConfig::openAd},
    {"OnNextAd", &FireBaseRemoteConfig::OnNextAd},
    {"Rwd2xPanel", &FireBaseRemoteConfig::Rwd2xPanel},
    {"maxAdmobAd", &FireBaseRemoteConfig::maxAdmobAd},
    {"bannerAd", &FireBaseRemoteConfig::bannerAd},
    {"RectBanner", &FireBaseRemoteConfig::RectBanner},
    {"WinLose", &FireBaseRemoteConfig::WinLose},
    {"levelWiseAd", &FireBaseRemoteConfig::levelWiseAd},
    {"AppSwitch", &FireBaseRemoteConfig::AppSwitch},
    {"resetTimer", &FireBaseRemoteConfig::resetTimer},
    {"interNetwork", &FireBaseRemoteConfig::interNetwork},
    {"rewardNetwork", &FireBaseRemoteConfig::rewardNetwork},
    {"openAdNetwork", &FireBaseRemoteConfig::openAdNetwork},
    {"smllBnrNetwork", &FireBaseRemoteConfig::smllBnrNetwork},
    {"rectBnrNetwork", &FireBaseRemoteConfig::rectBnrNetwork},
    {"levelWiseOpenAd", &FireBaseRemoteConfig::levelWiseOpenAd},
    {"removead", &FireBaseRemoteConfig::removead},
    {"mainrestart", &FireBaseRemoteConfig::mainrestart},
}};

// The switches operators look at first when a release misbehaves.
constexpr std::array<std::pair<const char*, SwitchField>, 12> kDiagnosed{{
    {"adDelay", &FireBaseRemoteConfig::adDelay},
    {"openAd", &FireBaseRemoteConfig::openAd},
    {"OnNextAd", &FireBaseRemoteConfig::OnNextAd},
    {"Rwd2xPanel", &FireBaseRemoteConfig::Rwd2xPanel},
    {"maxAdmobAd", &FireBaseRemoteConfig::maxAdmobAd},
    {"bannerAd", &FireBaseRemoteConfig::bannerAd},
    {"RectBanner", &FireBaseRemoteConfig::RectBanner},
    {"WinLose", &FireBaseRemoteConfig::WinLose},
    {"levelWiseAd", &FireBaseRemoteConfig::levelWiseAd},
    {"AppSwitch", &FireBaseRemoteConfig::AppSwitch},
    {"resetTimer", &FireBaseRemoteConfig::resetTimer},
    {"mainrestart", &FireBaseRemoteConfig::mainrestart},
}};

// Logs the reason and gives back an empty set, so both loaders can refuse their input in a single
// return statement.
RemoteConfigService::Values parseSwitchDefaultsError(std::string_view origin, const std::string& why) {
    Log::info("Switch defaults {}: {}; every switch keeps its empty meaning", origin, why);
    return {};
}

}  // namespace

// Positions matter to callers: AdsManager indexes this span with the AdSwitch value, so WinLose,
// number 7 in the enum, must stay at index 7 here. A row added or moved needs the same change in
// the enum. The span stays valid for the whole run because the table is static.
std::span<const RemoteSwitchField> remoteSwitchFields() { return kSwitches; }

void FireBaseRemoteConfig::awake() {
    publishInstance(instance, this);
    // With no network at start nothing is requested and the fields stay as they are until
    // CheckRemoteConfigValues is called again, for example through
    // AdsManager::refetchRemoteSwitches.
    if (Application::internetReachable()) CheckRemoteConfigValues();
}

void FireBaseRemoteConfig::onDestroy() { unpublishInstance(instance, this); }

void FireBaseRemoteConfig::CheckRemoteConfigValues() {
    Log::write("Fetching data...");
    // The lambda captures a bare this, so the Weak receiver passed beside it has to cover the
    // component's lifetime.
    RemoteConfigService::fetch(0, Weak<Component>(this), [this](bool /*success*/) {
        // The service has finished by the time it calls back; the status says how.
        FetchComplete(FetchTask{true});
    });
}

void FireBaseRemoteConfig::FetchComplete(FetchTask task) {
    if (!task.IsCompleted) {
        Log::write("Retrieval hasn't finished.");
        return;
    }
    // A completed task may still be a failed fetch. Any status but Success returns before
    // activation, so the fields keep the texts of the last good read.
    const FetchStatus status = RemoteConfigService::lastFetchStatus();
    if (status != FetchStatus::Success) {
        Log::info("{0} was unsuccessful\n{1}: {2}", "FetchComplete", "LastFetchStatus", fetchStatusName(status));
        return;
    }
    // Whatever activation reports, the active set is read: an unchanged set is still
    // the server's answer.
    RemoteConfigService::activate(Weak<Component>(this), [this](bool /*activated*/) { readActivatedValues(); });
}

void FireBaseRemoteConfig::readActivatedValues() {
    Log::info("Remote data loaded and ready for use. Last fetch time {0}.", RemoteConfigService::lastFetchTimeText());
    // Each field is overwritten, with no merge of old and new texts. AdsManager reads the fields
    // at each decision, so a new text counts from the next decision on without any notice being
    // sent. The log loop below reads the fields, so it has to follow this one.
    for (const auto& [key, field] : kSwitches) this->*field = RemoteConfigService::getString(key);
    for (const auto& [key, field] : kDiagnosed) Log::info("{}: {}", key, this->*field);
    for (const auto& [key, value] : RemoteConfigService::allValues()) {
        Log::info("Key :{}", key);
        Log::info("Value: {}", value);
    }
}

// All or nothing: {"openAd": "1", "adDelay": "5"} gives two entries, while {"openAd": "1",
// "adDelay": 5} gives none, because the bare number refuses the whole text and drops what was
// already gathered.
RemoteConfigService::Values parseSwitchDefaults(std::string_view origin, std::string_view text) {
    auto refuse = [&](const std::string& why) { return parseSwitchDefaultsError(origin, why); };
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return refuse("the text is empty");
    // The false turns parse exceptions off; a syntax error then comes back as a discarded value,
    // tested next.
    const auto doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) return refuse("not JSON");
    if (!doc.is_object()) return refuse(fmt::format("not a JSON object but {}", doc.type_name()));
    RemoteConfigService::Values values;
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_string()) return refuse(fmt::format("the value of \"{}\" is {}, not a string", key, value.type_name()));
        values[key] = value.get<std::string>();
    }
    for (const auto& entry : values) {
        // A named key, not a structured binding: clang 14 (the browser build) cannot
        // capture a binding in a lambda.
        const std::string& key = entry.first;
        const bool known = std::any_of(kSwitches.begin(), kSwitches.end(),
                                       [&](const RemoteSwitchField& f) { return key == f.key; });
        // An unknown key is logged but stays in the result. The comparison is exact, so "openad"
        // is reported although "openAd" exists.
        if (!known) Log::info("Switch defaults {}: \"{}\" is no switch of this game; nothing reads it", origin, key);
    }
    return values;
}

RemoteConfigService::Values readSwitchDefaultsFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return parseSwitchDefaultsError(path, fmt::format("cannot open it: {}", std::strerror(errno)));
    std::ostringstream text;
    // An empty file leaves the text empty, and parseSwitchDefaults then refuses it with its own
    // message.
    text << in.rdbuf();
    if (in.bad()) return parseSwitchDefaultsError(path, "cannot read it");
    return parseSwitchDefaults(path, text.str());
}

// Puts each value in twice, as default and as server value. The clearing must come before the
// loop, or it would wipe the values just set. An empty set, which a refused file yields, still
// replaces the defaults and clears the server values.
void installSwitchDefaults(const RemoteConfigService::Values& values) {
    RemoteConfigService::setDefaults(values);
    RemoteConfigService::clearServerValues();
    for (const auto& [key, value] : values) RemoteConfigService::setServerValue(key, value);
}

double remoteSwitchNumber(std::string_view name, const std::string& value, double emptyMeaning) {
    if (value.empty()) return emptyMeaning;
    double d = 0;
    const char* end = value.data() + value.size();
    const auto [p, ec] = std::from_chars(value.data(), end, d);
    // The whole text must be one finite number. "2.5" passes; "5s" stops before its end, "1e999"
    // is out of range, and "inf" parses but is not finite, so these three give emptyMeaning. A
    // leading space or plus sign is refused too.
    if (ec != std::errc() || p != end || !std::isfinite(d)) {
        Log::info("remote switch {} = '{}' is not a number; using {}", name, value, emptyMeaning);
        return emptyMeaning;
    }
    return d;
}

int remoteSwitchInt(std::string_view name, const std::string& value, int emptyMeaning) {
    if (value.empty()) return emptyMeaning;
    int n = 0;
    const char* end = value.data() + value.size();
    const auto [p, ec] = std::from_chars(value.data(), end, n);
    // Both tests are needed: "5.0" parses as 5 but stops at the dot, while a number too large for
    // int is consumed to its end and shows only in ec.
    if (ec != std::errc() || p != end) {
        Log::info("remote switch {} = '{}' is not a whole number; using {}", name, value, emptyMeaning);
        return emptyMeaning;
    }
    return n;
}

// The driver hands a fetch task over as true/false or {"IsCompleted": true}.
template <>
struct ReflectCodec<FetchTask> {
    static constexpr const char* name = "fetch task (bool or {\"IsCompleted\": bool})";
    static Json toJson(const FetchTask& t) { return Json{{"IsCompleted", t.IsCompleted}}; }
    static FetchTask fromJson(const Json& j) {
        if (j.is_boolean()) return FetchTask{j.get<bool>()};
        // contains comes before the lookup because indexing a const Json object with a missing key
        // is undefined. {"IsCompleted": 1} is not a boolean and ends in badType.
        if (j.is_object() && j.contains("IsCompleted") && j["IsCompleted"].is_boolean())
            return FetchTask{j["IsCompleted"].get<bool>()};
        detail::badType(name, j);
    }
};

// The fields are listed by hand, apart from kSwitches, so a new switch needs a line in both.
// Through the FetchComplete op a driver can pass an unfinished task, which the fetch callback
// above never does. The codec has to stand before this use of FetchTask, since a specialization
// must be declared before it is first needed.
LR_REFLECT(FireBaseRemoteConfig, &FireBaseRemoteConfig::instance,
    field("adDelay", &FireBaseRemoteConfig::adDelay),
    field("openAd", &FireBaseRemoteConfig::openAd),
    field("OnNextAd", &FireBaseRemoteConfig::OnNextAd),
    field("Rwd2xPanel", &FireBaseRemoteConfig::Rwd2xPanel),
    field("maxAdmobAd", &FireBaseRemoteConfig::maxAdmobAd),
    field("bannerAd", &FireBaseRemoteConfig::bannerAd),
    field("RectBanner", &FireBaseRemoteConfig::RectBanner),
    field("WinLose", &FireBaseRemoteConfig::WinLose),
    field("levelWiseAd", &FireBaseRemoteConfig::levelWiseAd),
    field("AppSwitch", &FireBaseRemoteConfig::AppSwitch),
    field("resetTimer", &FireBaseRemoteConfig::resetTimer),
    field("interNetwork", &FireBaseRemoteConfig::interNetwork),
    field("rewardNetwork", &FireBaseRemoteConfig::rewardNetwork),
    field("openAdNetwork", &FireBaseRemoteConfig::openAdNetwork),
    field("smllBnrNetwork", &FireBaseRemoteConfig::smllBnrNetwork),
    field("rectBnrNetwork", &FireBaseRemoteConfig::rectBnrNetwork),
    field("levelWiseOpenAd", &FireBaseRemoteConfig::levelWiseOpenAd),
    field("removead", &FireBaseRemoteConfig::removead),
    field("mainrestart", &FireBaseRemoteConfig::mainrestart),
    op("CheckRemoteConfigValues", &FireBaseRemoteConfig::CheckRemoteConfigValues),
    op("FetchComplete", &FireBaseRemoteConfig::FetchComplete))

}  // namespace lr
