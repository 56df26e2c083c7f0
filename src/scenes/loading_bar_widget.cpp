/*
 * Lays a full-width strip near the foot of the given screen, nests the visible bar inside it and
 * puts the LoadingBar controller on the outer strip. The controller gets weak handles to the fill,
 * the percentage and the visible bar, and so owns none of them.
 */
#include "scenes/loading_bar_widget.h"

#include "scenes/scene_widgets.h"
#include "shell/loading_bar.h"

namespace lr {

using namespace scene;

// High enough to clear the medium rectangle the menus keep in the bottom-right corner.
LoadingBar& buildLoadingBar(Object& screen) {
    // Anchored to the bottom edge: 80 tall about a centre 720 up, so it spans 680 to 760.
    Object& panel = makePanel("LoadingBarPanel", screen, Place{{0, 0}, {1, 0}, {0, 720}, {0, 80}});
    Object& shown = makePanel("loadingBar", panel, Place::fill());
    UiImage& back = makeImage("LoadingBarBack", shown, Place{{0.1f, 0}, {0.9f, 1}, {0, 0}, {0, 0}}, colours::kInk);
    UiImage& fill = makeImage("LoadingBarFill", back.gameObject(), Place::fill(), colours::kAmber);
    fill.setFillAmount(0);
    decorateCard(back, 4.f, Rgba{1, 1, 1, 0.35f});
    UiText& text = makeText("LoadingPercent", shown, Place::centre({0, 0}, {400, 70}), "0 %", 48, colours::kWhite);

    auto& bar = panel.addComponent<LoadingBar>();
    bar.fillBar = Weak<UiImage>(&fill);
    bar.percentText = Weak<UiText>(&text);
    bar.loadingBar = Weak<Object>(&shown);
    return bar;
}

}  // namespace lr
