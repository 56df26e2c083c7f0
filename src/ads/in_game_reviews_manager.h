#pragma once
// Asks the platform's in-app review service for its rating dialog. Whether the dialog
// really shows is the service's business.
#include "platform/core/engine.h"
#include "platform/services/review.h"

#include <memory>
#include <string_view>

namespace lr {

/// The game's client of the review service.
class ReviewServiceClient {
public:
    void requestReviewFlow(Weak<Component> receiver,
                           std::function<void(std::shared_ptr<ReviewInfo>, std::optional<ReviewError>)> done) {
        ReviewService::requestReviewFlow(receiver, std::move(done));
    }
    void launchReviewFlow(const std::shared_ptr<ReviewInfo>& info, Weak<Component> receiver, std::function<void()> done) {
        ReviewService::launchReviewFlow(info, receiver, std::move(done));
    }
};

class InGameReviewsManager final : public Component {
public:
    static InGameReviewsManager* instance;

    /// Created on the first frame.
    std::unique_ptr<ReviewServiceClient> _reviewManager;
    /// The review information of the request under way; null between flows.
    std::shared_ptr<ReviewInfo> _playReviewInfo;

    void awake() override;
    void start() override;
    void onDestroy() override;

    /// Starts the review routine on this controller.
    void ShowInAPPReview();

    std::string_view typeName() const override { return "InGameReviewsManager"; }

private:
    Routine RequestReview();
};

}  // namespace lr
