// UI per-frame costs on a menu-sized screen: the draw list and a pointer hit test.
// allocs_per_frame counts heap allocations inside the timed loop (should be 0 warm).
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "alloc_counter.h"

namespace {

using namespace lr;

// A levels strip: 40 buttons, each with an image, a bar and a label, on a panel.
void buildMenu() {
    Object& root = Object::create("Canvas");
    root.addComponent<UiRoot>();
    Object& panel = Object::create("LevelsPanel", &root);
    panel.addComponent<UiRect>().stretchToParent();
    panel.addComponent<UiImage>().color = {0, 0, 0, 0.6f};
    for (int i = 0; i < 40; ++i) {
        Object& b = Object::create("Level" + std::to_string(i + 1), &panel);
        auto& r = b.addComponent<UiRect>();
        r.sizeDelta = {200, 200};
        r.anchoredPosition = {static_cast<float>(i % 5) * 210 - 420, static_cast<float>(i / 5) * -210 + 700};
        b.addComponent<UiImage>().sprite = "level_button";
        b.addComponent<UiButton>();
        Object& bar = Object::create("bar", &b);
        bar.addComponent<UiRect>().sizeDelta = {180, 20};
        bar.addComponent<UiImage>().setFillAmount(0.5f);
        Object& label = Object::create("label", &b);
        label.addComponent<UiRect>().stretchToParent();
        label.addComponent<UiText>().text = std::to_string(i + 1);
    }
}

void BM_UiDrawList(benchmark::State& state) {
    Engine engine;
    buildMenu();
    DrawList dl;
    dl.clear();
    buildUiDrawList(dl);  // warm the buffers
    const long before = lr::bench::heapAllocations();
    long frames = 0;
    for (auto _ : state) {
        dl.clear();
        buildUiDrawList(dl);
        benchmark::DoNotOptimize(dl.cmds().data());
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(lr::bench::heapAllocations() - before) / static_cast<double>(frames);
    state.counters["cmds"] = static_cast<double>(dl.size());
}
BENCHMARK(BM_UiDrawList);

void BM_UiHitTest(benchmark::State& state) {
    Engine engine;
    buildMenu();
    const long before = lr::bench::heapAllocations();
    long n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(UiInput::hitTest({540 + static_cast<float>(n % 7) * 30, 500}));
        ++n;
    }
    state.counters["allocs_per_call"] = static_cast<double>(lr::bench::heapAllocations() - before) / static_cast<double>(n);
}
BENCHMARK(BM_UiHitTest);

}  // namespace

BENCHMARK_MAIN();
