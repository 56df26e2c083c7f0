#include "platform/core/engine.h"

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/recycler.h"

#include <algorithm>
#include <cassert>

namespace lr {
namespace {

Engine* g_current = nullptr;
constexpr double kEps = 1e-9;
// Room for the scene parts a scene's play makes beyond what the shelves hold.
constexpr std::size_t kSceneRoomBytes = 256 * 1024;

// Orders by priority, then by the age of the owning object. Two components of one object with
// equal priority compare as equal, and mergeAdded then keeps them in the order they were added.
bool keyLess(const Component* a, const Component* b) {
    // components_ holds nulls only between a destroy and the compaction after it;
    // mergeAdded never runs in between.
    return a->executionPriority() != b->executionPriority()
               ? a->executionPriority() < b->executionPriority()
               : a->gameObject().creationOrder() < b->gameObject().creationOrder();
}

}  // namespace

Engine::Engine() {
    assert(!g_current && "only one Engine may live at a time");
    g_current = this;
    // routineFrame is a global that outlives an engine, so it is set back to this engine's count
    // of 0.
    detail::routineFrame = frameCount_;
}

Engine::~Engine() {
    // Tear down as an unload of everything, so onDestroy hooks clear their
    // class-wide references.
    for (Object* o : objects_)
        if (o && !o->parent_) markDestroy(*o);
    flushDestroyed();
    for (std::size_t i = 0; i < routines_.size(); ++i) destroyRecord(i);
    routines_.clear();
    // Systems go after the objects, because destroyObjectNow reports each destroyed object to
    // them.
    systems_.clear();
    pendingSystems_.clear();
    // Cleared last, as the hooks run by the flush above may still call current().
    g_current = nullptr;
}

Engine& Engine::current() {
    assert(g_current && "no Engine is alive: create one first");
    return *g_current;
}

bool Engine::exists() { return g_current != nullptr; }

void Engine::setTimeScale(float s) {
    if (!(s >= 0)) {  // also refuses NaN
        Log::warning("Time scale {} is invalid; using 0", s);
        s = 0;
    }
    timeScale_ = s;
}

// Sorting systems_ during a walk would shift slots under forEachSystem's index, so a system that
// arrives then is parked. Otherwise the stable sort keeps systems of equal order() in the order
// they were added.
void Engine::addSystem(std::type_index t, std::unique_ptr<EngineSystem> s) {
    if (systemWalk_ > 0) {
        pendingSystems_.push_back({t, std::move(s)});
        return;
    }
    systems_.push_back({t, std::move(s)});
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const SystemSlot& a, const SystemSlot& b) { return a.ptr->order() < b.ptr->order(); });
}

template <class F>
void Engine::forEachSystem(F&& f) {
    // Counts nesting: a system that calls flushDestroyed from a phase starts another walk inside
    // this one. Only the outermost walk lets the pending systems in.
    ++systemWalk_;
    for (std::size_t i = 0; i < systems_.size(); ++i) f(*systems_[i].ptr);
    if (--systemWalk_ == 0 && !pendingSystems_.empty()) {
        auto pending = std::move(pendingSystems_);
        pendingSystems_.clear();
        // The count is back to 0, so addSystem puts these straight into systems_.
        for (auto& slot : pending) addSystem(slot.type, std::move(slot.ptr));
    }
}

void Engine::registerObject(Object* o) {
    o->seq_ = nextSeq_++;
    objects_.push_back(o);
}

// No walk reaches the component yet: it sits in added_ until mergeAdded, and startsPending_ makes
// the next runStarts look for it.
void Engine::registerComponent(Component* c) {
    c->seq_ = nextSeq_++;
    added_.push_back(c);
    startsPending_ = true;
}

void Engine::mergeAdded() {
    if (added_.empty()) return;
    walkListsStale_ = true;
    std::vector<Component*>& pending = merging_;
    pending.swap(added_);
    for (Component* c : pending) {
        // A key not below the last one goes cheaply at the end. With priorities 0, 0, 5 listed, a
        // newer object's 0 takes the search instead and lands after both zeros, before the 5.
        if (components_.empty() || !keyLess(c, components_.back())) {
            components_.push_back(c);
        } else {
            auto at = std::upper_bound(components_.begin(), components_.end(), c,
                                       [](const Component* a, const Component* b) {
                                           return b && keyLess(a, b);
                                       });
            components_.insert(at, c);
        }
    }
    pending.clear();
}

// The frame's walks ask this of every component several times a step; Component's own
// isActiveAndEnabled() lives in another file and is not inlined, which the headless
// autopilot measured at a tenth of its time. The same test, read in place (a lambda in a
// member, so it has the engine's access).
template <class F>
void Engine::forEachLive(F&& f) {
    mergeAdded();
    const auto live = [](const Component* x) {
        return x->enabled_ && x->owner_->activeInHierarchy_ && !x->owner_->constructing_;
    };
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        // Tested right before each call, since an earlier f may have disabled or destroyed this
        // component. One not yet started is passed over, so it gets no hook ahead of its start().
        if (!c || c->destroyPending_ || !c->started_ || !live(c)) continue;
        f(c);
    }
}

void Engine::rebuildWalkLists() {
    for (auto& list : hookLists_) list.clear();
    unstarted_.clear();
    for (Component* c : components_) {
        if (!c) continue;
        for (int h = 0; h < 3; ++h)
            if (!(c->emptyHooks_ & kHookEmptyBit[h])) hookLists_[h].push_back(c);
        if (!c->started_) unstarted_.push_back(c);
    }
    walkListsStale_ = false;
}

// A component leaving in the middle of a walk (a hook that loads a scene, say) must
// not be reached through the lists after it is freed.
void Engine::forgetInWalkLists(Component* c) {
    walkListsStale_ = true;
    if (walking_ == 0) return;
    for (auto& list : hookLists_) std::replace(list.begin(), list.end(), c, static_cast<Component*>(nullptr));
    std::replace(unstarted_.begin(), unstarted_.end(), c, static_cast<Component*>(nullptr));
}

template <class F>
void Engine::forEachHook(int hook, F&& f) {
    mergeAdded();
    if (walkListsStale_) {
        if (walking_ > 0) {  // a walk inside a walk: the lists stay as they are
            forEachLive(f);
            return;
        }
        rebuildWalkLists();
    }
    const auto live = [](const Component* x) {
        return x->enabled_ && x->owner_->activeInHierarchy_ && !x->owner_->constructing_;
    };
    std::vector<Component*>& list = hookLists_[hook];
    ++walking_;
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        // Most that are passed over sit on an object that is off (the pools' idle
        // copies): that is asked first.
        if (!c || !c->owner_->activeInHierarchy_ || c->destroyPending_ || !c->started_ || !live(c)) continue;
        f(c);
    }
    --walking_;
}

void Engine::runStarts() {
    const auto live = [](const Component* x) {
        return x->enabled_ && x->owner_->activeInHierarchy_ && !x->owner_->constructing_;
    };
    for (int pass = 0; startsPending_ && pass < 8; ++pass) {
        startsPending_ = false;
        mergeAdded();
        if (walkListsStale_ && walking_ == 0) rebuildWalkLists();
        if (walkListsStale_) {  // inside a walk: the whole list, as it is
            for (std::size_t i = 0; i < components_.size(); ++i) {
                Component* c = components_[i];
                if (!c || c->started_ || !c->awoken_ || c->destroyPending_ || !live(c)) continue;
                c->started_ = true;
                c->start();
            }
            continue;
        }
        ++walking_;
        for (std::size_t i = 0; i < unstarted_.size(); ++i) {
            Component* c = unstarted_[i];
            if (!c || !c->owner_->activeInHierarchy_ || c->started_ || !c->awoken_ || c->destroyPending_ || !live(c))
                continue;
            c->started_ = true;
            c->start();
        }
        --walking_;
        if (!walkListsStale_)
            std::erase_if(unstarted_, [](const Component* c) { return !c || c->started_; });
    }
}

void Engine::tick(double realDt) {
    if (!(realDt >= 0)) realDt = 0;
    detail::routineFrame = ++frameCount_;
    unscaledDeltaTime_ = realDt;
    unscaledTime_ += realDt;
    WallClock::advance(realDt);

    // The services deliver first, and a time scale they set governs this very frame: a
    // full-screen ad's focus loss stops the scaled clock and the physics steps of the
    // frame that reports it, not one frame later (when a step would already have put
    // the run's own scale back).
    forEachSystem([](EngineSystem& s) { s.beginFrame(); });
    deltaTime_ = std::min(realDt, kMaxDeltaTime) * timeScale_;
    time_ += deltaTime_;
    runStarts();

    accumulator_ += deltaTime_;
    for (int steps = 0; accumulator_ + kEps >= kFixedStep; ++steps) {
        if (steps == maxStepsPerFrame) {
            accumulator_ = 0;
            break;
        }
        accumulator_ -= kFixedStep;
        fixedTime_ += kFixedStep;
        // Only the frame's last step is drawn between its start and its end.
        const bool last = steps + 1 == maxStepsPerFrame || !(accumulator_ + kEps >= kFixedStep);
        if (last) recordStepMoves(true);
        inFixedStep_ = true;
        forEachHook(kHookFixed, [](Component* c) { c->fixedUpdate(); });
        forEachSystem([](EngineSystem& s) { s.fixedStep(); });
        inFixedStep_ = false;
        if (last) recordStepMoves(false);
        runStarts();
    }
    if (accumulator_ < 0) accumulator_ = 0;
    stepFraction_ = std::clamp(accumulator_ / kFixedStep, 0.0, 1.0);

    runStarts();
    forEachHook(kHookUpdate, [](Component* c) { c->update(); });
    runRoutines();
    forEachSystem([](EngineSystem& s) { s.afterRoutines(); });
    forEachHook(kHookLate, [](Component* c) { c->lateUpdate(); });

    for (std::size_t i = 0; i < delayed_.size();) {
        Object* o = delayed_[i].obj.get();
        if (!o || delayed_[i].due <= time_ + kEps) {
            if (o) markDestroy(*o);
            delayed_[i] = delayed_.back();
            delayed_.pop_back();
        } else {
            ++i;
        }
    }
    flushDestroyed();
    forEachSystem([](EngineSystem& s) { s.endFrame(); });

    if (pendingScene_ >= 0) {
        const int next = pendingScene_;
        pendingScene_ = -1;
        loadSceneImmediate(next);
    }
}

void Engine::recordStepMoves(bool starting) {
    if (starting) {
        stepMoved_.clear();
        Transform::stepSerial_ = lastStepSerial_ + 1;
        Transform::stepRecording_ = true;
        return;
    }
    Transform::stepRecording_ = false;
    lastStepSerial_ = Transform::stepSerial_;
    for (const Weak<Object>& w : stepMoved_)
        if (Object* o = w.get()) o->transform.stepTo_ = o->transform.localPos_;
    stepMoved_.clear();
}

void Transform::beginStepMove() {
    moveSerial_ = stepSerial_;
    stepFrom_ = localPos_;
    stepTo_ = localPos_;
    if (Engine::exists()) Engine::current().stepMoved_.emplace_back(owner_);
}

Vec3 Engine::drawnOffset(const Transform& t) const {
    Vec3 off(0);
    if (lastStepSerial_ == 0 || stepFraction_ >= 1) return off;
    const float lag = static_cast<float>(1 - stepFraction_);
    for (const Transform* a = &t; a; a = a->parent()) {
        if (a->moveSerial_ != lastStepSerial_) continue;
        Vec3 d = a->stepTo_ - a->stepFrom_;
        const float len2 = glm::dot(d, d);
        if (len2 == 0.f || !(len2 <= kMaxDrawnStepMove * kMaxDrawnStepMove)) continue;
        if (const Transform* p = a->parent()) {
            const WorldPose& w = p->world();
            d = w.rot * (w.scale * d);
        }
        off -= lag * d;
    }
    return off;
}

// ---- Routines ----

RoutineId Engine::startRoutine(Component& host, Routine r) {
    // Only the object's active state and a pending destroy refuse a routine; a disabled component
    // on an active object may still start one.
    if (!host.gameObject().activeInHierarchy() || host.destroyPending_) {
        Log::info("Coroutine couldn't be started because the game object '{}' is inactive!",
                  host.gameObject().name);
        return {};
    }
    auto h = r.release();
    if (!h) return {};
    const std::uint64_t id = nextRoutineId_++;
    routines_.push_back({h, &host, id, false, false});
    // Runs the routine at once up to its first suspension, before the caller gets the id back.
    resumeRoutine(routines_.size() - 1);
    return {id};
}

inline void Engine::resumeRoutine(std::size_t index) {
    // While this is set, destroyRecord only marks the record dead, because a coroutine that stops
    // itself must not have its frame destroyed under it. The destruction is made up for below,
    // once resume returns.
    routines_[index].running = true;
    Routine::Handle h = routines_[index].h;
    h.resume();
    // The vector may have grown while it ran; index stays valid (no erase mid-pass).
    RoutineRec& rec = routines_[index];
    rec.running = false;
    if (rec.dead || h.done()) destroyRecord(index);
}

void Engine::destroyRecord(std::size_t index) {
    RoutineRec& rec = routines_[index];
    rec.dead = true;
    if (rec.h && !rec.running) {
        // The record is emptied first, since destroying the frame runs the destructors of its
        // locals. Those may call back into the scheduler, and rec is not touched after that. The
        // empty record stays until runRoutines erases it.
        auto h = rec.h;
        rec.h = {};
        h.destroy();
    }
}

void Engine::stopRoutine(RoutineId id) {
    if (!id) return;
    for (std::size_t i = 0; i < routines_.size(); ++i)
        if (routines_[i].id == id.value && routines_[i].h) destroyRecord(i);
}

void Engine::stopRoutinesOf(const Component& host) {
    for (std::size_t i = 0; i < routines_.size(); ++i)
        if (routines_[i].host == &host && routines_[i].h) destroyRecord(i);
}

// The handle is tested before host is followed: an emptied record can outlast its host component
// until the next clean-up in runRoutines.
void Engine::stopRoutinesOfObject(const Object& obj) {
    for (std::size_t i = 0; i < routines_.size(); ++i)
        if (routines_[i].h && &routines_[i].host->gameObject() == &obj) destroyRecord(i);
}

std::size_t Engine::liveRoutines() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const RoutineRec& r) { return r.h && !r.dead; }));
}

void Engine::runRoutines() {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        RoutineRec& r = routines_[i];
        if (!r.h || r.dead || r.running) continue;
        const auto& p = r.h.promise();
        // A routine suspended in frame 7 is first looked at again in frame 8, so one started
        // during this pass doesn't run twice in the frame.
        if (p.suspendFrame >= frameCount_) continue;
        bool ready = false;
        switch (p.wait) {
            case WaitKind::NextFrame:
            case WaitKind::None: ready = true; break;
            case WaitKind::ScaledSeconds: ready = time_ + kEps >= p.until; break;
            case WaitKind::RealSeconds: ready = unscaledTime_ + kEps >= p.until; break;
        }
        if (ready) resumeRoutine(i);
    }
    std::erase_if(routines_, [](const RoutineRec& r) { return !r.h && !r.running; });
}

// Uses the same two clocks that runRoutines compares against. frameTime() rather than time()
// matters inside a physics step, where time() would give the step's clock.
double detail::routineClockNow(WaitKind k) {
    const Engine& e = Engine::current();
    return k == WaitKind::RealSeconds ? e.unscaledTime() : e.frameTime();
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& ex) {
        Log::error("A routine threw and was ended: {}", ex.what());
    } catch (...) {
        Log::error("A routine threw and was ended");
    }
}

// ---- Destruction ----

void Engine::markDestroy(Object& o) {
    if (o.destroyPending_) return;
    o.destroyPending_ = true;
    destroyQueue_.push_back(&o);
}

void Engine::markDestroy(Component& c) {
    if (c.destroyPending_) return;
    c.destroyPending_ = true;
    componentDestroyQueue_.push_back(&c);
}

// Works down the subtree but frees nothing itself: flushDestroyed deletes the objects once the
// lists no longer hold them.
void Engine::destroyObjectNow(Object* o) {
    // Disable hooks for the whole subtree first, then destroy hooks, then free.
    if (o->activeInHierarchy_) {
        o->activeSelf_ = false;
        o->propagateActive(false);
    }
    stopRoutinesOfObject(*o);
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        // A component that never awoke gets no onDestroy, so the two calls stay paired.
        if (c->awoken_) c->onDestroy();
        c->destroyPending_ = true;
    }
    for (std::size_t i = 0; i < o->children_.size(); ++i) {
        // Marked before the descent, so that a hook destroying this child again doesn't queue an
        // object that is about to be freed.
        o->children_[i]->destroyPending_ = true;
        destroyObjectNow(o->children_[i]);
    }
    forEachSystem([o](EngineSystem& s) { s.objectDestroyed(*o); });
    for (auto& c : o->components_) {
        stopRoutinesOf(*c);
        c->freeing_ = true;  // dropped from the engine's lists by dropFreeing, in one pass
        if (!added_.empty()) std::erase(added_, c.get());
        if (!pendingAwake_.empty()) std::erase(pendingAwake_, c.get());
    }
    if (!pendingActivation_.empty()) std::erase(pendingActivation_, o);
    o->freeing_ = true;
    hasNullComponents_ = true;
}

// One pass per list for every object freed in a flush round, instead of a search of
// every list per component (a destroyed car took thousands of comparisons per part).
void Engine::dropFreeing() {
    const auto freeing = [](const Component* c) { return c && c->freeing_; };
    // Entries are nulled here and squeezed out in one go at the end of flushDestroyed.
    for (Component*& c : components_)
        if (freeing(c)) c = nullptr;
    for (Object*& o : objects_)
        if (o && o->freeing_) o = nullptr;
    for (auto* list : {&hookLists_[0], &hookLists_[1], &hookLists_[2], &unstarted_}) {
        if (walking_ > 0) {  // a walk is reading it by index: leave the places, empty
            for (Component*& c : *list)
                if (freeing(c)) c = nullptr;
            walkListsStale_ = true;
        } else {
            std::erase_if(*list, freeing);
        }
    }
}

void Engine::flushDestroyed() {
    // A hook may ask for a flush while one runs. The nested call returns at once, and the outer
    // loop picks up whatever was queued.
    if (flushing_) return;
    flushing_ = true;
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // Swapped, not moved: each list keeps its buffer for the next round.
        std::vector<Component*>& comps = flushComponents_;
        comps.clear();
        comps.swap(componentDestroyQueue_);
        // Components come before objects in a round, because freeing an object frees its
        // components and would leave comps pointing at them.
        for (Component* c : comps) {
            Object& o = c->gameObject();
            if (o.destroyPending_) continue;  // goes with its object
            // onDisable is owed only where the flag says the component was enabled; it is lowered
            // first so the call can't come twice.
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                c->onDisable();
            }
            if (c->awoken_) c->onDestroy();
            stopRoutinesOf(*c);
            std::replace(components_.begin(), components_.end(), c, static_cast<Component*>(nullptr));
            forgetInWalkLists(c);
            std::erase(added_, c);
            std::erase(pendingAwake_, c);
            hasNullComponents_ = true;
            // Erasing the owning pointer frees the component, so this comes last and c must not be
            // used afterwards.
            std::erase_if(o.components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        std::vector<Object*>& objs = flushObjects_;
        objs.clear();
        objs.swap(destroyQueue_);
        std::vector<Object*>& roots = flushRoots_;
        roots.clear();
        for (Object* o : objs) {
            // If a parent and its child were both queued, only the parent becomes a root. The
            // child goes with its subtree and is freed once.
            bool ancestorGoes = false;
            for (Object* a = o->parent_; a; a = a->parent_)
                if (a->destroyPending_) ancestorGoes = true;
            if (!ancestorGoes) roots.push_back(o);
        }
        for (Object* o : roots) {
            // A surviving parent must not keep a pointer to the freed child.
            if (o->parent_) std::erase(o->parent_->children_, o);
            o->parent_ = nullptr;
            o->transform.linkChanged();
            destroyObjectNow(o);
        }
        // Has to run before the deletes, as it reads freeing_ from the objects and components
        // themselves.
        if (!roots.empty()) dropFreeing();
        // Free children before parents: unique ownership lives in this pass only.
        std::vector<Object*>& toFree = flushOrder_;
        toFree.clear();
        std::vector<Object*>& stack = flushStack_;
        // Parents are listed before their children, and the reverse walk below turns that round.
        // For R with children A and B, and C under A, the list is R, B, A, C and the deletes go C,
        // A, B, R.
        for (Object* r : roots) {
            stack.assign(1, r);
            while (!stack.empty()) {
                Object* x = stack.back();
                stack.pop_back();
                toFree.push_back(x);
                for (Object* c : x->children_) stack.push_back(c);
            }
        }
        for (auto it = toFree.rbegin(); it != toFree.rend(); ++it) delete *it;
    }
    if (hasNullComponents_) {
        std::erase(components_, nullptr);
        std::erase(objects_, nullptr);
        hasNullComponents_ = false;
    }
    flushing_ = false;
}

std::vector<Object*> Engine::findAll(std::string_view name) const {
    std::vector<Object*> out;
    for (Object* o : objects_)
        if (o && o->name == name) out.push_back(o);
    return out;
}

// ---- Scenes ----

void Engine::registerScene(int index, std::string name, std::function<void()> build) {
    // An index already registered is replaced in place, so each index has one entry.
    for (auto& s : scenes_) {
        if (s.index == index) {
            s.name = std::move(name);
            s.build = std::move(build);
            return;
        }
    }
    scenes_.push_back({index, std::move(name), std::move(build)});
}

std::string Engine::activeSceneName() const {
    for (const auto& s : scenes_)
        if (s.index == activeScene_) return s.name;
    return {};
}

void Engine::loadScene(int index) {
    const bool known = std::any_of(scenes_.begin(), scenes_.end(), [&](const SceneInfo& s) { return s.index == index; });
    if (!known) {
        Log::warning("Scene with build index {} is not in the build; load ignored", index);
        return;
    }
    if (pendingScene_ < 0) pendingScene_ = index;
}

void Engine::unloadScene() {
    // Marking roots is enough, as children go with them. Persistent roots keep their whole
    // subtree.
    for (Object* o : objects_)
        if (o && !o->parent_ && !o->persistentRoot_) markDestroy(*o);
    flushDestroyed();
    forEachSystem([](EngineSystem& s) { s.sceneUnloaded(); });
}

void Engine::loadSceneImmediate(int index) {
    const SceneInfo* info = nullptr;
    for (const auto& s : scenes_)
        if (s.index == index) info = &s;
    if (!info) {
        Log::warning("Scene with build index {} is not in the build; load ignored", index);
        return;
    }
    auto build = info->build;  // the builder may register scenes
    unloadScene();
    activeScene_ = index;
    {
        ConstructionScope scope;
        if (build) build();
    }
    // The scene's play makes things (an explosion, a trap, a busier moment than any so
    // far) from room set aside here, in the load, rather than from the heap mid-frame.
    detail::recyclerReserve(kSceneRoomBytes);
    startsPending_ = true;
}

// ---- Application notifications ----

void Engine::notifyFocus(bool focused) {
    // Goes through forEachLive, so a component still waiting for its start() is not told.
    forEachLive([&](Component* c) { c->onApplicationFocus(focused); });
}

void Engine::notifyPause(bool paused) {
    forEachLive([&](Component* c) { c->onApplicationPause(paused); });
}

void Engine::notifyQuit() {
    forEachLive([](Component* c) { c->onApplicationQuit(); });
}

}  // namespace lr
