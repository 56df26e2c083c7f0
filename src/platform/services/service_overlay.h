#pragma once
// The on-screen face of the simulated services: banners at their places, the
// full-screen ad with its countdown and close button, the consent form and the review
// dialog, drawn on a screen root above every other one and answered by the player's
// touches. Without it the services still work (headless runs answer themselves);
// with it the window, screenshots and the driver show what a phone would show.
//
// One overlay per engine, on an object kept across scene loads, made by install() (the
// window and the automation driver call it). It mirrors the services in its
// lateUpdate, after the game's own components, so the frame's drawing matches the
// frame's state; a warm frame in which nothing changed allocates nothing.
//
// Touches. While a full-screen ad is on screen every touch outside the overlay is
// refused with Covered: install() takes UiInput's cover check and exempts its own root.
// The consent and review dialogs dim the screen and catch pointer touches beneath them.
#include "platform/core/object.h"

#include <memory>
#include <string_view>

namespace lr {

namespace detail {
struct OverlayState;
}

/// Above every screen the game makes.
inline constexpr int kServiceOverlaySortOrder = 1'000'000;

class ServiceOverlay final : public Component {
public:
    ServiceOverlay();
    ~ServiceOverlay() override;

    /// Creates the overlay in the current engine once; later calls return the same one.
    static ServiceOverlay& install();
    /// The current engine's overlay, or null before install().
    static ServiceOverlay* current();

    /// Mirrors the services now; lateUpdate does it every frame. A screenshot taken
    /// between frames, after a command changed a service, calls it first.
    void refresh();

    // The overlay's widgets, by what a player would tap (tests, tools). Each is null
    // until the overlay first needs it; a hidden one is inactive.
    Object* closeButton() const;
    /// The consent form's consent (true) or no-consent (false) button.
    Object* consentButton(bool consent) const;
    /// The review dialog's star buttons 1..maxStars, and 0 for "Not now".
    Object* reviewButton(int stars) const;

    /// After every game component, so the frame's last changes are drawn.
    int executionPriority() const override { return 1'000'000; }
    void lateUpdate() override { refresh(); }
    std::string_view typeName() const override { return "ServiceOverlay"; }

private:
    std::unique_ptr<detail::OverlayState> s_;
};

}  // namespace lr
