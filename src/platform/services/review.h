#pragma once
// The simulated in-app review service: request a flow, then launch it. The launched
// flow puts up a small rating dialog; headless runs dismiss it themselves after a short
// real delay, the window turns that off, draws pendingDialog() and calls answerDialog().
// Whether a dialog shows is the service's business: the launch completes either way.
// Callbacks arrive through ServiceQueue; state and knobs belong to the live Engine.
#include "platform/core/handle.h"
#include "platform/core/object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lr {

/// The token a request hands out; one launch uses it up.
struct ReviewInfo {
    std::uint64_t id = 0;
    bool used = false;
};

struct ReviewError {
    int code = 0;
    std::string message;
};

struct ReviewPrompt {
    std::string title = "Enjoying the game?";
    std::string message = "Tap a star to rate it.";
    int maxStars = 5;
};

class ReviewService {
public:
    /// After the latency: the flow's info, or null and an error (offline, or the knob).
    static void requestReviewFlow(Weak<Component> receiver,
                                  std::function<void(std::shared_ptr<ReviewInfo> info, std::optional<ReviewError> error)> done);
    /// done arrives when the dialog is answered, or a frame later when no dialog is due
    /// (no info, or info already used).
    static void launchReviewFlow(const std::shared_ptr<ReviewInfo>& info, Weak<Component> receiver,
                                 std::function<void()> done);

    static const ReviewPrompt* pendingDialog();
    /// 1..maxStars rates, 0 is "not now"; false when no dialog is up.
    static bool answerDialog(int stars);

    static int dialogsShown();
    /// The last answer: -1 never answered, 0 not now, else the stars.
    static int lastRating();

    // Knobs.
    static void setFailRequest(bool on);
    /// Real seconds before a request answers; default 0.2.
    static void setLatency(double seconds);
    /// Off in the window, where the player answers.
    static void setAutoComplete(bool on);
    /// Real seconds a headless dialog stays up; default 0.5.
    static void setCompleteDelay(double seconds);
};

}  // namespace lr
