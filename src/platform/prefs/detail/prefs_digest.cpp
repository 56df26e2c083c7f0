// The store's content digest, one implementation for every disk side (the SQLite file on
// the desktop, localStorage in the browser), so a store digests alike on either.
#include "platform/prefs/detail/prefs_file.h"

namespace lr::detail {

std::uint64_t digestOf(const PrefsMap& values) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    for (const auto& [key, value] : values) {
        const std::uint64_t keyLen = key.size();
        mix(&keyLen, sizeof keyLen);
        mix(key.data(), key.size());
        if (const int* i = std::get_if<int>(&value)) {
            mix("i", 1);
            mix(i, sizeof *i);
        } else {
            const auto& text = std::get<std::string>(value);
            const std::uint64_t len = text.size();
            mix("s", 1);
            mix(&len, sizeof len);
            mix(text.data(), text.size());
        }
    }
    return h;
}

}  // namespace lr::detail
