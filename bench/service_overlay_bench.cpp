// The services' overlay per frame with everything up at once: two banners, a
// full-screen ad held on screen, the consent form and the review dialog.
// allocs_per_frame counts heap allocations inside the timed loop; with nothing
// changing it should be 0.
#include "platform/core/engine.h"
#include "platform/services/ad_network.h"
#include "platform/services/consent.h"
#include "platform/services/review.h"
#include "platform/services/service_overlay.h"
#include "platform/ui/ui.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "alloc_counter.h"

namespace {

using namespace lr;

struct Scene {
    std::shared_ptr<BannerView> strip, box;
    std::shared_ptr<InterstitialAd> ad;
    Component* host = nullptr;
};

// Brings every service face up and lets it settle.
void bringUp(Engine& engine, Scene& s) {
    AdNetwork::setAutoClose(false);
    AdNetwork::setLatency(AdKnobTarget::All, 0);
    AdNetwork::setCountdown(AdKnobTarget::Interstitial, 1e9);  // the countdown text never changes
    ConsentService::setAutoAnswer(false);
    ConsentService::setLatency(0);
    ConsentService::setRegion(ConsentRegion::Eea);
    ReviewService::setAutoComplete(false);
    ReviewService::setLatency(0);
    s.host = &Object::create("host").addComponent<Component>();
    ServiceOverlay::install();
    s.strip = BannerView::create("strip", AdSize::anchoredAdaptiveFullWidth(), AdPosition::Top);
    s.box = BannerView::create("box", AdSize::mediumRectangle(), AdPosition::BottomRight);
    s.strip->load({});
    s.box->load({});
    InterstitialAd::load("inter", {}, {}, [&s](std::shared_ptr<InterstitialAd> a, std::optional<AdError>) { s.ad = a; });
    Component* host = s.host;
    ConsentService::requestInfoUpdate({}, host, [host](std::optional<FormError>) {
        ConsentService::loadForm(host, [host](std::shared_ptr<ConsentForm> f, std::optional<FormError>) {
            if (f) f->show(host, [](std::optional<FormError>) {});
        });
    });
    ReviewService::requestReviewFlow(host, [host](std::shared_ptr<ReviewInfo> info, std::optional<ReviewError>) {
        ReviewService::launchReviewFlow(info, host, [] {});
    });
    for (int i = 0; i < 10; ++i) engine.tick(1.0 / 60);
    if (s.ad) s.ad->show();
    for (int i = 0; i < 10; ++i) engine.tick(1.0 / 60);
}

void BM_ServiceOverlayRefresh(benchmark::State& state) {
    Engine engine;
    Scene s;
    bringUp(engine, s);
    ServiceOverlay* overlay = ServiceOverlay::current();
    DrawList dl;
    overlay->refresh();
    buildUiDrawList(dl);  // warm the buffers
    const long before = lr::bench::heapAllocations();
    long frames = 0;
    for (auto _ : state) {
        overlay->refresh();
        dl.clear();
        buildUiDrawList(dl);
        benchmark::DoNotOptimize(dl.cmds().data());
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(lr::bench::heapAllocations() - before) / static_cast<double>(frames);
    state.counters["cmds"] = static_cast<double>(dl.size());
    state.counters["all_up"] = AdNetwork::info().showing && ConsentService::pendingForm() && ReviewService::pendingDialog();
}
BENCHMARK(BM_ServiceOverlayRefresh);

}  // namespace

BENCHMARK_MAIN();
