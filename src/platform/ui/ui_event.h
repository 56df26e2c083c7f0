#pragma once
// Listener lists for widget events (click, press, slider change, keys).
//
// Listeners run in registration order. A listener may add or remove listeners, or
// destroy the widget that raised the event, while the event runs: listeners added
// during a run wait for the next one, listeners removed during a run are skipped if not
// reached yet. The list itself outlives a run even if its owner is freed inside it.
#include "platform/core/handle.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lr {

/// Names one registration; 0 is never issued.
using ListenerId = std::uint64_t;

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    UiEvent() : state_(std::make_shared<State>()) {}
    UiEvent(const UiEvent&) = delete;
    UiEvent& operator=(const UiEvent&) = delete;

    /// Adds a listener. With a guard, the listener is dropped once the guard entity
    /// (typically the listening component) is destroyed, so a late event is harmless.
    ListenerId addListener(Listener fn, const Entity* guard = nullptr) {
        auto e = std::make_shared<Entry>();
        e->id = ++state_->nextId;
        e->fn = std::move(fn);
        if (guard) {
            e->guarded = true;
            e->guardSlot = guard->slotIndex();
            e->guardGen = guard->slotGeneration();
        }
        state_->entries.push_back(std::move(e));
        return state_->entries.back()->id;
    }
    /// Removes one registration; false if it was not there.
    bool removeListener(ListenerId id) {
        for (auto& e : state_->entries)
            if (e->id == id && !e->removed) {
                e->removed = true;
                state_->dirty = true;
                compact(*state_);
                return true;
            }
        return false;
    }
    void removeAllListeners() {
        for (auto& e : state_->entries) e->removed = true;
        state_->dirty = true;
        compact(*state_);
    }
    /// Listeners still registered (guards already dead count until the next run).
    std::size_t listenerCount() const {
        std::size_t n = 0;
        for (const auto& e : state_->entries) n += e->removed ? 0 : 1;
        return n;
    }

    void invoke(Args... args) {
        std::shared_ptr<State> keep = state_;  // survives the owner being freed mid-run
        ++keep->depth;
        const std::size_t n = keep->entries.size();
        for (std::size_t i = 0; i < n && i < keep->entries.size(); ++i) {
            std::shared_ptr<Entry> e = keep->entries[i];
            if (e->removed) continue;
            if (e->guarded && !Entity::alive(e->guardSlot, e->guardGen)) {
                e->removed = true;
                keep->dirty = true;
                continue;
            }
            e->fn(args...);
        }
        --keep->depth;
        compact(*keep);
    }

private:
    struct Entry {
        ListenerId id = 0;
        Listener fn;
        bool removed = false;
        bool guarded = false;
        std::uint32_t guardSlot = 0;
        std::uint32_t guardGen = 0;
    };
    struct State {
        std::vector<std::shared_ptr<Entry>> entries;
        ListenerId nextId = 0;
        int depth = 0;
        bool dirty = false;
    };
    static void compact(State& s) {
        if (s.depth > 0 || !s.dirty) return;
        std::erase_if(s.entries, [](const std::shared_ptr<Entry>& e) { return e->removed; });
        s.dirty = false;
    }

    std::shared_ptr<State> state_;
};

}  // namespace lr
