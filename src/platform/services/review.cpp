/*
 * Simulates a store review flow: a request yields a one-use ReviewInfo, and a launch with it opens
 * a dialog that is held as the single pending entry. answerDialog closes that entry, whether the
 * call comes from a button or from the auto-complete timer. Callers get their results through
 * posted callbacks, not from inside the call.
 */
#include "platform/services/review.h"

#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/ad_network.h"
#include "platform/services/service_queue.h"

#include <algorithm>
#include <cmath>

namespace lr {
namespace {

class ReviewSystem final : public EngineSystem {
public:
    bool failRequest = false;
    double latency = 0.2;
    bool autoComplete = true;
    double completeDelay = 0.5;

    std::uint64_t nextId = 1;
    int dialogsShown = 0;
    // -1 until a dialog has been answered; 0 means it was closed without a rating.
    int lastRating = -1;
    struct Pending {
        std::uint64_t id;
        Weak<Component> receiver;
        std::function<void()> done;
    };
    std::optional<Pending> pending;
    ReviewPrompt prompt;
};

ReviewSystem& review() { return Engine::current().system<ReviewSystem>(); }

double safeSeconds(std::string_view knob, double s) {
    if (std::isfinite(s) && s >= 0) return s;
    Log::warning("review: bad {} {}, using 0", knob, s);
    return 0;
}

}  // namespace

void ReviewService::requestReviewFlow(Weak<Component> receiver,
                                      std::function<void(std::shared_ptr<ReviewInfo>, std::optional<ReviewError>)> done) {
    if (!done) return;
    detail::postServiceCallback(
        receiver,
        [done] {
            // The network and the failure knob are read when the callback runs, so changes made
            // during the latency count. The latency itself is fixed at the request.
            auto& r = review();
            if (!Application::internetReachable())
                done(nullptr, ReviewError{-1, "Network error: the review flow could not be requested."});
            else if (r.failRequest)
                done(nullptr, ReviewError{-100, "The review flow request failed."});
            else
                done(std::make_shared<ReviewInfo>(ReviewInfo{r.nextId++, false}), std::nullopt);
        },
        review().latency);
}

void ReviewService::launchReviewFlow(const std::shared_ptr<ReviewInfo>& info, Weak<Component> receiver,
                                     std::function<void()> done) {
    auto& r = review();
    // Like the real thing, a launch that shows nothing still completes quietly.
    if (!info || info->used || r.pending) {
        // An info turned away because another dialog is open is not marked used, so it can be
        // launched later.
        if (done) detail::postServiceCallback(receiver, std::move(done));
        return;
    }
    info->used = true;
    r.pending = ReviewSystem::Pending{info->id, receiver, std::move(done)};
    ++r.dialogsShown;
    if (r.autoComplete) {
        ServiceQueue::post(
            [id = info->id] {
                auto& s = review();
                // The id guards against a late timer. If dialog 1 is answered early and dialog 2
                // opens, the timer of dialog 1 finds another id and leaves dialog 2 open. Turning
                // auto-complete off in time also keeps the dialog up.
                if (s.autoComplete && s.pending && s.pending->id == id) answerDialog(0);
            },
            r.completeDelay);
    }
}

const ReviewPrompt* ReviewService::pendingDialog() {
    auto& r = review();
    return r.pending ? &r.prompt : nullptr;
}

bool ReviewService::answerDialog(int stars) {
    auto& r = review();
    if (!r.pending) return false;
    // An out-of-range rating still closes the dialog: with maxStars at 5, a 7 is recorded as 0.
    if (stars < 0 || stars > r.prompt.maxStars) {
        Log::warning("review: bad rating {}, using 0", stars);
        stars = 0;
    }
    // The entry is moved out before the reset destroys it, since its receiver and callback are
    // still needed below.
    auto p = std::move(*r.pending);
    r.pending.reset();
    r.lastRating = stars;
    Log::info("review: dialog answered with {} stars", stars);
    if (p.done) detail::postServiceCallback(p.receiver, std::move(p.done));
    return true;
}

int ReviewService::dialogsShown() { return review().dialogsShown; }
int ReviewService::lastRating() { return review().lastRating; }
void ReviewService::setFailRequest(bool on) { review().failRequest = on; }
void ReviewService::setLatency(double seconds) { review().latency = safeSeconds("latency", seconds); }
// Turning this on while a dialog is open starts no timer for it; only a launch does.
void ReviewService::setAutoComplete(bool on) { review().autoComplete = on; }
void ReviewService::setCompleteDelay(double seconds) { review().completeDelay = safeSeconds("complete delay", seconds); }

}  // namespace lr
