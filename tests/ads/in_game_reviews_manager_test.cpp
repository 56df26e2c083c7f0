/*
 * Walks the review flow against the review service: the review manager is created by the first
 * frame, a call requests the info, the launch shows a dialog, and the info is dropped when the
 * dialog ends.
 */
#include "ads/in_game_reviews_manager.h"

#include "platform/services/review.h"
#include "support/world.h"

namespace lr::test {
namespace {

class InGameReviewTest : public WorldTest {};

TEST_F(InGameReviewTest, FlowRequestsLaunchesAndClearsItsInfo) {
    auto& r = Object::create("Review").addComponent<InGameReviewsManager>();
    EXPECT_EQ(InGameReviewsManager::instance, &r);
    EXPECT_FALSE(r._reviewManager);
    frames(1);
    EXPECT_TRUE(r._reviewManager);
    r.ShowInAPPReview();
    advance(0.3);
    EXPECT_TRUE(r._playReviewInfo) << "held while the dialog is up";
    EXPECT_EQ(ReviewService::dialogsShown(), 1);
    advance(1);
    EXPECT_FALSE(r._playReviewInfo);
}

TEST_F(InGameReviewTest, RequestErrorEndsSilentlyAndAnEarlyCallIsServed) {
    auto& r = Object::create("Review").addComponent<InGameReviewsManager>();
    ReviewService::setFailRequest(true);
    r.ShowInAPPReview();  // before the first frame
    advance(1);
    EXPECT_EQ(ReviewService::dialogsShown(), 0);
    EXPECT_FALSE(r._playReviewInfo);
    ReviewService::setFailRequest(false);
    // The failed request left no info behind, so the same object can serve another call without
    // being created again.
    r.ShowInAPPReview();
    advance(1.5);
    EXPECT_EQ(ReviewService::dialogsShown(), 1);
}

}  // namespace
}  // namespace lr::test
