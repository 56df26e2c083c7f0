#pragma once
// Handles that know when their object is gone. Anything held across frames (a
// tween's target, a routine's host, a service callback's receiver) is a Weak<T>:
// a late use finds null instead of freed memory.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <new>

namespace lr {

/// Base of everything a Weak<> may point at. Each instance owns a slot whose
/// generation changes when the instance dies.
class Entity {
public:
    Entity();
    virtual ~Entity();
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    // Objects and components come and go all through a run: their storage is recycled
    // (platform/core/recycler.h). The sized delete gets the most derived class's size.
    static void* operator new(std::size_t n);
    static void operator delete(void* p, std::size_t n) noexcept;
    static void* operator new(std::size_t n, std::align_val_t a) { return ::operator new(n, a); }
    static void operator delete(void* p, std::align_val_t a) noexcept { ::operator delete(p, a); }

    std::uint32_t slotIndex() const { return slot_; }
    std::uint32_t slotGeneration() const { return gen_; }
    /// True while the slot still belongs to (slot, gen).
    static bool alive(std::uint32_t slot, std::uint32_t gen) { return slot < slotCount_ && generations_[slot] == gen; }
    /// Entities destroyed so far in the process: while it stands still, every handle
    /// found alive earlier is still alive.
    static std::uint64_t deathCount() { return deaths_; }
    /// Entities made so far in the process (objects and components alike).
    static std::uint64_t birthCount() { return births_; }

private:
    static inline std::uint64_t deaths_ = 0;
    static inline std::uint64_t births_ = 0;
    // Every handle's check reads these: kept here so the check is inlined where it is
    // asked. The table behind them lives as long as the process.
    static inline const std::uint32_t* generations_ = nullptr;
    static inline std::size_t slotCount_ = 0;
    std::uint32_t slot_;
    std::uint32_t gen_;
};

template <class T>
class Weak {
public:
    Weak() = default;
    Weak(T* p) {  // NOLINT: implicit on purpose, handles are taken everywhere
        if (p) {
            ptr_ = p;
            slot_ = p->slotIndex();
            gen_ = p->slotGeneration();
        }
    }
    T* get() const { return ptr_ && Entity::alive(slot_, gen_) ? ptr_ : nullptr; }
    // Reaching through a handle whose object died is a caller that skipped the check;
    // release builds go on to the null, as plain pointers do.
    T* operator->() const { return alive(); }
    T& operator*() const { return *alive(); }
    explicit operator bool() const { return get() != nullptr; }
    /// True when this handle was never set or was reset (not merely dead).
    bool empty() const { return ptr_ == nullptr; }
    void reset() { *this = Weak(); }
    bool operator==(const Weak& o) const { return get() == o.get(); }
    bool is(const T* p) const { return get() == p && p != nullptr; }

private:
    T* alive() const {
        T* p = get();
        assert(p && "Weak: dereferenced with its object gone; test it (if (auto* p = w.get())) first");
        return p;
    }
    T* ptr_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t gen_ = 0;
};

}  // namespace lr
