/*
 * Keeps one attribution object per key inside the engine, simulates its connection, and collects
 * ad impressions into a single list shared by all keys. Connecting goes through ServiceQueue and
 * settles after a delay. Impressions arrive synchronously from observers hung on the ads, which
 * carry copies of the key and unit id and so do not depend on the Attribution object.
 */
#include "platform/services/attribution.h"

#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/service_queue.h"

#include <cmath>
#include <map>

namespace lr {
namespace {

class AttributionSystem final : public EngineSystem {
public:
    std::map<std::string, std::unique_ptr<Attribution>> instances;
    std::vector<AttributionImpression> impressions;
    double connectLatency = 0.2;
};

AttributionSystem& attribution() { return Engine::current().system<AttributionSystem>(); }

// Impressions may come after the engine that recorded them is gone (a test's last
// frame); they are dropped then.
void record(const std::string& key, AdFormat format, const std::string& unitId, const AdValue& v) {
    if (!Engine::exists()) return;
    attribution().impressions.push_back({key, format, unitId, v.valueMicros, v.currencyCode});
}

}  // namespace

Attribution& Attribution::instance(const std::string& key) {
    // The lookup leaves a null slot for a new key, filled at once below.
    auto& slot = attribution().instances[key];
    if (!slot) slot = std::make_unique<Attribution>(key);
    return *slot;
}

const std::vector<AttributionImpression>& Attribution::impressions() { return attribution().impressions; }

void Attribution::setConnectLatency(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) {
        Log::warning("attribution: bad connect latency {}, using 0", seconds);
        seconds = 0;
    }
    attribution().connectLatency = seconds;
}

// The queued step captures the key, not this, and looks the instance up again when it runs.
// Reachability is read at that moment, so going offline during the delay gives false. Only the
// call to done is tied to the receiver; connected_ is updated even if the receiver is gone.
void Attribution::connect(Weak<Component> receiver, std::function<void(bool)> done) {
    ++connectCalls_;
    const std::string key = key_;
    ServiceQueue::post(
        [key, receiver, done = std::move(done)] {
            auto& self = Attribution::instance(key);
            self.connected_ = Application::internetReachable();
            if (done) detail::postServiceCallback(receiver, [done, ok = self.connected_] { done(ok); });
        },
        attribution().connectLatency);
}

// Records the unit id given here, not the view's own. Each call adds another observer, so
// subscribing the same view twice records its impressions twice.
void Attribution::subscribeImpressions(const std::shared_ptr<BannerView>& view, const std::string& unitId) {
    if (!view) return;
    view->addImpressionObserver(
        [key = key_, unitId](const AdValue& v) { record(key, AdFormat::Banner, unitId, v); });
}

void Attribution::subscribeImpressions(const std::shared_ptr<FullScreenAd>& ad, const std::string& unitId) {
    if (!ad) return;
    ad->addImpressionObserver(
        [key = key_, format = ad->format(), unitId](const AdValue& v) { record(key, format, unitId, v); });
}

}  // namespace lr
