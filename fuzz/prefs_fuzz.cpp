// Drives the saved progress store (in memory) with operations decoded from the input
// and checks every read against a plain model of what was written. An input starting
// with 'F' is a damaged store instead: the rest becomes the file and its journal, and
// opening must never crash and must leave a store that saves and reads back.
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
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

void writeFile(const std::string& path, const std::uint8_t* p, std::size_t n) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    check(f != nullptr);
    if (n) check(std::fwrite(p, 1, n, f) == n);
    std::fclose(f);
}

// The first two bytes after the 'F' split the rest between the file and its journal.
void damagedFile(const std::uint8_t* data, std::size_t size) {
    static const std::string dir = [] {
        char tmpl[] = "/tmp/lr-prefs-fuzz-XXXXXX";
        check(::mkdtemp(tmpl) != nullptr);
        return std::string(tmpl);
    }();
    const std::string file = dir + "/prefs.sqlite";
    std::size_t split = size >= 2 ? (std::size_t{data[0]} << 8 | data[1]) * 16 : 0;
    const std::uint8_t* rest = data + (size >= 2 ? 2 : size);
    const std::size_t n = size >= 2 ? size - 2 : 0;
    if (split > n) split = n;
    for (const char* junk : {"", "-wal", "-shm", ".damaged-1", ".damaged-1-wal"}) std::remove((file + junk).c_str());
    writeFile(file, rest, split);
    if (split < n) writeFile(file + "-wal", rest + split, n - split);

    lr::Log::setEnabled(false);
    lr::Prefs::open(dir);
    lr::Prefs::keys();
    lr::Prefs::setInt("Coins", 77);
    lr::Prefs::setString("Name", "after damage");
    lr::Prefs::close();
    lr::Prefs::resetForTests();
    if (lr::Prefs::open(dir) && lr::Prefs::isBackedByDisk()) {
        check(lr::Prefs::getInt("Coins") == 77);
        check(lr::Prefs::getString("Name") == "after damage");
    }
    lr::Prefs::resetForTests();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lr::Prefs::resetForTests();
    if (size > 0 && data[0] == 'F') {
        damagedFile(data + 1, size - 1);
        return 0;
    }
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
