#include "ads/fire_base_crashlytic.h"

#include "platform/core/log.h"

namespace lr {

void FireBaseCrashlytic::start() {
    // The continuation calls the crash reporter only, so it would be just as safe on a
    // worker thread; it touches no scene object.
    CrashReporter::checkDependencies(Weak<Component>(this), [](DependencyStatus status) {
        if (status == DependencyStatus::Available) {
            CrashReporter::log("Crash reporting initialised");
            CrashReporter::installHandlers();
        } else {
            Log::info("Could not resolve all crash reporter dependencies: {}", dependencyStatusName(status));
        }
    });
}

}  // namespace lr
