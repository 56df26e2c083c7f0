// The binary's side of the backend modules (app/desktop/backend_modules.h): each seam
// below loads its module on first use and forwards to it. Only the binary links this
// file. The binary exports its symbols for the modules to use, but not these forwarders
// (hidden): a module's own definitions of the same names must resolve to themselves.
#include "app/desktop/backend_modules.h"
#include "app/desktop/window_loop.h"

#include "platform/audio/detail/mixer_backend.h"
#include "platform/backends/software/software_renderer.h"
#include "platform/core/log.h"

#include <fmt/format.h>

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace lr {
namespace detail {
namespace {

/// The folder of the running binary, from the kernel. Modules load from there alone:
/// a module found through the working directory or a path from the environment would
/// run whatever code sits there.
std::string binaryFolder(std::string& error) {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buf) {
        error = "the binary's own path (/proc/self/exe) cannot be read";
        return {};
    }
    std::string path(buf, static_cast<std::size_t>(n));
    return path.substr(0, path.find_last_of('/') + 1);
}

struct Loaded {
    const void* table = nullptr;
    std::string error;  // why there is no table
};

/// Loads FILE from the binary's folder and asks its ENTRY for the table, once each.
template <class Table>
Loaded load(const char* file, const char* entry, const char* neededFor) {
    Loaded l;
    std::string why;
    const std::string folder = binaryFolder(why);
    if (!folder.empty()) {
        const std::string path = folder + file;
        // Every symbol resolved now: a module that does not fit the binary is refused
        // here, whole, not in the middle of a frame.
        if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            using Entry = const Table* (*)();
            auto get = reinterpret_cast<Entry>(dlsym(handle, entry));
            const Table* t = get ? get() : nullptr;
            if (!t)
                why = fmt::format("{} has no entry {}", path, entry);
            else if (t->version != kBackendModuleVersion || t->size != sizeof(Table))
                why = fmt::format("{} is from another build (version {}, this binary wants {})", path, t->version,
                                  kBackendModuleVersion);
            else
                l.table = t;
            // Kept loaded when refused too: its libraries' exit handlers may be registered.
        } else {
            const char* e = dlerror();
            why = e ? e : "cannot load " + path;  // dlerror names the file
        }
    }
    if (!l.table) l.error = fmt::format("{} need {} beside the binary: {}", neededFor, file, why);
    return l;
}

const Loaded& sdl() {
    static const Loaded l =
        load<SdlModule>(kSdlModuleFile, kSdlModuleEntry, "the window, sound and screenshots");
    return l;
}
const SdlModule* sdlTable() { return static_cast<const SdlModule*>(sdl().table); }

const Loaded& http() {
    static const Loaded l = load<HttpModule>(kHttpModuleFile, kHttpModuleEntry, "http(s):// remote configurations");
    return l;
}

}  // namespace

[[gnu::visibility("hidden")]] std::unique_ptr<AudioBackend> openMixerBackend() {
    if (const SdlModule* m = sdlTable()) return m->openMixerBackend();
    static bool warned = false;
    if (!warned) {
        warned = true;
        Log::error("Audio is silent: {}", sdl().error);
    }
    return nullptr;
}

[[gnu::visibility("hidden")]] ClipRef loadClipWithMixer(const std::string& path) {
    if (const SdlModule* m = sdlTable()) return m->loadClipWithMixer(path);
    Log::error("AudioClip {} could not be read: {}", path, sdl().error);
    return nullptr;
}

[[gnu::visibility("hidden")]] RemoteConfigAnswer fetchRemoteConfigHttp(const std::string& url, double timeoutSeconds, double deadlineSeconds,
                                         const std::function<bool()>& abandoned) {
    if (const auto* m = static_cast<const HttpModule*>(http().table))
        return m->fetchRemoteConfigHttp(url, timeoutSeconds, deadlineSeconds, abandoned);
    RemoteConfigAnswer a;
    a.error = fmt::format("request to {} failed: {}", loggedAddress(url), http().error);
    return a;
}

}  // namespace detail

[[gnu::visibility("hidden")]] bool saveScreenshotPng(const std::string& path, int width, int height, std::string& error) {
    if (const detail::SdlModule* m = detail::sdlTable()) return m->saveScreenshotPng(path, width, height, error);
    error = detail::sdl().error;
    return false;
}

[[gnu::visibility("hidden")]] int runWindow(Engine& engine, const FrontEndOptions& opts) {
    if (const detail::SdlModule* m = detail::sdlTable()) return m->runWindow(engine, opts);
    std::fprintf(stderr, "lanerush: %s\n", detail::sdl().error.c_str());
    return 1;
}

}  // namespace lr
