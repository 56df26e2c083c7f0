#pragma once
// The engine: one world of objects, the clocks, the frame loop, routines, scenes and
// the systems (physics, tweens, services) that hook into the loop.
//
// One frame (tick):
//   services' queued callbacks (beginFrame) -> pending starts -> physics steps
//   (each: fixedUpdate, then systems' fixedStep, which deliver contacts) -> update ->
//   routines -> systems' afterRoutines (tweens) -> lateUpdate -> delayed destroys due ->
//   destruction flush -> the pending scene load.
#include "platform/core/object.h"
#include "platform/core/random.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace lr {

/// A subsystem that lives as long as its engine and hooks into the frame.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// Lower runs first in every phase.
    virtual int order() const { return 0; }
    virtual void beginFrame() {}
    virtual void fixedStep() {}
    virtual void afterRoutines() {}
    virtual void endFrame() {}
    /// Called for each object just before it is freed.
    virtual void objectDestroyed(Object&) {}
    virtual void sceneUnloaded() {}
};

struct SceneInfo {
    int index = -1;
    std::string name;
    std::function<void()> build;
};

class Engine {
public:
    static constexpr double kFixedStep = 0.02;
    /// Frames longer than this count as this long on the scaled clock.
    static constexpr double kMaxDeltaTime = 1.0 / 3.0;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The live engine; one at a time per process (tests make a fresh one each).
    static Engine& current();
    static bool exists();

    /// Runs one frame of realDt seconds of real time.
    void tick(double realDt);

    // Clocks.
    double time() const { return inFixedStep_ ? fixedTime_ : time_; }
    double frameTime() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    double deltaTime() const { return inFixedStep_ ? kFixedStep : deltaTime_; }
    double unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s);
    std::uint64_t frameCount() const { return frameCount_; }
    /// At most this many physics steps per frame; the rest of the backlog is dropped.
    int maxStepsPerFrame = 17;

    // Drawn poses. Physics steps at 50 Hz shown at 60 frames a second would repeat a
    // position every fifth or sixth frame; a frame draws what the last step moved part
    // of the way from its start to its end instead, by how far the frame is into the
    // next step. The simulation never reads these.
    /// How far the scaled clock is past the last physics step, in steps, within [0, 1].
    double stepFraction() const { return stepFraction_; }
    /// What to add to t's world position to draw it this frame: minus the part of the
    /// last step's motion (of t and of its parents) the frame has not reached. Zero for
    /// what the last step did not move and for a jump too long to be motion (a respawn,
    /// a recycled car).
    Vec3 drawnOffset(const Transform& t) const;
    /// drawnOffset(t) from the drawn offset of t's parent, the same value bit for bit:
    /// the parent's offset itself when t's own last step added nothing (the parts of a
    /// car or a road piece, which ride on their parent), else the whole walk. A draw list
    /// asks once per parent instead of once per part.
    Vec3 drawnOffsetBelow(const Transform& t, const Vec3& parentOffset) const {
        if (lastStepSerial_ == 0 || stepFraction_ >= 1) return Vec3(0);
        if (t.moveSerial_ != lastStepSerial_) return parentOffset;
        return drawnOffset(t);
    }
    /// t's world position as drawn this frame.
    Vec3 drawnPosition(const Transform& t) const { return t.position() + drawnOffset(t); }
    /// A step moving a transform further than this (metres, in its parent's frame) put
    /// it somewhere else rather than moved it: it is drawn where it is.
    static constexpr float kMaxDrawnStepMove = 8.f;

    // Scenes.
    void registerScene(int index, std::string name, std::function<void()> build);
    /// Loads at the end of the frame; the first request in a frame wins.
    void loadScene(int index);
    /// Loads now (start-up, tests); runs the unload, then the builder.
    void loadSceneImmediate(int index);
    int activeSceneIndex() const { return activeScene_; }
    std::string activeSceneName() const;
    int pendingSceneLoad() const { return pendingScene_; }
    const std::vector<SceneInfo>& scenes() const { return scenes_; }

    // Objects.
    /// Every live object in creation order (destroyed ones leave at the frame's end).
    const std::vector<Object*>& objects() const { return objects_; }
    /// Objects with this name, active or not, in creation order.
    std::vector<Object*> findAll(std::string_view name) const;
    /// Runs the destruction flush now (tests, scene unload).
    void flushDestroyed();

    // Systems.
    /// The engine's system of type T, created and registered at first use (one added
    /// while the systems run a phase joins them from the next phase on).
    template <class T>
    T& system() {
        if (T* found = findSystem<T>()) return *found;
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        addSystem(std::type_index(typeid(T)), std::move(owned));
        return ref;
    }
    template <class T>
    T* findSystem() {
        for (auto* list : {&systems_, &pendingSystems_})
            for (auto& s : *list)
                if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.ptr.get());
        return nullptr;
    }

    /// Sends focus and pause notifications to every active, enabled component.
    void notifyFocus(bool focused);
    void notifyPause(bool paused);
    void notifyQuit();

    Random& random() { return Random::global(); }

    // Routine scheduler (used by Component).
    RoutineId startRoutine(Component& host, Routine r);
    void stopRoutine(RoutineId id);
    void stopRoutinesOf(const Component& host);
    void stopRoutinesOfObject(const Object& obj);
    std::size_t liveRoutines() const;

private:
    friend class Object;
    friend class Component;
    friend class ConstructionScope;

    struct RoutineRec {
        Routine::Handle h;
        Component* host;
        std::uint64_t id;
        bool dead;
        bool running;
    };
    struct DelayedDestroy {
        Weak<Object> obj;
        double due;
    };
    struct SystemSlot {
        std::type_index type;
        std::unique_ptr<EngineSystem> ptr;
    };

    void addSystem(std::type_index t, std::unique_ptr<EngineSystem> s);
    template <class F>
    void forEachSystem(F&& f);
    void registerObject(Object* o);
    void registerComponent(Component* c);
    void mergeAdded();
    void runStarts();
    void runRoutines();
    void resumeRoutine(std::size_t index);
    void destroyRecord(std::size_t index);
    void markDestroy(Object& o);
    void markDestroy(Component& c);
    void unloadScene();
    void destroyObjectNow(Object* o);
    void dropFreeing();
    template <class F>
    void forEachLive(F&& f);
    template <class F>
    void forEachHook(int hook, F&& f);
    void rebuildWalkLists();
    void forgetInWalkLists(Component* c);

    std::vector<Object*> objects_;             // owned; freed in flushDestroyed
    std::vector<Component*> components_;       // sorted by (priority, seq)
    std::vector<Component*> added_;            // waiting to be merged
    std::vector<Object*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    // flushDestroyed's working lists, kept so that destroying allocates nothing once warm.
    std::vector<Object*> flushObjects_;
    std::vector<Component*> flushComponents_;
    std::vector<Object*> flushRoots_;
    std::vector<Object*> flushOrder_;
    std::vector<Object*> flushStack_;
    std::vector<DelayedDestroy> delayed_;
    std::vector<RoutineRec> routines_;
    std::vector<SystemSlot> systems_;
    std::vector<SystemSlot> pendingSystems_;  // added while a phase walks systems_
    int systemWalk_ = 0;
    std::vector<SceneInfo> scenes_;
    // The frame walks these instead of every component: per hook, the components that
    // may have a body for it, and the ones not started yet; all in components_ order,
    // rebuilt from it after it changed (never in the middle of a walk).
    static constexpr int kHookFixed = 0, kHookUpdate = 1, kHookLate = 2;
    static constexpr std::uint8_t kHookEmptyBit[3] = {Component::kNoFixedUpdate, Component::kNoUpdate,
                                                      Component::kNoLateUpdate};
    std::vector<Component*> hookLists_[3];
    std::vector<Component*> unstarted_;
    bool walkListsStale_ = true;
    int walking_ = 0;
    std::vector<Component*> pendingAwake_;     // held back by a ConstructionScope
    std::vector<Object*> pendingActivation_;
    // Lists swapped in to be drained, kept with their room: a scope's drain may close
    // another scope inside a hook, so each drain takes its own pair from the spares.
    std::vector<Component*> merging_;
    std::vector<std::vector<Object*>> spareObjectLists_;
    std::vector<std::vector<Component*>> spareComponentLists_;

    friend class Transform;
    void recordStepMoves(bool starting);
    std::vector<Weak<Object>> stepMoved_;  // transforms the step being recorded moved
    std::uint64_t lastStepSerial_ = 0;    // the last recorded step; 0: none yet
    double stepFraction_ = 1;

    double time_ = 0, fixedTime_ = 0, unscaledTime_ = 0;
    double deltaTime_ = 0, unscaledDeltaTime_ = 0, accumulator_ = 0;
    float timeScale_ = 1;
    std::uint64_t frameCount_ = 0;
    std::uint64_t nextSeq_ = 1;
    std::uint64_t nextRoutineId_ = 1;
    int activeScene_ = -1;
    int pendingScene_ = -1;
    int constructionDepth_ = 0;
    bool inFixedStep_ = false;
    bool startsPending_ = false;
    bool hasNullComponents_ = false;
    bool flushing_ = false;
};

/// The clocks, as the game code reads them.
struct Time {
    /// Seconds of scaled time since the app started (inside a step: the step's time).
    static float time() { return static_cast<float>(Engine::current().time()); }
    static double timeAsDouble() { return Engine::current().time(); }
    static float unscaledTime() { return static_cast<float>(Engine::current().unscaledTime()); }
    /// This frame's scaled length; inside a physics step, the fixed step length.
    static float deltaTime() { return static_cast<float>(Engine::current().deltaTime()); }
    static float unscaledDeltaTime() {
        return static_cast<float>(Engine::current().unscaledDeltaTime());
    }
    static float fixedDeltaTime() { return static_cast<float>(Engine::kFixedStep); }
    static float timeScale() { return Engine::current().timeScale(); }
    static void setTimeScale(float s) { Engine::current().setTimeScale(s); }
    static std::uint64_t frameCount() { return Engine::current().frameCount(); }
};

struct SceneManager {
    static void loadScene(int index) { Engine::current().loadScene(index); }
    static int activeIndex() { return Engine::current().activeSceneIndex(); }
};

}  // namespace lr
