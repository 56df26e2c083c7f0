/*
 * Runs the tweens: it keeps their records in a pool, advances them once per frame and calls their
 * setters and callbacks. A new tween waits in pending_ until the next afterRoutines, where merge()
 * moves it to active_ unless a sequence has claimed it; a sequence advances its own items. Each
 * pass takes a tween through its delay, begin(), apply() and finally finish(). Killing or
 * finishing only marks a record done; it goes back to the pool in a later sweep or merge, so
 * callbacks can end tweens while the lists are being walked. Handles carry index, generation and
 * system serial, and find() turns stale ones away.
 */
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
using detail::TweenCold;
using detail::TweenRec;
using detail::TweenState;
using detail::TweenWarm;

// Lengths are floats (0.1f is 0.1 + 1.5e-9) and frame deltas summed drift a little:
// this slack keeps a 0.1 s tween at 60 fps from spilling into a 7th frame, and is far
// below any frame, so a 0.000001 s tween still needs a frame of time.
double slack(double length) { return 1e-7 * (1.0 + length); }

TweenSystem* g_live = nullptr;
std::uint32_t g_nextSerial = 1;

// A done record is neither waiting nor running, yet keeps its slot until it is released.
bool running(const TweenRec& r) { return r.state == TweenState::Waiting || r.state == TweenState::Running; }

// Shortest signed turn from `from` to `to` in degrees; exactly +-180 keeps its sign.
float shortestTurn(float from, float to) {
    // fmod keeps the sign of its first argument, so d lies strictly between -360 and 360 and one
    // correction is enough. From 10 to 350 gives 340, then -20; from 350 to 10 gives -340, then
    // 20.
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
        // Very short vectors are drawn again, since dividing by a length near zero would give a
        // poor direction or NaN. The number of random draws therefore varies.
        if (len > 1e-3f) return v / len;
    }
}

}  // namespace

// Serials start at 1, so a default handle with serial 0 matches no system, and a handle from an
// earlier engine fails against the next one's serial.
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

// Null while no tween system exists.
TweenSystem* TweenSystem::live() { return g_live; }

std::uint32_t TweenSystem::find(const Tween& t) const {
    // The serial comes first because an index from another system means nothing here; the bound on
    // used_ then keeps the lookups below inside the allocated blocks.
    if (t.serial_ != serial_ || t.index_ >= used_) return kNoTween;
    if (cold(t.index_).gen != t.gen_ || !running(rec(t.index_))) return kNoTween;
    return t.index_;
}

std::uint32_t TweenSystem::alloc() {
    std::uint32_t i;
    if (!free_.empty()) {
        i = free_.back();
        free_.pop_back();
    } else {
        // Blocks are held by pointer, so growing the pool leaves existing records where they are.
        // The update relies on this: it holds references to records while callbacks start new
        // tweens.
        if (used_ == blocks_.size() * kBlockSize) blocks_.push_back(std::make_unique<Block>());
        i = used_++;
    }
    TweenRec& r = rec(i);
    r.elapsed = 0;
    r.delay = 0;
    // A negative fastEnd keeps a tween off the quick path until begin() works out the real limit.
    r.fastEnd = -1;
    r.isFloat = false;
    r.hasTarget = false;
    r.realTime = false;
    r.inSequence = false;
    r.hasOnUpdate = false;
    r.ease = Ease::Linear;
    r.state = TweenState::Waiting;
    TweenCold& c = cold(i);
    c.merged = false;
    c.firstChild = c.lastChild = c.next = kNoTween;
    c.startAt = c.lastStart = 0;
    return i;
}

void TweenSystem::release(std::uint32_t i) {
    TweenCold& c = cold(i);
    for (std::uint32_t k = c.firstChild; k != kNoTween;) {
        // The link is read before the child goes back to the pool.
        const std::uint32_t n = cold(k).next;
        release(k);
        k = n;
    }
    TweenRec& r = rec(i);
    r.set.reset(c.setSpill);
    c.get.reset();
    c.onComplete.reset();
    c.onUpdate.reset();
    c.owner = nullptr;
    r.state = TweenState::Free;
    // The new generation makes every handle to the old tween stale before the slot is reused.
    ++c.gen;
    free_.push_back(i);
}

Tween TweenSystem::create(Component& owner, TweenKind kind, float duration) {
    // Written as a negated >= so that NaN is caught along with negative lengths.
    if (!(duration >= 0) || !std::isfinite(duration)) {
        Log::warning("Tween duration {} is not a length of time; using 0", duration);
        duration = 0;
    }
    const std::uint32_t i = alloc();
    TweenRec& r = rec(i);
    r.kind = kind;
    r.invDuration = duration > 0 ? 1.f / duration : 0.f;
    TweenWarm& w = warm(i);
    w.duration = duration;
    w.ownerSlot = owner.slotIndex();
    w.ownerGen = owner.slotGeneration();
    cold(i).owner = &owner;
    pending_.push_back(i);
    return Tween(i, cold(i).gen, serial_);
}

bool TweenSystem::ownersAlive(std::uint32_t i) const {
    const TweenWarm& w = warm(i);
    return Entity::alive(w.ownerSlot, w.ownerGen) &&
           (!rec(i).hasTarget || Entity::alive(w.targetSlot, w.targetGen));
}

void TweenSystem::merge() {
    for (std::uint32_t i : pending_) {
        TweenRec& r = rec(i);
        TweenCold& c = cold(i);
        // Sequence items stay out of active_, otherwise they would advance twice per frame: once
        // here and once through their sequence. Items of a sequence released earlier in this loop
        // show up as Free.
        if (r.state == TweenState::Free || r.inSequence || c.merged) continue;
        if (r.state == TweenState::Done) {
            release(i);
            continue;
        }
        c.merged = true;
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
    // Every tween was alive when it started, so while no entity has died since the
    // last check, no owner or target can have gone. Otherwise most tweens share an
    // owner with the one before, and a liveness answer holds until an entity dies.
    const std::uint64_t deathsAtStart = Entity::deathCount();
    // trustedDeaths_ is the death count at which all tweens were last known to have living owners
    // and targets; an equal count lets the whole pass skip the checks.
    bool checking = deathsAtStart != trustedDeaths_;
    struct Memo {
        std::uint32_t slot = 0xffffffffu, gen = 0;
        bool alive = false;
        bool check(std::uint32_t s, std::uint32_t g) {
            if (s != slot || g != gen) {
                slot = s;
                gen = g;
                alive = Entity::alive(s, g);
            }
            return alive;
        }
    } owners, targets;
    std::uint64_t memoDeaths = deathsAtStart;
    // Tweens started by callbacks go to pending_, so active_ does not grow during the loop.
    const std::size_t n = active_.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint32_t i = active_[k];
        TweenRec& r = rec(i);
        const double t = r.elapsed + (r.realTime ? real : scaled);
        // The common case (a plain value tween mid-way) stays here; the rest takes the
        // general path.
        if (r.state == TweenState::Running && r.kind == TweenKind::Value && r.set &&
            !r.hasOnUpdate) {
            const double local = t - r.delay;
            if (local < r.fastEnd) {
                // A setter or callback earlier in this pass may have destroyed an entity. The
                // remembered answers are then dropped and checking stays on for the rest of the
                // pass.
                if (const std::uint64_t d = Entity::deathCount(); d != memoDeaths) {
                    memoDeaths = d;
                    checking = true;
                    owners = targets = Memo{};
                }
                if (checking) {
                    const TweenWarm& w = warm(i);
                    if (!owners.check(w.ownerSlot, w.ownerGen) ||
                        (r.hasTarget && !targets.check(w.targetSlot, w.targetGen))) {
                        markDone(r);  // orphaned: no completion
                        continue;
                    }
                }
                r.elapsed = t;
                // With 0.125 s gone of a 0.5 s tween, invDuration is 2 and f is 0.25; a linear
                // float going from 2 to 4 writes 2.5.
                const float f = static_cast<float>(local) * r.invDuration;
                const float eased = r.ease == Ease::Linear ? f : evaluateEase(r.ease, f);
                if (r.isFloat) {
                    r.set(Vec4(r.from1 + (r.to1 - r.from1) * eased, 0, 0, 0));
                } else {
                    const TweenWarm& w = warm(i);
                    r.set(w.from + (w.to - w.from) * eased);
                }
                continue;
            }
        }
        // An earlier callback may have killed this tween; it stays listed until the sweep.
        if (r.state != TweenState::Waiting && r.state != TweenState::Running) continue;
        advanceTo(i, t);
    }
    updating_ = false;
    // After a death during the pass, tweens visited before it may be orphaned unnoticed, so the
    // count is not trusted and the next frame checks again.
    if (Entity::deathCount() == deathsAtStart) trustedDeaths_ = deathsAtStart;
    if (!sweep_) return;
    sweep_ = false;
    // Compacting in place preserves starting order, which decides whose write to a shared property
    // comes last.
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

// Here t is total time including the delay. For a sequence item it is measured from the item's
// place on the timeline, and the item's own realTime flag is not consulted.
void TweenSystem::advanceTo(std::uint32_t i, double t) {
    TweenRec& r = rec(i);
    if (!ownersAlive(i)) {
        markDone(r);  // orphaned: no completion
        return;
    }
    r.elapsed = t;
    if (r.state == TweenState::Waiting) {
        if (t + slack(r.delay) < r.delay) return;
        r.state = TweenState::Running;
        begin(i);
        if (r.state != TweenState::Running) return;  // killed by its own getter
    }
    const double local = t - r.delay;
    if (r.kind == TweenKind::Sequence) {
        for (std::uint32_t k = cold(i).firstChild; k != kNoTween; k = cold(k).next) {
            const TweenRec& item = rec(k);
            const float at = cold(k).startAt;
            if (!running(item) || local + slack(at) < at) continue;
            // The item receives the time already past its start, so nothing is lost between
            // frames: at 0.7 s, an item placed at 0.5 s is advanced to 0.2 s. The clamp covers
            // items let in slightly early by the slack.
            advanceTo(k, std::max(0.0, local - at));
            if (r.state != TweenState::Running) return;  // an item's callback killed us
        }
    }
    const float duration = warm(i).duration;
    if (local + slack(duration) >= duration) {
        finish(i);
        return;
    }
    apply(i, local);
    // The setter may have killed the tween, in which case onUpdate must not follow.
    if (r.hasOnUpdate && r.state == TweenState::Running) cold(i).onUpdate();
}

// Runs once per tween, when its turn comes; callers set the state to Running first, so a getter
// that kills its own tween can be noticed afterwards.
void TweenSystem::begin(std::uint32_t i) {
    TweenRec& r = rec(i);
    TweenWarm& w = warm(i);
    TweenCold& c = cold(i);
    switch (r.kind) {
        case TweenKind::Value: {
            if (c.get) w.from = c.get();
            r.from1 = w.from.x;
            // Below this local time the exact end test in advanceTo surely fails; kept
            // a hair short of it (and rounded down to a float) so the quick test in the
            // update never says "not yet" where the exact one would say "done".
            const double d = w.duration;
            // For a 1 s tween the slack is 2e-7 and the extra margin 2e-9, giving a limit of about
            // 0.9999998 s.
            const double limit = d - slack(d) - 1e-9 * (1.0 + d);
            float fe = static_cast<float>(limit);
            if (static_cast<double>(fe) > limit) fe = std::nextafter(fe, -1e30f);
            r.fastEnd = fe;
            break;
        }
        case TweenKind::Angles: {
            const Vec4 cur = c.get ? c.get() : Vec4(0);
            for (int a = 0; a < 3; ++a) {
                w.from[a] = wrapDegrees(cur[a]);
                // The end is rewritten relative to the wrapped start, so finish() may write an
                // equivalent angle and not the requested number: from 30 to 350 the turn is -40
                // and the end becomes -10.
                w.to[a] = w.from[a] + shortestTurn(w.from[a], w.to[a]);
            }
            break;
        }
        case TweenKind::Shake2:
        case TweenKind::Shake3:
            if (c.get) w.from = c.get();
            // Segment -1 with a zero segTo makes the first nextShakeMove() enter segment 0
            // starting from no offset.
            c.shake.segment = -1;
            c.shake.segTo = Vec3(0);
            break;
        case TweenKind::Sequence:
        case TweenKind::Callback:
            break;
    }
}

void TweenSystem::apply(std::uint32_t i, double local) {
    TweenRec& r = rec(i);
    const TweenWarm& w = warm(i);
    if (!r.set || w.duration <= 0) return;
    if (r.kind == TweenKind::Shake2 || r.kind == TweenKind::Shake3) {
        auto& s = cold(i).shake;
        const double segLen = static_cast<double>(w.duration) / s.moves;
        // A 0.5 s shake of 5 moves has 0.1 s segments, so 0.25 s falls halfway through segment 2.
        // After a long frame the loop below still generates the skipped moves, because each
        // direction builds on the previous one.
        const int k = std::min(s.moves - 1, static_cast<int>(local / segLen));
        while (s.segment < k) nextShakeMove(i);
        const float u = std::clamp(static_cast<float>((local - k * segLen) / segLen), 0.f, 1.f);
        const Vec3 off = glm::mix(s.segFrom, s.segTo, evaluateEase(r.ease, u));
        Vec4 v = w.from + Vec4(off, 0);
        if (s.snapping) v = glm::round(v);
        r.set(v);
        return;
    }
    if (r.kind != TweenKind::Value && r.kind != TweenKind::Angles) return;
    const float e = evaluateEase(r.ease, static_cast<float>(local / w.duration));
    r.set(w.from + (w.to - w.from) * e);
}

void TweenSystem::nextShakeMove(std::uint32_t i) {
    const TweenRec& r = rec(i);
    auto& s = cold(i).shake;
    ++s.segment;
    s.segFrom = s.segTo;
    // With a single move this returns at once, which also keeps the division by moves - 1 below
    // from seeing zero.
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
            // Adding pi reverses the last direction; the random part then swings it by up to
            // maxTurn either way.
            angle = std::atan2(s.dir.y, s.dir.x) + glm::pi<float>() + rng.range(-maxTurn, maxTurn);
        }
        s.dir = Vec3(std::cos(angle), std::sin(angle), 0);
    } else if (s.segment == 0) {
        s.dir = randomUnit(rng);
    } else {
        // Back the way it came, tilted by up to `randomness` about a random axis.
        const Vec3 back = -s.dir;
        Vec3 side = randomUnit(rng);
        // Removing the part along back leaves side perpendicular to it, so the cosine and sine mix
        // below keeps unit length. If almost nothing remains, side becomes zero.
        side -= back * glm::dot(side, back);
        const float len = glm::length(side);
        side = len > 1e-3f ? side / len : Vec3(0);
        const float turn = rng.range(0.f, maxTurn);
        s.dir = back * std::cos(turn) + side * std::sin(turn);
    }
    // With 5 moves the fading amplitudes are 1, 0.75, 0.5 and 0.25, and the fifth move returns to
    // the start value.
    const float amp = s.fadeOut ? static_cast<float>(s.moves - 1 - s.segment) / static_cast<float>(s.moves - 1) : 1.f;
    s.segTo = s.dir * s.strength * amp;
}

void TweenSystem::finish(std::uint32_t i) {
    TweenRec& r = rec(i);
    if (r.set) {
        switch (r.kind) {
            case TweenKind::Value:
            case TweenKind::Angles: r.set(warm(i).to); break;
            case TweenKind::Shake2:
            case TweenKind::Shake3: r.set(warm(i).from); break;
            case TweenKind::Sequence:
            case TweenKind::Callback: break;
        }
    }
    // Marked done before the callbacks run, so a kill from inside them does nothing and onComplete
    // cannot run twice. The record is not released here, which keeps the running callback's
    // captures alive.
    markDone(r);
    TweenCold& c = cold(i);
    if (r.hasOnUpdate) c.onUpdate();
    if (c.onComplete) c.onComplete();
}

void TweenSystem::kill(std::uint32_t i, bool complete) {
    TweenRec& r = rec(i);
    if (!running(r)) return;
    if (!complete) {
        markDone(r);
        return;
    }
    if (r.kind == TweenKind::Sequence) {
        // Every item still to come ends too, in timeline order.
        for (std::uint32_t k = cold(i).firstChild; k != kNoTween; k = cold(k).next) {
            TweenRec& item = rec(k);
            if (!running(item) || !ownersAlive(k)) continue;
            if (item.state == TweenState::Waiting) {
                item.state = TweenState::Running;
                begin(k);
            }
            kill(k, true);
        }
    } else if (r.state == TweenState::Waiting) {
        // Completing early still needs begin(): it supplies the start value a shake ends on and
        // the adjusted end of an angle tween.
        r.state = TweenState::Running;
        begin(i);
    }
    finish(i);
}

void TweenSystem::killAll(const Component& owner) {
    // Walks every slot used so far, so sequence items and tweens still pending are caught too.
    for (std::uint32_t i = 0; i < used_; ++i)
        if (cold(i).owner == &owner && running(rec(i))) markDone(rec(i));
}

std::size_t TweenSystem::liveCount() const {
    std::size_t n = 0;
    for (std::uint32_t i = 0; i < used_; ++i)
        if (running(rec(i))) ++n;
    return n;
}

void TweenSystem::place(std::uint32_t seq, const Tween& item, float at, bool isJoin, bool isInsert) {
    const std::uint32_t k = find(item);
    // Only a tween not yet merged can be placed, so a sequence has to be filled before the next
    // update picks its items up.
    if (k == kNoTween || k == seq || rec(k).inSequence || cold(k).merged ||
        rec(k).state != TweenState::Waiting) {
        Log::warning("Sequence: a tween that is gone, running or already placed cannot be added");
        return;
    }
    TweenWarm& s = warm(seq);
    TweenCold& sc = cold(seq);
    // After two 0.5 s appends the second starts at 0.5 and the length is 1; a join then starts at
    // 0.5, an append at 1.
    if (isJoin) at = sc.lastStart;
    else if (!isInsert) at = s.duration;
    if (!(at >= 0) || !std::isfinite(at)) {
        Log::warning("Sequence insert time {} is not a time; using 0", at);
        at = 0;
    }
    rec(k).inSequence = true;
    cold(k).startAt = at;
    cold(k).next = kNoTween;
    if (sc.lastChild == kNoTween) sc.firstChild = k;
    else cold(sc.lastChild).next = k;
    sc.lastChild = k;
    sc.lastStart = at;
    // A 1 s item with a 0.2 s delay joined at 0.5 stretches the length to 1.7. The item's delay
    // and length are read now, so later changes to them do not move the sequence's end.
    s.duration = std::max(s.duration, at + rec(k).delay + warm(k).duration);
}

// The callback becomes an item whose onComplete is f. It skips pending_, so only its sequence
// advances it.
void TweenSystem::addCallback(std::uint32_t seq, detail::TweenCallback f) {
    const std::uint32_t k = alloc();
    TweenRec& c = rec(k);
    c.kind = TweenKind::Callback;
    warm(k).ownerSlot = warm(seq).ownerSlot;
    warm(k).ownerGen = warm(seq).ownerGen;
    c.inSequence = true;
    TweenCold& cc = cold(k);
    cc.owner = cold(seq).owner;
    cc.onComplete = std::move(f);
    cc.startAt = warm(seq).duration;
    TweenCold& sc = cold(seq);
    if (sc.lastChild == kNoTween) sc.firstChild = k;
    else cold(sc.lastChild).next = k;
    sc.lastChild = k;
    // A join after this starts together with the callback.
    sc.lastStart = cc.startAt;
}

}  // namespace lr
