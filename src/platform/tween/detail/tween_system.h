#pragma once
// The tween system's records and pool. Private to platform/tween: game code uses
// tween.h. Records live in fixed blocks, so a callback that starts tweens (and grows
// the pool) never moves the record being updated.
#include "platform/core/engine.h"
#include "platform/tween/tween.h"

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace lr {
namespace detail {

inline constexpr std::uint32_t kNoTween = 0xffffffffu;

enum class TweenState : std::uint8_t {
    Free,     // in the free list
    Waiting,  // started, its delay (or its turn in a sequence) not yet over
    Running,  // start value read, writing values
    Done,     // completed or killed; freed at the end of the next update
};

struct ShakeState {
    Vec3 strength{0};
    Vec3 dir{0};      // direction of the last move
    Vec3 segFrom{0};  // offsets from the start value
    Vec3 segTo{0};
    int moves = 1;
    int segment = -1;
    float randomness = 90;
    bool snapping = false;
    bool fadeOut = true;
};

// A setter kept in the hot record. A small capture that copies bytewise (the usual
// pointer or handle) lives here; any other stays in the cold record's spill and is
// reached through it.
class SetterSlot {
public:
    static constexpr std::size_t kInline = 24;

    explicit operator bool() const { return invoke_ != nullptr; }
    void operator()(const Vec4& v) { invoke_(buf_, v); }
    void assign(TweenSetter&& s, TweenSetter& spill) {
        reset(spill);
        if (!s) return;
        if (auto call = s.bytewiseInvoker(); call && s.captureSize() <= kInline) {
            std::memcpy(buf_, s.capture(), s.captureSize());
            invoke_ = call;
            s.reset();
            return;
        }
        spill = std::move(s);
        TweenSetter* p = &spill;
        std::memcpy(buf_, &p, sizeof p);
        invoke_ = [](void* b, const Vec4& v) {
            TweenSetter* f;
            std::memcpy(&f, b, sizeof f);
            (*f)(v);
        };
    }
    void reset(TweenSetter& spill) {
        invoke_ = nullptr;
        spill.reset();
    }

private:
    alignas(16) unsigned char buf_[kInline];
    TweenSetter::Invoker invoke_ = nullptr;
};
static_assert(sizeof(SetterSlot) == 32, "SetterSlot is half a cache line");

// What a running value tween's update reads, in one cache line; the rest sits in
// TweenWarm (other kinds, liveness checks) and TweenCold.
struct alignas(64) TweenRec {
    double elapsed = 0;  // on the tween's clock; for sequence items, since their slot began
    float delay = 0;
    float invDuration = 0;  // 1 / duration, or 0 for none
    // A running value tween whose local time is below this is surely not at its end:
    // the update may skip the exact test (-1 until it begins).
    float fastEnd = -1;
    float from1 = 0, to1 = 0;  // from.x and to.x, for one-float tweens
    TweenKind kind = TweenKind::Value;
    Ease ease = Ease::Linear;
    TweenState state = TweenState::Free;
    bool realTime : 1 = false;
    bool hasTarget : 1 = false;
    bool inSequence : 1 = false;
    bool hasOnUpdate : 1 = false;
    bool isFloat : 1 = false;  // a one-float value: from1/to1 hold its ends
    SetterSlot set;
};
static_assert(sizeof(TweenRec) == 64, "TweenRec grew past one cache line");

struct TweenWarm {
    float duration = 0;
    std::uint32_t ownerSlot = 0, ownerGen = 0;
    std::uint32_t targetSlot = 0, targetGen = 0;
    Vec4 from{0}, to{0};
};

struct TweenCold {
    std::uint32_t gen = 1;
    bool merged = false;  // in the active list
    TweenGetter get;
    TweenCallback onComplete;
    TweenCallback onUpdate;
    const Component* owner = nullptr;
    std::uint32_t firstChild = kNoTween, lastChild = kNoTween, next = kNoTween;
    float startAt = 0;    // sequence items: offset in the parent
    float lastStart = 0;  // sequences: where the item placed last starts
    ShakeState shake;
    TweenSetter setSpill;  // a setter too big or too complex for the hot record
};

}  // namespace detail

class TweenSystem final : public EngineSystem {
public:
    TweenSystem();
    ~TweenSystem() override;

    void afterRoutines() override;

    /// The live engine's system, created on first use.
    static TweenSystem& get();
    /// The live system, or null when no engine has made one.
    static TweenSystem* live();

    /// The record a handle names while started and not yet done, else kNoTween.
    std::uint32_t find(const Tween& t) const;
    Tween create(Component& owner, detail::TweenKind kind, float duration);
    detail::TweenRec& rec(std::uint32_t i) { return blocks_[i >> kBlockShift]->hot[i & kBlockMask]; }
    const detail::TweenRec& rec(std::uint32_t i) const { return blocks_[i >> kBlockShift]->hot[i & kBlockMask]; }
    detail::TweenWarm& warm(std::uint32_t i) { return blocks_[i >> kBlockShift]->warm[i & kBlockMask]; }
    const detail::TweenWarm& warm(std::uint32_t i) const { return blocks_[i >> kBlockShift]->warm[i & kBlockMask]; }
    detail::TweenCold& cold(std::uint32_t i) { return blocks_[i >> kBlockShift]->cold[i & kBlockMask]; }
    const detail::TweenCold& cold(std::uint32_t i) const { return blocks_[i >> kBlockShift]->cold[i & kBlockMask]; }

    /// Gives record i its setter (hot, or spilled to the cold record).
    void setSetter(std::uint32_t i, detail::TweenSetter s) { rec(i).set.assign(std::move(s), cold(i).setSpill); }
    void kill(std::uint32_t i, bool complete);
    void killAll(const Component& owner);
    std::size_t liveCount() const;

    /// Sequence building; each logs and ignores a tween it cannot take.
    void place(std::uint32_t seq, const Tween& item, float at, bool isJoin, bool isInsert);
    void addCallback(std::uint32_t seq, detail::TweenCallback f);

private:
    static constexpr std::uint32_t kBlockShift = 8;
    static constexpr std::uint32_t kBlockSize = 1u << kBlockShift;
    static constexpr std::uint32_t kBlockMask = kBlockSize - 1;
    struct Block {
        std::array<detail::TweenRec, kBlockSize> hot;
        std::array<detail::TweenWarm, kBlockSize> warm;
        std::array<detail::TweenCold, kBlockSize> cold;
    };

    std::uint32_t alloc();
    void release(std::uint32_t i);
    void merge();
    void advanceTo(std::uint32_t i, double t);
    void begin(std::uint32_t i);
    void apply(std::uint32_t i, double local);
    void finish(std::uint32_t i);
    void markDone(detail::TweenRec& r) {
        r.state = detail::TweenState::Done;
        sweep_ = true;
    }
    void nextShakeMove(std::uint32_t i);
    bool ownersAlive(std::uint32_t i) const;

    std::vector<std::unique_ptr<Block>> blocks_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> active_;
    std::vector<std::uint32_t> pending_;
    std::uint32_t used_ = 0;  // records handed out from the blocks so far
    std::uint32_t serial_;
    bool updating_ = false;
    bool sweep_ = false;  // some record finished or died since the last sweep
    // Entity::deathCount() when every active tween's owner and target were last known
    // alive; while it holds, updates skip the liveness checks.
    std::uint64_t trustedDeaths_ = ~std::uint64_t{0};
};

}  // namespace lr
