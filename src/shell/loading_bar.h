#pragma once
// The loading screens' timed progress bar: fills over 13 s, asks the ad facade for the
// app-open ad once it passes 80 %, and closes the app-open window 10 s after it is full.
#include "platform/core/object.h"
#include "platform/ui/ui.h"

#include <string>
#include <string_view>

namespace lr {

/// "12 %" for a fill of 0.125: the fill in percent, halves rounded to the even
/// neighbour, a space, then the sign.
std::string loadingPercentText(float fill);

class LoadingBar final : public Component {
public:
    static LoadingBar* instance;

    /// Seconds of scaled time the fill takes.
    static constexpr float kFillSeconds = 13.f;
    /// Seconds of scaled time after the fill before app-open ads stop for this run.
    static constexpr float kAppOpenWindowSeconds = 10.f;

    Weak<UiImage> fillBar;
    Weak<UiText> percentText;
    /// Hidden when the bar is full; a child of this object, never the object itself,
    /// or the closing wait would die with it.
    Weak<Object> loadingBar;
    /// The app-open ad has been asked for (once per bar).
    bool isAppOpen = false;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "LoadingBar"; }

private:
    void filled();
    Routine closeAppOpenWindow();
};

}  // namespace lr
