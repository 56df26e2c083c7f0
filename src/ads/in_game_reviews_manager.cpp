/*
 * Runs the platform's review flow as a routine in two steps: request the review information, then
 * launch the dialog with it. The service answers through callbacks that only write to a small
 * shared record, and the routine checks that record once a frame. ShowInAPPReview is the entry
 * point and creates the client itself if the first frame has not done so.
 */
#include "ads/in_game_reviews_manager.h"

#include "platform/core/log.h"
#include "platform/core/reflect.h"

namespace lr {

InGameReviewsManager* InGameReviewsManager::instance = nullptr;

void InGameReviewsManager::awake() { publishInstance(instance, this); }

void InGameReviewsManager::start() {
    // Keeps a client that an early ShowInAPPReview has already made.
    if (!_reviewManager) _reviewManager = std::make_unique<ReviewServiceClient>();
}

void InGameReviewsManager::onDestroy() { unpublishInstance(instance, this); }

void InGameReviewsManager::ShowInAPPReview() {
    // A level can be cleared before this controller's first frame has run.
    if (!_reviewManager) _reviewManager = std::make_unique<ReviewServiceClient>();
    startRoutine(RequestReview());
}

Routine InGameReviewsManager::RequestReview() {
    // The callbacks are tied to this controller, and the routine dies with it, so the
    // shared state is the only thing both sides touch.
    struct Flow {
        bool requested = false;
        bool launched = false;
        std::shared_ptr<ReviewInfo> info;
        std::optional<ReviewError> error;
    };
    // Each callback holds its own reference to the record, so a late answer still has valid memory
    // to write to after the routine has been destroyed.
    auto flow = std::make_shared<Flow>();
    _reviewManager->requestReviewFlow(Weak<Component>(this),
                                      [flow](std::shared_ptr<ReviewInfo> info, std::optional<ReviewError> error) {
                                          flow->info = std::move(info);
                                          flow->error = std::move(error);
                                          // Raised last, so info and error are already in place
                                          // when the waiting loop sees it.
                                          flow->requested = true;
                                      });
    while (!flow->requested) co_await nextFrame();
    // A failed request ends quietly, without a dialog and with _playReviewInfo unchanged.
    if (flow->error || !flow->info) co_return;
    _playReviewInfo = flow->info;
    _reviewManager->launchReviewFlow(_playReviewInfo, Weak<Component>(this), [flow] { flow->launched = true; });
    while (!flow->launched) co_await nextFrame();
    // Dropped once the launch has reported back; the next flow requests fresh information.
    _playReviewInfo.reset();
}

LR_REFLECT(InGameReviewsManager, &InGameReviewsManager::instance,
    property<bool, InGameReviewsManager>("_reviewManager",
                                         [](InGameReviewsManager& m) { return m._reviewManager != nullptr; }, nullptr),
    property<bool, InGameReviewsManager>("_playReviewInfo",
                                         [](InGameReviewsManager& m) { return m._playReviewInfo != nullptr; }, nullptr),
    op("ShowInAPPReview", &InGameReviewsManager::ShowInAPPReview))

}  // namespace lr
