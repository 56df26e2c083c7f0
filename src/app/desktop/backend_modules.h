#pragma once
// The desktop binary's backends that need SDL2 and its libraries (the window, the mixer,
// a screenshot's text and PNG file) or the HTTP client with OpenSSL are built as two
// modules beside the binary, each loaded the first time one of its pieces is called, so
// a headless run never maps those libraries (about 18 MB of a 31 MB process, and most of
// its start-up). Tests, benchmarks and fuzz targets link the same code in directly.
//
// Each module hands out one table of its entry points; in the binary the seams the
// engine calls (detail::openMixerBackend, saveScreenshotPng, runWindow, ...) forward to
// the table (app/desktop/module_loader.cpp). Both sides are built together; the version
// refuses a table from another build whose shape has changed.
#include "app/desktop/front_end.h"
#include "platform/audio/audio.h"
#include "platform/services/detail/remote_config_state.h"

#include <functional>
#include <memory>
#include <string>

namespace lr {

class Engine;

namespace detail {

inline constexpr int kBackendModuleVersion = 1;

/// lanerush_sdl.so: SDL2, SDL_ttf, SDL_image, SDL_mixer.
struct SdlModule {
    int version = kBackendModuleVersion;
    std::size_t size = sizeof(SdlModule);
    std::unique_ptr<AudioBackend> (*openMixerBackend)() = nullptr;
    ClipRef (*loadClipWithMixer)(const std::string& path) = nullptr;
    bool (*saveScreenshotPng)(const std::string& path, int width, int height, std::string& error) = nullptr;
    int (*runWindow)(Engine& engine, const FrontEndOptions& opts) = nullptr;
};

/// lanerush_http.so: cpp-httplib with OpenSSL.
struct HttpModule {
    int version = kBackendModuleVersion;
    std::size_t size = sizeof(HttpModule);
    RemoteConfigAnswer (*fetchRemoteConfigHttp)(const std::string& url, double timeoutSeconds,
                                                double deadlineSeconds,
                                                const std::function<bool()>& abandoned) = nullptr;
};

inline constexpr const char* kSdlModuleFile = "lanerush_sdl.so";
inline constexpr const char* kSdlModuleEntry = "lr_sdl_module";
inline constexpr const char* kHttpModuleFile = "lanerush_http.so";
inline constexpr const char* kHttpModuleEntry = "lr_http_module";

}  // namespace detail
}  // namespace lr

extern "C" {
// Each defined in its own module only (app/desktop/sdl_module.cpp, http_module.cpp).
const lr::detail::SdlModule* lr_sdl_module();
const lr::detail::HttpModule* lr_http_module();
}
