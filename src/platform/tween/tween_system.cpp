#include "platform/tween/detail/tween_system.h"

#include "platform/core/log.h"
#include "platform/core/random.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace lr {
namespace {

using detail::kNoTween;
using detail::TweenKind;
using detail::TweenRec;
using detail::TweenState;

// Lengths are floats (0.1f is 0.1 + 1.5e-9) and frame deltas summed drift a little:
// this slack keeps a 0.1 s tween at 60 fps from spilling into a 7th frame, and is far
// below any frame, so a 0.000001 s tween still needs a frame of time.
double slack(double length) { return 1e-7 * (1.0 + length); }

TweenSystem* g_live = nullptr;
std::uint32_t g_nextSerial = 1;

bool running(const TweenRec& r) { return r.state == TweenState::Waiting || r.state == TweenState::Running; }

// Shortest signed turn from `from` to `to` in degrees; exactly +-180 keeps its sign.
float shortestTurn(float from, float to) {
    float d = std::fmod(to - from, 360.f);
    if (d > 180.f) d -= 360.f;
    else if (d < -180.f) d += 360.f;
    return d;
}

Vec3 randomUnit(Random& rng) {
    for (;;) {
        Vec3 v;
        rng.insideUnitSphere(v.x, v.y, v.z);
        const float len = glm::length(v);
        if (len > 1e-3f) return v / len;
    }
}

}  // namespace

TweenSystem::TweenSystem() : serial_(g_nextSerial++) {
    assert(!g_live && "TweenSystem: only one engine (and one tween system) may live at a time");
    g_live = this;
}

TweenSystem::~TweenSystem() {
    if (g_live == this) g_live = nullptr;
}

TweenSystem& TweenSystem::get() {
    if (g_live) return *g_live;
    return Engine::current().system<TweenSystem>();
}

TweenSystem* TweenSystem::live() { return g_live; }

TweenRec* TweenSystem::findAny(const Tween& t) {
    if (t.serial_ != serial_ || t.index_ >= used_) return nullptr;
    TweenRec& r = rec(t.index_);
    if (r.gen != t.gen_ || r.state == TweenState::Free) return nullptr;
    return &r;
}

TweenRec* TweenSystem::find(const Tween& t) {
    TweenRec* r = findAny(t);
    return r && running(*r) ? r : nullptr;
}

Tween TweenSystem::handleOf(std::uint32_t index) const {
    const TweenRec& r = (*blocks_[index >> kBlockShift])[index & kBlockMask];
    return Tween(index, r.gen, serial_);
}

std::uint32_t TweenSystem::alloc() {
    std::uint32_t i;
    if (!free_.empty()) {
        i = free_.back();
        free_.pop_back();
    } else {
        if (used_ == blocks_.size() * kBlockSize) blocks_.push_back(std::make_unique<Block>());
        i = used_++;
    }
    TweenRec& r = rec(i);
    r.index = i;
    r.elapsed = 0;
    r.duration = 0;
    r.delay = 0;
    r.hasTarget = false;
    r.realTime = false;
    r.inSequence = false;
    r.merged = false;
    r.ease = Ease::Linear;
    r.firstChild = r.lastChild = r.next = kNoTween;
    r.startAt = r.lastStart = 0;
    r.state = TweenState::Waiting;
    return i;
}

void TweenSystem::release(std::uint32_t i) {
    TweenRec& r = rec(i);
    for (std::uint32_t c = r.firstChild; c != kNoTween;) {
        const std::uint32_t n = rec(c).next;
        release(c);
        c = n;
    }
    r.set.reset();
    r.get.reset();
    r.onComplete.reset();
    r.onUpdate.reset();
    r.owner = nullptr;
    r.state = TweenState::Free;
    ++r.gen;
    free_.push_back(i);
}

Tween TweenSystem::create(Component& owner, TweenKind kind, float duration) {
    if (!(duration >= 0) || !std::isfinite(duration)) {
        Log::info("Tween duration {} is not a length of time; using 0", duration);
        duration = 0;
    }
    const std::uint32_t i = alloc();
    TweenRec& r = rec(i);
    r.kind = kind;
    r.duration = duration;
    r.owner = &owner;
    r.ownerSlot = owner.slotIndex();
    r.ownerGen = owner.slotGeneration();
    pending_.push_back(i);
    return Tween(i, r.gen, serial_);
}

bool TweenSystem::ownersAlive(const TweenRec& r) const {
    return Entity::alive(r.ownerSlot, r.ownerGen) &&
           (!r.hasTarget || Entity::alive(r.targetSlot, r.targetGen));
}

void TweenSystem::merge() {
    for (std::uint32_t i : pending_) {
        TweenRec& r = rec(i);
        if (r.state == TweenState::Free || r.inSequence || r.merged) continue;
        if (r.state == TweenState::Done) {
            release(i);
            continue;
        }
        r.merged = true;
        active_.push_back(i);
    }
    pending_.clear();
}

void TweenSystem::afterRoutines() {
    merge();
    Engine& e = Engine::current();
    const double scaled = e.deltaTime();
    const double real = e.unscaledDeltaTime();
    updating_ = true;
    const std::size_t n = active_.size();
    for (std::size_t k = 0; k < n; ++k) {
        TweenRec& r = rec(active_[k]);
        if (running(r)) advanceTo(r, r.elapsed + (r.realTime ? real : scaled));
    }
    updating_ = false;
    std::size_t out = 0;
    for (std::size_t k = 0; k < active_.size(); ++k) {
        const std::uint32_t i = active_[k];
        if (rec(i).state == TweenState::Done)
            release(i);
        else
            active_[out++] = i;
    }
    active_.resize(out);
}

void TweenSystem::advanceTo(TweenRec& r, double t) {
    if (!ownersAlive(r)) {
        r.state = TweenState::Done;  // orphaned: no completion
        return;
    }
    r.elapsed = t;
    if (r.state == TweenState::Waiting) {
        if (t + slack(r.delay) < r.delay) return;
        r.state = TweenState::Running;
        begin(r);
        if (r.state != TweenState::Running) return;  // killed by its own getter
    }
    const double local = t - r.delay;
    if (r.kind == TweenKind::Sequence) {
        for (std::uint32_t c = r.firstChild; c != kNoTween; c = rec(c).next) {
            TweenRec& item = rec(c);
            if (!running(item) || local + slack(item.startAt) < item.startAt) continue;
            advanceTo(item, std::max(0.0, local - item.startAt));
            if (r.state != TweenState::Running) return;  // an item's callback killed us
        }
    }
    if (local + slack(r.duration) >= r.duration) {
        finish(r);
        return;
    }
    apply(r, local);
    if (r.onUpdate && r.state == TweenState::Running) r.onUpdate();
}

void TweenSystem::begin(TweenRec& r) {
    switch (r.kind) {
        case TweenKind::Value:
            if (r.get) r.from = r.get();
            break;
        case TweenKind::Angles: {
            const Vec4 cur = r.get ? r.get() : Vec4(0);
            for (int a = 0; a < 3; ++a) {
                r.from[a] = wrapDegrees(cur[a]);
                r.to[a] = r.from[a] + shortestTurn(r.from[a], r.to[a]);
            }
            break;
        }
        case TweenKind::Shake2:
        case TweenKind::Shake3: {
            if (r.get) r.from = r.get();
            auto& s = r.shake;
            s.segment = -1;
            s.segTo = Vec3(0);
            break;
        }
        case TweenKind::Sequence:
        case TweenKind::Callback:
            break;
    }
}

void TweenSystem::apply(TweenRec& r, double local) {
    if (!r.set || r.duration <= 0) return;
    if (r.kind == TweenKind::Shake2 || r.kind == TweenKind::Shake3) {
        auto& s = r.shake;
        const double segLen = static_cast<double>(r.duration) / s.moves;
        const int k = std::min(s.moves - 1, static_cast<int>(local / segLen));
        while (s.segment < k) nextShakeMove(r);
        const float u = std::clamp(static_cast<float>((local - k * segLen) / segLen), 0.f, 1.f);
        Vec3 off = glm::mix(s.segFrom, s.segTo, evaluateEase(r.ease, u));
        Vec4 v = r.from + Vec4(off, 0);
        if (s.snapping) v = glm::round(v);
        r.set(v);
        return;
    }
    if (r.kind != TweenKind::Value && r.kind != TweenKind::Angles) return;
    const float e = evaluateEase(r.ease, static_cast<float>(local / r.duration));
    r.set(r.from + (r.to - r.from) * e);
}

void TweenSystem::nextShakeMove(TweenRec& r) {
    auto& s = r.shake;
    ++s.segment;
    s.segFrom = s.segTo;
    if (s.segment >= s.moves - 1) {
        s.segTo = Vec3(0);  // the last move returns to the start value
        return;
    }
    Random& rng = Random::global();
    const float maxTurn = glm::radians(s.randomness);
    if (r.kind == TweenKind::Shake2) {
        float angle;
        if (s.segment == 0) {
            angle = rng.range(0.f, glm::two_pi<float>());
        } else {
            angle = std::atan2(s.dir.y, s.dir.x) + glm::pi<float>() + rng.range(-maxTurn, maxTurn);
        }
        s.dir = Vec3(std::cos(angle), std::sin(angle), 0);
    } else if (s.segment == 0) {
        s.dir = randomUnit(rng);
    } else {
        // Back the way it came, tilted by up to `randomness` about a random axis.
        const Vec3 back = -s.dir;
        Vec3 side = randomUnit(rng);
        side -= back * glm::dot(side, back);
        const float len = glm::length(side);
        side = len > 1e-3f ? side / len : Vec3(0);
        const float turn = rng.range(0.f, maxTurn);
        s.dir = back * std::cos(turn) + side * std::sin(turn);
    }
    const float amp = s.fadeOut ? static_cast<float>(s.moves - 1 - s.segment) / static_cast<float>(s.moves - 1) : 1.f;
    s.segTo = s.dir * s.strength * amp;
}

void TweenSystem::finish(TweenRec& r) {
    if (r.set) {
        switch (r.kind) {
            case TweenKind::Value:
            case TweenKind::Angles: r.set(r.to); break;
            case TweenKind::Shake2:
            case TweenKind::Shake3: r.set(r.from); break;
            case TweenKind::Sequence:
            case TweenKind::Callback: break;
        }
    }
    r.state = TweenState::Done;
    if (r.onUpdate) r.onUpdate();
    if (r.onComplete) r.onComplete();
}

void TweenSystem::kill(TweenRec& r, bool complete) {
    if (!running(r)) return;
    if (!complete) {
        r.state = TweenState::Done;
        return;
    }
    if (r.kind == TweenKind::Sequence) {
        // Every item still to come ends too, in timeline order.
        for (std::uint32_t c = r.firstChild; c != kNoTween; c = rec(c).next) {
            TweenRec& item = rec(c);
            if (!running(item)) continue;
            if (item.state == TweenState::Waiting && ownersAlive(item)) begin(item);
            if (ownersAlive(item)) kill(item, true);
        }
    } else if (r.state == TweenState::Waiting) {
        r.state = TweenState::Running;
        begin(r);
    }
    finish(r);
}

void TweenSystem::killAll(const Component& owner) {
    for (std::uint32_t i = 0; i < used_; ++i) {
        TweenRec& r = rec(i);
        if (r.owner == &owner && running(r)) r.state = TweenState::Done;
    }
}

std::size_t TweenSystem::liveCount() const {
    std::size_t n = 0;
    for (std::uint32_t i = 0; i < used_; ++i)
        if (running((*blocks_[i >> kBlockShift])[i & kBlockMask])) ++n;
    return n;
}

void TweenSystem::place(TweenRec& seq, const Tween& item, float at, bool isJoin, bool isInsert) {
    TweenRec* c = find(item);
    if (!c || c == &seq || c->inSequence || c->merged || c->state != TweenState::Waiting) {
        Log::info("Sequence: a tween that is gone, running or already placed cannot be added");
        return;
    }
    if (isJoin) at = seq.lastStart;
    else if (!isInsert) at = seq.duration;
    if (!(at >= 0) || !std::isfinite(at)) {
        Log::info("Sequence insert time {} is not a time; using 0", at);
        at = 0;
    }
    c->inSequence = true;
    c->startAt = at;
    c->next = kNoTween;
    if (seq.lastChild == kNoTween) seq.firstChild = c->index;
    else rec(seq.lastChild).next = c->index;
    seq.lastChild = c->index;
    seq.lastStart = at;
    seq.duration = std::max(seq.duration, at + c->delay + c->duration);
}

void TweenSystem::addCallback(TweenRec& seq, detail::TweenCallback f) {
    const std::uint32_t i = alloc();
    TweenRec& c = rec(i);
    c.kind = TweenKind::Callback;
    c.owner = seq.owner;
    c.ownerSlot = seq.ownerSlot;
    c.ownerGen = seq.ownerGen;
    c.onComplete = std::move(f);
    c.inSequence = true;
    c.startAt = seq.duration;
    if (seq.lastChild == kNoTween) seq.firstChild = i;
    else rec(seq.lastChild).next = i;
    seq.lastChild = i;
    seq.lastStart = c.startAt;
}

}  // namespace lr
