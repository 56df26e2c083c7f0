/*
 * Holds callbacks until they are due and runs them at the start of a frame. The static post
 * functions turn a delay into a due time on the engine's unscaled clock and push the item under
 * the mutex. beginFrame takes the due items out under the same mutex, then sorts and calls them
 * with it released.
 */
#include "platform/services/service_queue.h"

#include <algorithm>

namespace lr {

void ServiceQueue::push(Item item) {
    std::lock_guard lock(mutex_);
    item.order = nextOrder_++;
    items_.push_back(std::move(item));
}

void ServiceQueue::post(std::function<void()> fn, double delaySeconds) {
    Engine& e = Engine::current();
    e.system<ServiceQueue>().push({e.unscaledTime() + std::max(0.0, delaySeconds), 0, false, {}, std::move(fn)});
}

void ServiceQueue::post(Weak<Component> receiver, std::function<void()> fn, double delaySeconds) {
    Engine& e = Engine::current();
    e.system<ServiceQueue>().push({e.unscaledTime() + std::max(0.0, delaySeconds), 0, true, receiver, std::move(fn)});
}

std::size_t ServiceQueue::pending() {
    auto& q = Engine::current().system<ServiceQueue>();
    std::lock_guard lock(q.mutex_);
    return q.items_.size();
}

void ServiceQueue::beginFrame() {
    const double now = Engine::current().unscaledTime();
    {
        std::lock_guard lock(mutex_);
        ready_.clear();
        for (std::size_t i = 0; i < items_.size();) {
            if (items_[i].due <= now + 1e-9) {
                ready_.push_back(std::move(items_[i]));
                // Swap-remove: i stays put so that the item moved in from the back is tested too.
                items_[i] = std::move(items_.back());
                items_.pop_back();
            } else {
                ++i;
            }
        }
    }
    // Posting order among the ready ones, so a service's events keep their sequence.
    std::sort(ready_.begin(), ready_.end(), [](const Item& a, const Item& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    auto batch = std::move(ready_);
    ready_.clear();
    // With the mutex free, a callback may post again without deadlock; its item waits for a later
    // frame.
    for (auto& item : batch) {
        if (item.hasReceiver && !item.receiver) continue;
        item.fn();
    }
}

}  // namespace lr
