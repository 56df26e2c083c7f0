/*
 * Holds callbacks that screens leave for code that outlives them: a table of grants by reward
 * type, a single video watcher and a single panel lookup. Each callback sits beside a weak handle
 * to its component, and that handle is tested before the callback runs. A new fill replaces what
 * its slot held.
 */
#include "ads/reward_grants.h"

#include <map>
#include <utility>

namespace lr {

namespace {

struct GrantEntry {
    Weak<Component> receiver;
    std::function<void()> grant;
};

struct WatchEntry {
    Weak<Component> watcher;
    std::function<void()> opened, failed;
};

struct PanelEntry {
    Weak<Component> owner;
    std::function<Weak<Object>*()> panel;
};

// Class-wide, as the facade is: filled and emptied by the scenes' screens.
std::map<int, GrantEntry>& grants() {
    static std::map<int, GrantEntry> table;
    return table;
}
WatchEntry& watch() {
    static WatchEntry entry;
    return entry;
}
PanelEntry& panel() {
    static PanelEntry entry;
    return entry;
}

}  // namespace

void RewardGrants::fillEntry(int type, Weak<Component> receiver, std::function<void()> grant) {
    grants()[type] = GrantEntry{receiver, std::move(grant)};
}

bool RewardGrants::grant(int type) {
    auto& table = grants();
    const auto it = table.find(type);
    if (it == table.end()) return false;
    if (!it->second.receiver) {
        // Its screen went with its scene.
        table.erase(it);
        return false;
    }
    // A copy: the grant may load a scene or fill the table again.
    const std::function<void()> run = it->second.grant;
    run();
    return true;
}

void RewardGrants::watchEntry(Weak<Component> watcher, std::function<void()> opened, std::function<void()> failed) {
    watch() = WatchEntry{watcher, std::move(opened), std::move(failed)};
}

void RewardGrants::videoOpened() {
    if (!watch().watcher) return;
    // Copied because the callback may register a watcher itself and so replace the entry while it
    // runs.
    const std::function<void()> run = watch().opened;
    run();
}

void RewardGrants::videoFailed() {
    if (!watch().watcher) return;
    const std::function<void()> run = watch().failed;
    run();
}

void RewardGrants::panelEntry(Weak<Component> owner, std::function<Weak<Object>*()> panelOf) {
    panel() = PanelEntry{owner, std::move(panelOf)};
}

// The pointer leads into the owner itself, so it holds only while the owner lives; ask again
// rather than keep it.
Weak<Object>* RewardGrants::runRewardedPanel() {
    if (!panel().owner) return nullptr;
    return panel().panel();
}

}  // namespace lr
