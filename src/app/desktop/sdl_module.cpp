// The entry of lanerush_sdl.so (app/desktop/backend_modules.h).
#include "app/desktop/backend_modules.h"

#include "app/desktop/window_loop.h"
#include "platform/audio/detail/mixer_backend.h"
#include "platform/backends/software/software_renderer.h"

// Exports, under an unmangled C name, a table of pointers to the mixer, screenshot and window
// functions; the table is a static filled on the first call, so the returned pointer outlives the
// call.
extern "C" __attribute__((visibility("default"))) const lr::detail::SdlModule* lr_sdl_module() {
    static const lr::detail::SdlModule table = [] {
        lr::detail::SdlModule t;
        t.openMixerBackend = &lr::detail::openMixerBackend;
        t.loadClipWithMixer = &lr::detail::loadClipWithMixer;
        t.saveScreenshotPng = &lr::saveScreenshotPng;
        t.runWindow = &lr::runWindow;
        return t;
    }();
    return &table;
}
