/*
 * Builds store links that name this app as the referrer, and switches the panels that offer
 * another game. Both components pass a package identifier to openStorePage, which checks it,
 * builds the address and hands it to the link guard. The panel component also keeps a process-wide
 * flag, so its first start differs from later ones.
 */
#include "ads/utm_manager.h"

#include "ads/link_guard.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"

namespace lr {

// Static, so it outlives the component and resets only with the process.
bool UTMManager::hasShown = false;
UTMCrossPromotionManager* UTMCrossPromotionManager::instance = nullptr;

namespace {

constexpr const char* kStoreDetailsPage = "https://play.google.com/store/apps/details";

// A panel that was never assigned or no longer exists is skipped.
void setActiveIfPresent(const Weak<Object>& o, bool on) {
    if (Object* obj = o.get()) obj->setActive(on);
}

void openStorePage(std::string_view package) {
    // isPlainPackageName would refuse empty text as well; testing it first gives this case its own
    // log message.
    if (package.empty()) {
        Log::write("UTM: promoted package identifier is empty; no store page opened");
        return;
    }
    // The identifier comes from the scene or the driver; only a plain package name may
    // reach the store address, and this app's own must be one as well.
    if (!isPlainPackageName(package) || !isPlainPackageName(Application::packageId())) {
        Log::info("UTM: package identifier \"{}\" (this app: \"{}\") is not a plain package name; no store page opened",
                  package, Application::packageId());
        return;
    }
    openCheckedLink("UTM", crossPromotionStoreUrl(package));
}

}  // namespace

// Works on bytes, so a character of several UTF-8 bytes becomes several escapes. A space is 0x20:
// the high half gives "2", the low half "0", and "a b" becomes "a%20b".
std::string percentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Unsigned, so the shift below cannot give a negative index into kHex.
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

// With "com.a.b" promoted from "com.c", the query is "?id=com.a.b&referrer=utm_source%3Dcom.c".
// The "=" is escaped because it belongs to the referrer's value, not to the outer query.
std::string crossPromotionStoreUrl(std::string_view promotedPackage) {
    // The referrer's "utm_source=" is encoded once already, as the store expects it.
    std::string url(kStoreDetailsPage);
    url += "?id=";
    url += percentEncode(promotedPackage);
    url += "&referrer=utm_source%3D";
    url += percentEncode(Application::packageId());
    return url;
}

void UTMManager::start() {
    setActiveIfPresent(MainPanel, false);
    setActiveIfPresent(CrossPromotionPanel, false);
    // The first start with isShowOnce leaves both panels hidden and sets the flag; later ones in
    // the same process show MainPanel. With isShowOnce off, both stay hidden and the flag is not
    // touched.
    if (isShowOnce) {
        if (hasShown)
            setActiveIfPresent(MainPanel, true);
        else
            hasShown = true;
    }
}

// The panels change even if the store page was refused, so a bad identifier does not leave the
// player on the offer.
void UTMManager::UTM(std::string CossPromoPackageName) {
    openStorePage(CossPromoPackageName);
    setActiveIfPresent(CrossPromotionPanel, false);
    setActiveIfPresent(MainPanel, true);
}

void UTMManager::CloseUTMCrossPromotion() { setActiveIfPresent(CrossPromotionPanel, false); }

void UTMCrossPromotionManager::awake() { publishInstance(instance, this); }

void UTMCrossPromotionManager::onDestroy() { unpublishInstance(instance, this); }

// A full web address is refused here, since ":" and "/" cannot occur in a plain package name.
void UTMCrossPromotionManager::OpenLinkUTM(std::string url) { openStorePage(url); }

// UTMManager publishes no instance; the registry reaches its class-wide flag.
LR_REFLECT(UTMManager, nullptr,
    staticField("hasShown", &UTMManager::hasShown))

LR_REFLECT(UTMCrossPromotionManager, &UTMCrossPromotionManager::instance,
    op("OpenLinkUTM", &UTMCrossPromotionManager::OpenLinkUTM))

}  // namespace lr
