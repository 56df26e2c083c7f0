// The entry of lanerush_http.so (app/desktop/backend_modules.h).
#include "app/desktop/backend_modules.h"

extern "C" __attribute__((visibility("default"))) const lr::detail::HttpModule* lr_http_module() {
    // A function static, built on the first call, so the pointer the loader keeps stays valid
    // after the return.
    static const lr::detail::HttpModule table = [] {
        lr::detail::HttpModule t;
        t.fetchRemoteConfigHttp = &lr::detail::fetchRemoteConfigHttp;
        return t;
    }();
    return &table;
}
