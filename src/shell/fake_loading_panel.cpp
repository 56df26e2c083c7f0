/*
 * Copies a bar's fill into a percentage label on each update, doing nothing while either is gone,
 * and lets a handler switch the panel's own object off.
 */
#include "shell/fake_loading_panel.h"

#include "platform/core/reflect.h"
#include "shell/loading_bar.h"

namespace lr {

void FakeLoadingPanel::killThis() { gameObject().setActive(false); }

void FakeLoadingPanel::update() {
    const UiImage* bar = fillBar.get();
    UiText* text = percentText.get();
    if (bar && text) text->text = loadingPercentText(bar->fillAmount());
}

LR_REFLECT(FakeLoadingPanel, nullptr,
           field("fillBar", &FakeLoadingPanel::fillBar),
           field("percentText", &FakeLoadingPanel::percentText),
           op("killThis", &FakeLoadingPanel::killThis));

}  // namespace lr
