// The remote configuration answer comes from a file or a server we do not control. The
// reader must take any bytes without undefined behaviour, accept only an object of
// strings, and every switch reader must turn any accepted value into a usable one.
#include "ads/fire_base_remote_config.h"
#include "platform/core/log.h"
#include "platform/services/detail/remote_config_state.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    lr::Log::setEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const lr::detail::RemoteConfigAnswer answer = lr::detail::parseRemoteConfigJson(text);
    check(answer.ok == answer.error.empty());
    if (!answer.ok) {
        check(answer.values.empty());
        return 0;
    }
    for (const auto& [key, value] : answer.values) {
        check(std::isfinite(lr::remoteSwitchNumber(key, value, 0)));
        (void)lr::remoteSwitchInt(key, value, 0);
        (void)lr::remoteNetworkOn(value);
    }
    // Each named switch as the facade reads it, with the answer's value or a value taken
    // from the text itself when the answer lacks that key.
    for (const lr::RemoteSwitchField& f : lr::remoteSwitchFields()) {
        const auto it = answer.values.find(f.key);
        const std::string& value = it != answer.values.end() ? it->second : text;
        check(std::isfinite(lr::remoteSwitchNumber(f.key, value, 1)));
        (void)lr::remoteSwitchInt(f.key, value, 1);
    }
    return 0;
}
