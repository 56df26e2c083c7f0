// The browser build has no HTTP client of its own (a page may only fetch through the
// browser, asynchronously): an http(s):// remote configuration is refused, and the page
// runs on the file and simulated-server sources only.
#include "platform/services/detail/remote_config_state.h"

#include <fmt/format.h>

namespace lr::detail {

RemoteConfigAnswer fetchRemoteConfigHttp(const std::string& url, double, double, const std::function<bool()>&) {
    RemoteConfigAnswer a;
    a.error = fmt::format("address \"{}\" is not usable: the browser build has no HTTP client", loggedAddress(url));
    return a;
}

}  // namespace lr::detail
