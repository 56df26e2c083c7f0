// The saved progress store's disk side in the browser: the whole store as one JSON
// object in localStorage under "lanerush:<path>". One setItem per commit, so a commit
// lands whole or not at all, as a transaction does on the desktop.
#include "platform/prefs/detail/prefs_file.h"

#include "platform/core/log.h"

#include <emscripten/emscripten.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

// The desktop's connection handle is opaque to the store; here it only marks "open".
struct sqlite3 {
    int unused = 0;
};

namespace lr::detail {
namespace {

sqlite3 g_open;
int g_failOpens = 0;
bool g_openFailure = false;
// The class keeps only its handle; where each open one keeps its entries lives here.
std::map<const PrefsFile*, std::string> g_paths;

// Returns a malloc'd copy of the item (caller frees), or null when absent or storage is off.
EM_JS(char*, lrStorageGet, (const char* key), {
    try {
        const v = window.localStorage.getItem(UTF8ToString(key));
        if (v === null) return 0;
        const n = lengthBytesUTF8(v) + 1;
        const p = _malloc(n);
        stringToUTF8(v, p, n);
        return p;
    } catch (e) {
        return 0;
    }
});

// 1 on success, 0 when the browser refuses (storage off, quota full).
EM_JS(int, lrStorageSet, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(int, lrStorageUsable, (), {
    try {
        const k = "lanerush:probe";
        window.localStorage.setItem(k, "1");
        window.localStorage.removeItem(k);
        return 1;
    } catch (e) {
        return 0;
    }
});

std::string itemKey(const std::string& path) { return "lanerush:" + path; }

// The store writes one flat object of a few kilobytes; the browser keeps a few megabytes a site.
constexpr std::size_t kMaxItemBytes = std::size_t{1} << 20;
constexpr int kMaxDepth = 16;

// How deep brackets nest in JSON text (strings skipped), counted without recursion and
// stopping as soon as it passes the limit.
int nestingOf(const std::string& text) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
            if (deepest > kMaxDepth) return deepest;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return deepest;
}

std::string bounded(const std::string& key) { return key.size() <= 60 ? key : key.substr(0, 60) + "..."; }

std::string freeAsideName(const std::string& path) {
    for (int n = 1; n < 1000; ++n) {
        std::string aside = path + ".damaged-" + std::to_string(n);
        char* taken = lrStorageGet(itemKey(aside).c_str());
        if (!taken) return aside;
        std::free(taken);
    }
    return {};
}

}  // namespace

PrefsFile::~PrefsFile() { close(); }

PrefsOutcome PrefsFile::open(const std::string& path, PrefsMap& out, std::string& reason) {
    close();
    if (g_openFailure || g_failOpens != 0) {
        if (g_failOpens > 0) --g_failOpens;
        reason = "open failure injected by a test";
        return PrefsOutcome::Failed;
    }
    if (!lrStorageUsable()) {
        reason = "the browser's localStorage is not available";
        return PrefsOutcome::Failed;
    }
    out.clear();
    if (char* raw = lrStorageGet(itemKey(path).c_str())) {
        const std::string text(raw);
        std::free(raw);
        // Whatever sits in the item came from outside the game's control (another page of
        // the site, a tool, a hand): its size and depth are checked before it is parsed.
        if (text.size() > kMaxItemBytes) {
            reason = fmt::format("the stored item is {} bytes, more than the {} a store ever takes", text.size(),
                                 kMaxItemBytes);
            return PrefsOutcome::Damaged;
        }
        if (const int depth = nestingOf(text); depth > kMaxDepth) {
            reason = fmt::format("the stored item nests more than {} levels deep; the store is one flat object", kMaxDepth);
            return PrefsOutcome::Damaged;
        }
        const auto doc = nlohmann::json::parse(text, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            reason = doc.is_discarded() ? "the stored item is not JSON"
                                        : fmt::format("the stored item is a JSON {}, not an object", doc.type_name());
            return PrefsOutcome::Damaged;
        }
        std::vector<std::string> dropped;
        for (const auto& [key, value] : doc.items()) {
            if (value.is_number_integer() && value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                value.get<std::int64_t>() <= std::numeric_limits<int>::max()) {
                out.emplace(key, PrefsValue(value.get<int>()));
            } else if (value.is_string()) {
                out.emplace(key, PrefsValue(value.get<std::string>()));
            } else {
                // Named by its kind, never printed: it may be huge or deeply nested.
                if (dropped.size() < 3) dropped.push_back(fmt::format("'{}' ({})", bounded(key), value.type_name()));
                else if (dropped.size() == 3) dropped.push_back("...");
            }
        }
        if (!dropped.empty()) {
            // The good entries play on; the item as it was is kept aside for a look later.
            std::string why;
            const std::string aside = copyAside(path, why);
            Log::warning("Prefs: stored entries {} hold neither a 32-bit integer nor a string; dropped, {}",
                         fmt::join(dropped, ", "),
                         aside.empty() ? fmt::format("and the item cannot be kept aside ({})", why)
                                    : fmt::format("the item as it was is kept as '{}'", aside));
        }
    }
    g_paths[this] = path;
    db_ = &g_open;
    return PrefsOutcome::Ok;
}

PrefsOutcome PrefsFile::write(const PrefsMap& values, const PrefsKeySet& /*keys*/, std::string& reason) {
    if (!db_) {
        reason = "the store is not open";
        return PrefsOutcome::Failed;
    }
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        if (const int* i = std::get_if<int>(&value)) doc[key] = *i;
        else doc[key] = std::get<std::string>(value);
    }
    const std::string text = doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!lrStorageSet(itemKey(g_paths[this]).c_str(), text.c_str())) {
        reason = "localStorage refused the write (storage off or full)";
        return PrefsOutcome::Failed;
    }
    return PrefsOutcome::Ok;
}

void PrefsFile::close() {
    db_ = nullptr;
    g_paths.erase(this);
}

bool ensurePrivateDir(const std::string& dir, std::string& reason) {
    // Only the game's other files (crash reports, analytics) live here, in memory.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        reason = ec.message();
        return false;
    }
    return true;
}

bool fileExists(const std::string& path) {
    char* raw = lrStorageGet(itemKey(path).c_str());
    std::free(raw);
    return raw != nullptr;
}

std::string setAside(const std::string& path, std::string& reason) {
    char* raw = lrStorageGet(itemKey(path).c_str());
    if (!raw) {
        reason = "nothing stored";
        return {};
    }
    const std::string aside = freeAsideName(path);
    const bool moved = !aside.empty() && lrStorageSet(itemKey(aside).c_str(), raw) &&
                       lrStorageSet(itemKey(path).c_str(), "{}");
    std::free(raw);
    if (!moved) {
        reason = aside.empty() ? "too many damaged copies kept" : "localStorage refused the write (storage off or full)";
        return {};
    }
    return aside;
}

WalCheck checkWal(const std::string&) { return {}; }

// Storage the page cannot write is storage it cannot read either.
bool readWithoutWriting(const std::string&, PrefsMap& out, std::string& reason) {
    out.clear();
    reason = "the browser's localStorage is not available";
    return false;
}

std::string copyAside(const std::string& path, std::string& reason) {
    char* raw = lrStorageGet(itemKey(path).c_str());
    if (!raw) {
        reason = "nothing stored";
        return {};
    }
    const std::string aside = freeAsideName(path);
    const bool copied = !aside.empty() && lrStorageSet(itemKey(aside).c_str(), raw);
    std::free(raw);
    if (!copied) {
        reason = aside.empty() ? "too many damaged copies kept" : "localStorage refused the write (storage off or full)";
        return {};
    }
    return aside;
}

// One page is one copy of the game as far as its storage is concerned.
DirLock lockDataDir(const std::string&, int& fd, std::string&) {
    fd = -1;
    return DirLock::Unsupported;
}
void unlockDataDir(int) {}
bool dataDirIsShared(const std::string&, unsigned&) { return false; }
void setVfsForTests(std::string) {}
void failNextOpensForTests(int n) { g_failOpens = n; }
void setOpenFailureForTests(bool on) { g_openFailure = on; }

}  // namespace lr::detail
