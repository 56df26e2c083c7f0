#include "platform/prefs/prefs.h"

#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/detail/prefs_file.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>

namespace lr {
namespace {

using detail::PrefsOutcome;

struct Store {
    detail::PrefsMap values;
    detail::PrefsKeySet pending;  // written or deleted since the last commit
    detail::PrefsFile file;
    std::string path;
    bool open = false;
    bool hookRegistered = false;
    bool failing = false;  // the last flush failed and said so; repeats stay quiet
    std::string dataDir;   // while no file backs the store, each flush tries it again
    // Memory holds all the file held (it was read, or has been saved since): on reopening,
    // memory wins. Until then only the pending writes go on top of what the file holds.
    bool memoryIsWhole = false;
    bool otherCopy = false;  // another copy of the game holds the data folder: never save
    int dirLock = -1;
    // Durability knobs from the environment (see prefs.h).
    int ackFd = -1;
    // 0 turns the end-of-frame flush off.
    int flushIntervalMs = 0;
    bool soakKeys = false;
    std::uint64_t commits = 0;
    std::chrono::steady_clock::time_point lastCommit{};
};

Store& store() {
    static Store s;
    return s;
}

// Flushes at the end of a frame once the interval since the last commit has passed, so
// the changes of one frame (coins and what they paid for) always commit together.
class IntervalFlush : public EngineSystem {
public:
    int order() const override { return 1000; }
    void endFrame() override {
        auto& s = store();
        if (s.flushIntervalMs <= 0) return;
        if (s.soakKeys) {
            // Two keys that must always agree on disk; a torn commit would part them.
            const int n = Prefs::getInt("SoakSeq") + 1;
            // With SoakSeq at 41 this stores 42 and then the text "-42". Both are pending before
            // the check below, so a flush puts them in the same transaction.
            Prefs::setInt("SoakSeq", n);
            Prefs::setString("SoakPair", std::to_string(-n));
        }
        if (s.pending.empty()) return;
        // A failed flush leaves lastCommit unchanged, so once the interval has passed the retry
        // comes at every frame end until one succeeds.
        if (std::chrono::steady_clock::now() - s.lastCommit >= std::chrono::milliseconds(s.flushIntervalMs))
            Prefs::flush();
    }
};

void markPending(Store& s, std::string_view key) {
    if (s.pending.find(key) == s.pending.end()) s.pending.emplace(key);
    // Without soak keys, open() does not ask for this system, so an ordinary run first asks for it
    // here. If no engine exists yet, a later change asks again.
    if (s.flushIntervalMs > 0 && Engine::exists()) Engine::current().system<IntervalFlush>();
}

// A whole line in one write, so a reader never sees half of one unless we die inside it.
void report(const Store& s, std::string_view line) {
    if (s.ackFd < 0) return;
    std::string out(line);
    out += '\n';
    // A pipe may accept part of the line; the loop goes on from done, and an interrupted call
    // repeats the same bytes.
    for (std::size_t done = 0; done < out.size();) {
        const ssize_t n = ::write(s.ackFd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the reader went away; saving goes on regardless
        done += static_cast<std::size_t>(n);
    }
}

int envInt(const char* name, int lo, int hi) {
    const char* v = std::getenv(name);
    if (!v || !v[0]) return lo - 1;
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(v, &end, 10);
    if (errno != 0 || *end != '\0' || n < lo || n > hi) {
        Log::warning("Prefs: {}='{}' is not a number from {} to {}; ignored", name, v, lo, hi);
        return lo - 1;
    }
    return static_cast<int>(n);
}

// Null means either absent or holding the other type, which is why the getters fall back to the
// default instead of converting. The pointer leads into the map, so read it before the entry
// changes.
template <class T>
const T* find(std::string_view key) {
    const auto& v = store().values;
    const auto it = v.find(key);
    return it == v.end() ? nullptr : std::get_if<T>(&it->second);
}

template <class T>
void put(std::string_view key, T value) {
    auto& s = store();
    const auto it = s.values.find(key);
    if (it == s.values.end()) s.values.emplace(std::string(key), detail::PrefsValue(std::move(value)));
    else it->second = std::move(value);
    // Marked even when the new value equals the old one, so such a write still causes a commit.
    markPending(s, key);
}

// Opens the file at s.path into `loaded`. A damaged file is set aside and a fresh one
// takes its place; any other failure leaves every file as it is. False with the reason
// when no file could be opened.
bool openFile(Store& s, detail::PrefsMap& loaded, std::string& reason) {
    const PrefsOutcome first = s.file.open(s.path, loaded, reason);
    if (first == PrefsOutcome::Ok) {
        if (!reason.empty()) Log::error("Prefs: {}", reason);  // what a damaged journal cost
        return true;
    }
    if (first != PrefsOutcome::Damaged) return false;
    std::string moveReason;
    const std::string aside = detail::setAside(s.path, moveReason);
    if (aside.empty()) {
        reason = fmt::format("it is damaged ({}) and cannot be set aside ({})", reason, moveReason);
        return false;
    }
    Log::error("Prefs: store file '{}' is damaged ({}); set aside as '{}', starting with a fresh store", s.path,
               reason, aside);
    loaded.clear();
    std::string again;
    if (s.file.open(s.path, loaded, again) == PrefsOutcome::Ok) return true;
    reason = fmt::format("a fresh file cannot be opened either: {}", again);
    return false;
}

void keepPendingOnTop(Store& s, detail::PrefsMap& loaded) {
    for (const auto& k : s.pending) {
        const auto v = s.values.find(k);
        if (v == s.values.end()) loaded.erase(k);
        else loaded.insert_or_assign(k, v->second);
    }
    s.values = std::move(loaded);
    s.memoryIsWhole = true;
}

// Puts a file behind the store. False with the reason, touching no file, when it cannot.
bool attach(Store& s, std::string& reason) {
    if (!detail::ensurePrivateDir(s.dataDir, reason)) {
        reason = fmt::format("the data folder '{}' is not usable: {}", s.dataDir, reason);
        return false;
    }
    s.path = s.dataDir + "/prefs.sqlite";
    detail::PrefsMap loaded;
    if (!openFile(s, loaded, reason)) return false;
    if (!s.memoryIsWhole) {
        // Writes made before opening were never committed anywhere: they win over the file.
        keepPendingOnTop(s, loaded);
        return true;
    }
    // Memory is what the game has been playing with: whatever the file holds otherwise
    // (a fresh file after damage, an older flush) is written over at the next commit.
    for (const auto& [key, value] : loaded) {
        const auto v = s.values.find(key);
        if (v == s.values.end() || v->second != value) s.pending.insert(key);
    }
    for (const auto& kv : s.values)
        if (loaded.find(kv.first) == loaded.end()) s.pending.insert(kv.first);
    return true;
}

// The player chose the folder's mode; it is only worth a word (once a launch, not at
// every retry) that others can read it.
void noteSharedFolder(const std::string& dir) {
    unsigned mode = 0;
    if (!detail::dataDirIsShared(dir, mode)) return;
    Log::warning("Prefs: data folder '{}' can be read by other users (mode {:04o}); its mode is left as it is", dir,
                 mode);
}

}  // namespace

bool Prefs::open(const std::string& dataDir) {
    auto& s = store();
    if (s.open) close();
    s.open = true;
    s.failing = false;
    s.memoryIsWhole = false;
    s.otherCopy = false;
    s.dataDir = dataDir;
    s.ackFd = envInt("LR_PREFS_ACK_FD", 0, 1 << 20);
    s.flushIntervalMs = std::max(0, envInt("LR_PREFS_FLUSH_MS", 1, 3'600'000));
    s.soakKeys = s.flushIntervalMs > 0 && envInt("LR_PREFS_SOAK_KEYS", 0, 1) == 1;
    if (s.soakKeys && Engine::exists()) Engine::current().system<IntervalFlush>();
    if (!s.hookRegistered) {
        s.hookRegistered = true;
        Application::addFlushHook([] { Prefs::flush(); });
    }
    std::string reason;
    if (detail::ensurePrivateDir(dataDir, reason)) {
        noteSharedFolder(dataDir);
        std::string why;
        if (detail::lockDataDir(dataDir, s.dirLock, why) == detail::DirLock::HeldElsewhere) {
            s.otherCopy = true;
            Log::error("Prefs: data folder '{}' is in use by another copy of the game; this copy will not save",
                       dataDir);
            return false;
        }
    }
    if (attach(s, reason)) return true;
    // Not damage: a full disk, a read-only file, a lock. The player's files stay exactly as
    // they are; what can be read of them is played with, and each flush tries again.
    detail::PrefsMap loaded;
    std::string readWhy;
    const std::string path = s.dataDir + "/prefs.sqlite";
    const bool read = detail::readWithoutWriting(path, loaded, readWhy);
    const std::size_t entries = loaded.size();
    if (read) keepPendingOnTop(s, loaded);
    Log::error("Prefs: store file '{}' cannot be opened for saving ({}); every file is left as it is, progress is "
               "kept in memory ({}) and every flush tries again",
               path, reason,
               read ? fmt::format("{} saved entries read", entries) : fmt::format("nothing could be read: {}", readWhy));
    s.failing = true;
    return false;
}

void Prefs::close() {
    auto& s = store();
    if (!s.open) return;
    flush();
    if (!s.pending.empty()) Log::error("Prefs: closing '{}' with {} changes not saved", s.dataDir, s.pending.size());
    s.file.close();
    detail::unlockDataDir(s.dirLock);
    s.dirLock = -1;
    s.path.clear();
    s.open = false;
}

bool Prefs::isOpen() { return store().open; }
bool Prefs::isBackedByDisk() { return store().file.isOpen(); }
bool Prefs::otherCopyHoldsDataDir() { return store().otherCopy; }
std::string Prefs::filePath() { return store().file.isOpen() ? store().path : std::string(); }

std::string Prefs::defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The base-directory rules ignore a relative XDG_DATA_HOME.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/lanerush";
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) {
        // Covers processes started without HOME. The name points into storage owned by the C
        // library and is copied into a string before returning.
        const passwd* pw = ::getpwuid(::getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    if (!home || !home[0]) return "lanerush-data";
    return std::string(home) + "/.local/share/lanerush";
}

int Prefs::getInt(std::string_view key, int defaultValue) {
    const int* v = find<int>(key);
    return v ? *v : defaultValue;
}

int Prefs::getInt(std::string_view key) { return getInt(key, 0); }
void Prefs::setInt(std::string_view key, int value) { put(key, value); }

std::string Prefs::getString(std::string_view key, std::string_view defaultValue) {
    const std::string* v = find<std::string>(key);
    return v ? *v : std::string(defaultValue);
}

std::string Prefs::getString(std::string_view key) { return getString(key, {}); }
void Prefs::setString(std::string_view key, std::string_view value) { put(key, std::string(value)); }

bool Prefs::hasKey(std::string_view key) {
    const auto& v = store().values;
    return v.find(key) != v.end();
}

void Prefs::deleteKey(std::string_view key) {
    auto& s = store();
    const auto it = s.values.find(key);
    // An absent key needs no commit. One set and deleted between two flushes does stay pending,
    // and the file is told to delete it.
    if (it == s.values.end()) return;
    s.values.erase(it);
    markPending(s, key);
}

bool Prefs::flush() {
    auto& s = store();
    if (!s.open) return true;  // never opened: memory is all there is, by design
    if (s.otherCopy) return false;
    if (!s.file.isOpen()) {
        std::string reason;
        if (!attach(s, reason)) {
            if (!s.failing)
                Log::error("Prefs: the store still cannot be opened for saving ({}); {} changes are kept in memory",
                           reason, s.pending.size());
            s.failing = true;
            return false;
        }
        Log::info("Prefs: store file '{}' opened at last; saving the {} changes kept in memory", s.path,
                  s.pending.size());
    }
    if (s.pending.empty()) {
        s.failing = false;
        return true;
    }
    std::string reason;
    const std::uint64_t seq = s.commits + 1;
    const std::uint64_t digest = s.ackFd >= 0 ? detail::digestOf(s.values) : 0;
    if (s.ackFd >= 0) report(s, fmt::format("begin {} {:016x}", seq, digest));
    PrefsOutcome out = s.file.write(s.values, s.pending, reason);
    if (out == PrefsOutcome::Damaged) {
        Log::error("Prefs: store file '{}' turned out damaged while saving ({})", s.path, reason);
        s.file.close();
        // Memory holds everything: whatever file comes back is brought up to it.
        if (!attach(s, reason)) {
            Log::error("Prefs: no store file can be opened ({}); {} changes are kept in memory and every flush tries "
                       "again",
                       reason, s.pending.size());
            s.failing = true;
            return false;
        }
        out = s.file.write(s.values, s.pending, reason);
    }
    if (out == PrefsOutcome::Ok) {
        if (s.failing) Log::info("Prefs: saving to '{}' works again; {} changes saved", s.path, s.pending.size());
        s.failing = false;
        s.pending.clear();
        s.commits = seq;
        s.lastCommit = std::chrono::steady_clock::now();
        if (s.ackFd >= 0) report(s, fmt::format("done {} {:016x}", seq, digest));
        return true;
    }
    // A full disk fails every flush of a session alike; once in the log says it.
    if (!s.failing)
        Log::error("Prefs: saving {} changes to '{}' failed ({}); the values stay in memory and every later flush "
                   "retries",
                   s.pending.size(), s.path, reason);
    s.failing = true;
    return false;
}

std::uint64_t Prefs::digest() { return detail::digestOf(store().values); }

int Prefs::pendingChanges() { return static_cast<int>(store().pending.size()); }

PrefType Prefs::typeOf(std::string_view key) {
    const auto& v = store().values;
    const auto it = v.find(key);
    if (it == v.end()) return PrefType::None;
    return std::holds_alternative<int>(it->second) ? PrefType::Int : PrefType::String;
}

std::vector<std::string> Prefs::keys() {
    std::vector<std::string> out;
    out.reserve(store().values.size());
    for (const auto& kv : store().values) out.push_back(kv.first);
    return out;
}

void Prefs::resetForTests() {
    auto& s = store();
    s.file.close();
    detail::unlockDataDir(s.dirLock);
    s.dirLock = -1;
    s.values.clear();
    s.pending.clear();
    s.path.clear();
    s.dataDir.clear();
    s.open = false;
    s.failing = false;
    s.memoryIsWhole = false;
    s.otherCopy = false;
    s.ackFd = -1;
    s.flushIntervalMs = 0;
    s.soakKeys = false;
    s.commits = 0;
    detail::setOpenFailureForTests(false);
    detail::setVfsForTests({});
}

}  // namespace lr
