/*
 * Checks that posted callbacks wait for a later frame, keep their order, respect their delay and
 * are dropped once their receiver is gone.
 */
#include "platform/services/service_queue.h"

#include "support/world.h"

namespace lr {
namespace {

class ServiceQueueTest : public test::WorldTest {};

TEST_F(ServiceQueueTest, DeliversOnLaterFramesInOrderAndDropsGoneReceivers) {
    std::vector<int> got;
    auto& host = Object::create("receiver").addComponent<Component>();
    ServiceQueue::post([&] { got.push_back(1); });
    ServiceQueue::post(Weak<Component>(&host), [&] { got.push_back(2); });
    ServiceQueue::post([&] { got.push_back(3); }, 0.5);
    EXPECT_TRUE(got.empty());  // never inside the posting call
    engine.tick(1.0 / 60);
    EXPECT_EQ(got, (std::vector<int>{1, 2}));
    // Still queued when its receiver is destroyed below, so 4 must never arrive. The dropped entry
    // leaves the queue as well, as the final count of zero shows.
    ServiceQueue::post(Weak<Component>(&host), [&] { got.push_back(4); });
    host.gameObject().destroy();
    engine.flushDestroyed();
    engine.setTimeScale(0);  // service latency runs on real time
    advance(0.6);
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ServiceQueue::pending(), 0u);
}

}  // namespace
}  // namespace lr
