/*
 * Drives the review flow against a simulated clock: a request yields an info, the launch uses it,
 * and a dialog then waits for an answer or closes by itself. The shared helper leaves the outcome
 * in the fixture, so tests step time first and read afterwards.
 */
#include "platform/services/review.h"

#include "support/world.h"

namespace lr {
namespace {

class ReviewTest : public test::WorldTest {
protected:
    // Requests a flow and, when one comes, launches it; tells what happened.
    void requestAndLaunch() {
        ReviewService::requestReviewFlow({}, [this](std::shared_ptr<ReviewInfo> got, std::optional<ReviewError> e) {
            if (e) {
                error = e->message;
                return;
            }
            // Kept so that a test can launch the same info a second time.
            info = got;
            ReviewService::launchReviewFlow(got, {}, [this] { ++completed; });
        });
    }
    std::shared_ptr<ReviewInfo> info;
    std::string error;
    int completed = 0;
};

TEST_F(ReviewTest, HeadlessFlowShowsTheDialogAndCompletesAfterADelay) {
    requestAndLaunch();
    advance(0.3);
    ASSERT_NE(ReviewService::pendingDialog(), nullptr);
    EXPECT_EQ(completed, 0);
    advance(0.6);
    // After 0.9 s with no answer the dialog has closed by itself, and the rating stays 0.
    EXPECT_EQ(ReviewService::pendingDialog(), nullptr);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(ReviewService::lastRating(), 0);
    // The used info shows nothing again, yet the launch still completes.
    ReviewService::launchReviewFlow(info, {}, [this] { ++completed; });
    frames(1);
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(ReviewService::dialogsShown(), 1);
}

TEST_F(ReviewTest, TheWindowRatesThePendingDialog) {
    ReviewService::setAutoComplete(false);
    requestAndLaunch();
    advance(5);
    ASSERT_NE(ReviewService::pendingDialog(), nullptr);
    EXPECT_TRUE(ReviewService::answerDialog(4));
    // The first answer used up the dialog, so a second one is refused.
    EXPECT_FALSE(ReviewService::answerDialog(4));
    frames(1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(ReviewService::lastRating(), 4);
}

TEST_F(ReviewTest, ARequestFailsOfflineOrByTheKnob) {
    for (int failure = 0; failure < 2; ++failure) {
        SCOPED_TRACE(failure == 0 ? "offline" : "knob");
        // Pass 0 cuts the network with the knob off; pass 1 does the reverse, so each cause is
        // tested alone.
        Application::setInternetReachable(failure != 0);
        ReviewService::setFailRequest(failure == 1);
        // Without this, the second pass could succeed on the first pass's message.
        error.clear();
        requestAndLaunch();
        advance(1);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(completed, 0);
        EXPECT_EQ(ReviewService::pendingDialog(), nullptr);
    }
}

}  // namespace
}  // namespace lr
