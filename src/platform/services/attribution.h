#pragma once
// The simulated install-attribution service: one instance per key, a store type, a
// connection, and the impressions (paid events) of the ads it was told about.
// Instances live as long as the engine. Callbacks arrive through ServiceQueue.
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/services/ad_network.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lr {

enum class AttributionStore { Unset, PlatformStore, Other };

struct AttributionImpression {
    std::string key;  ///< the instance that recorded it
    AdFormat format = AdFormat::Banner;
    std::string unitId;
    std::int64_t valueMicros = 0;
    std::string currencyCode;
};

class Attribution {
public:
    /// The instance for this key, made on first use; valid while the engine lives.
    static Attribution& instance(const std::string& key);
    /// Every impression any instance recorded, oldest first.
    static const std::vector<AttributionImpression>& impressions();
    /// Latency of connect in real seconds; default 0.2.
    static void setConnectLatency(double seconds);

    const std::string& key() const { return key_; }
    void setStoreType(AttributionStore s) { store_ = s; }
    AttributionStore storeType() const { return store_; }

    /// Connects after the latency; done(true) when connected, false while offline.
    void connect(Weak<Component> receiver = {}, std::function<void(bool connected)> done = {});
    bool connected() const { return connected_; }
    int connectCalls() const { return connectCalls_; }

    /// Records each impression of the ad from now on (ads are given with their unit id).
    void subscribeImpressions(const std::shared_ptr<BannerView>& view, const std::string& unitId);
    void subscribeImpressions(const std::shared_ptr<FullScreenAd>& ad, const std::string& unitId);

    explicit Attribution(std::string key) : key_(std::move(key)) {}

private:
    std::string key_;
    AttributionStore store_ = AttributionStore::Unset;
    bool connected_ = false;
    int connectCalls_ = 0;
};

}  // namespace lr
