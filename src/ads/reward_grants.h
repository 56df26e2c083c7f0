#pragma once
// What a rewarded video pays when it opens, by reward type. The screens that pay live in
// one scene each while the ad facade outlives every scene, so each scene's builder fills
// the entries of the screens it builds, and an entry lasts only as long as its screen:
// once the screen is destroyed (its scene unloads) the entry is empty. The facade runs
// what it finds and names no screen itself.
//
// Also here, for the same reason: the shop's count of its own videos (told of every
// rewarded video that opens or fails to open) and the run's double-reward panel, which
// the facade's Show2xPanel opens and closes.
#include "platform/core/handle.h"
#include "platform/core/object.h"

#include <functional>

namespace lr {

class RewardGrants {
public:
    RewardGrants() = delete;

    /// Fills type's entry: grant(receiver) while receiver lives. A later fill of the same
    /// type replaces it.
    template <class T, class F>
    static void fill(int type, T& receiver, F grant) {
        fillEntry(type, Weak<Component>(&receiver), [r = Weak<T>(&receiver), grant]() mutable {
            if (T* t = r.get()) grant(*t);
        });
    }
    /// Runs type's grant and says whether one ran (false: no screen of the loaded scene
    /// pays this type).
    static bool grant(int type);

    /// Tells watcher of every rewarded video that opens (opened) or fails to open
    /// (failed), while watcher lives.
    template <class T, class Opened, class Failed>
    static void watchVideos(T& watcher, Opened opened, Failed failed) {
        const Weak<T> w(&watcher);
        watchEntry(Weak<Component>(&watcher), [w, opened]() mutable { if (T* t = w.get()) opened(*t); },
                   [w, failed]() mutable { if (T* t = w.get()) failed(*t); });
    }
    static void videoOpened();
    static void videoFailed();

    /// The run's double-reward panel is owner's field `panel`, while owner lives.
    template <class T>
    static void fillRunRewardedPanel(T& owner, Weak<Object> T::*panel) {
        const Weak<T> o(&owner);
        panelEntry(Weak<Component>(&owner), [o, panel]() -> Weak<Object>* {
            T* t = o.get();
            return t ? &(t->*panel) : nullptr;
        });
    }
    /// The run's double-reward panel field; null while no live run filled it.
    static Weak<Object>* runRewardedPanel();

private:
    static void fillEntry(int type, Weak<Component> receiver, std::function<void()> grant);
    static void watchEntry(Weak<Component> watcher, std::function<void()> opened, std::function<void()> failed);
    static void panelEntry(Weak<Component> owner, std::function<Weak<Object>*()> panel);
};

}  // namespace lr
