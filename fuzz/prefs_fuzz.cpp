// Drives the saved progress store (in memory) with operations decoded from the input
// and checks every read against a plain model of what was written.
#include "platform/prefs/prefs.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <variant>

namespace {

struct Reader {
    const std::uint8_t* p;
    std::size_t n;
    std::uint8_t byte() {
        if (n == 0) return 0;
        --n;
        return *p++;
    }
    int integer() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | byte();
        int out;
        std::memcpy(&out, &v, sizeof out);
        return out;
    }
    std::string text() {
        std::string s;
        for (std::size_t len = byte() % 24; len > 0 && n > 0; --len) s += static_cast<char>(byte());
        return s;
    }
    // Mostly a few keys that differ only in case, so collisions and type changes happen.
    std::string key() {
        static const char* const common[] = {"firstTime", "FirstTime", "Coins", "", "CarLock1"};
        const std::uint8_t pick = byte();
        if (pick < 200) return common[pick % 5];
        return text();
    }
};

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lr::Prefs::resetForTests();
    std::map<std::string, std::variant<int, std::string>> model;
    Reader in{data, size};
    while (in.n > 0) {
        const std::uint8_t op = in.byte() % 7;
        const std::string k = in.key();
        const auto it = model.find(k);
        switch (op) {
            case 0: {
                const int v = in.integer();
                lr::Prefs::setInt(k, v);
                model[k] = v;
                break;
            }
            case 1: {
                const std::string v = in.text();
                lr::Prefs::setString(k, v);
                model[k] = v;
                break;
            }
            case 2: {
                const int d = in.integer();
                const int* v = it == model.end() ? nullptr : std::get_if<int>(&it->second);
                check(lr::Prefs::getInt(k, d) == (v ? *v : d));
                check(lr::Prefs::getInt(k) == (v ? *v : 0));
                break;
            }
            case 3: {
                const std::string d = in.text();
                const std::string* v = it == model.end() ? nullptr : std::get_if<std::string>(&it->second);
                check(lr::Prefs::getString(k, d) == (v ? *v : d));
                break;
            }
            case 4:
                lr::Prefs::deleteKey(k);
                model.erase(k);
                break;
            case 5: {
                const lr::PrefType expect = it == model.end()                       ? lr::PrefType::None
                                            : std::holds_alternative<int>(it->second) ? lr::PrefType::Int
                                                                                      : lr::PrefType::String;
                check(lr::Prefs::typeOf(k) == expect);
                check(lr::Prefs::hasKey(k) == (it != model.end()));
                break;
            }
            default: {
                lr::Prefs::flush();  // never opened: nothing to write, nothing lost
                const auto keys = lr::Prefs::keys();
                check(keys.size() == model.size());
                std::size_t i = 0;
                for (const auto& kv : model) check(keys[i++] == kv.first);
                break;
            }
        }
    }
    return 0;
}
