/*
 * Checks text before it goes to the system's link opener or into a store address, and opens only
 * links that pass.
 */
#include "ads/link_guard.h"

#include "platform/core/application.h"
#include "platform/core/log.h"

namespace lr {

bool isOpenableLink(std::string_view url) {
    std::size_t rest = 0;
    for (std::string_view scheme : {"https://", "http://", "market://"}) {
        if (url.substr(0, scheme.size()) == scheme) {
            rest = scheme.size();
            break;
        }
    }
    if (rest == 0 || rest == url.size()) return false;
    for (const char ch : url) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters; the cast lets them through.
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7F) return false;
    }
    return true;
}

bool isPlainPackageName(std::string_view name) {
    if (name.empty()) return false;
    for (const char ch : name) {
        const bool plain = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
                           ch == '.' || ch == '_';
        if (!plain) return false;
    }
    return true;
}

bool openCheckedLink(std::string_view who, const std::string& url) {
    if (!isOpenableLink(url)) {
        Log::info("{}: refusing to open link \"{}\"", who, url);
        return false;
    }
    Application::openURL(url);
    return true;
}

}  // namespace lr
