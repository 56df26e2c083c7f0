#pragma once
// Every callback of a platform service reaches the game on the main thread, through
// this queue, drained once per frame before anything else runs. A callback may name
// a receiver: if the receiver is gone by then, the callback is dropped.
// Posting is thread-safe (network fetches complete on worker threads).
#include "platform/core/engine.h"

#include <functional>
#include <mutex>
#include <vector>

namespace lr {

class ServiceQueue final : public EngineSystem {
public:
    int order() const override { return -100; }

    /// Runs fn on the main thread at the first frame at least delaySeconds of real
    /// time from now (0: the next frame, never inside this call).
    static void post(std::function<void()> fn, double delaySeconds = 0);
    /// As post, but dropped if receiver has been destroyed by then.
    static void post(Weak<Component> receiver, std::function<void()> fn, double delaySeconds = 0);
    /// Callbacks waiting (for tests and tools).
    static std::size_t pending();

    void beginFrame() override;

private:
    struct Item {
        double due;
        std::uint64_t order;
        bool hasReceiver;
        Weak<Component> receiver;
        std::function<void()> fn;
    };
    void push(Item item);

    std::mutex mutex_;
    std::vector<Item> items_;
    std::vector<Item> ready_;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace lr
