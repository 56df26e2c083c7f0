/*
 * Keeps the progress entries in one process-wide map and mirrors them to a SQLite file by writing
 * just the keys changed since the last commit. Setters and deletes change the map and note the key
 * as pending; a flush hands both to the file layer and empties the pending set once the commit has
 * succeeded. Flushes come from closing, from the application's hook and, with an interval set,
 * from the end of a frame. When no file can be used, the same calls go on working on memory alone,
 * with the path empty and nothing written.
 */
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
    // Holds names without values: the value is looked up at flush time, so ten writes to one key
    // commit once, with the last value. A name with no entry in values stands for a deletion.
    detail::PrefsKeySet pending;  // written or deleted since the last commit
    detail::PrefsFile file;
    std::string path;
    bool open = false;
    // Stays true through close() and resetForTests(), because the hook stays registered and a
    // second open() would add another.
    bool hookRegistered = false;
    bool failing = false;  // the last flush failed and said so; repeats stay quiet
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

// Returns lo - 1, a value outside the accepted range, for a variable that is unset, empty or
// rejected, so callers must choose lo with that result in mind.
int envInt(const char* name, int lo, int hi) {
    const char* v = std::getenv(name);
    if (!v || !v[0]) return lo - 1;
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(v, &end, 10);
    // errno is cleared beforehand because strtol sets it only on failure. The end check turns down
    // "12ms", and the range is tested on the long, before the cast to int could cut it.
    if (errno != 0 || *end != '\0' || n < lo || n > hi) {
        Log::info("Prefs: {}='{}' is not a number from {} to {}; ignored", name, v, lo, hi);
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

// Opens the file at s.path into `loaded`; a file that cannot serve is set aside and a
// fresh one takes its place. False leaves the store in memory only.
bool openFile(Store& s, detail::PrefsMap& loaded) {
    std::string reason;
    const PrefsOutcome first = s.file.open(s.path, loaded, reason);
    if (first == PrefsOutcome::Ok) return true;
    // The other connection may be using a sound file; moving it aside would pull it from under
    // that program.
    if (first == PrefsOutcome::Busy) {
        Log::info("Prefs: store file '{}' is locked by another program ({}); progress is kept in memory only "
                  "and will not be saved",
                  s.path, reason);
        return false;
    }
    const char* what = first == PrefsOutcome::Damaged ? "is damaged" : "cannot be opened";
    if (detail::fileExists(s.path)) {
        std::string moveReason;
        const std::string aside = detail::setAside(s.path, moveReason);
        // The unusable file still has the name, so a second open would meet it again.
        if (aside.empty()) {
            Log::info("Prefs: store file '{}' {} ({}) and cannot be set aside ({}); progress is kept in memory "
                      "only and will not be saved",
                      s.path, what, reason, moveReason);
            return false;
        }
        Log::info("Prefs: store file '{}' {} ({}); set aside as '{}', starting with a fresh store", s.path, what,
                  reason, aside);
    } else {
        Log::info("Prefs: store file '{}' {} ({}); trying a fresh one", s.path, what, reason);
    }
    // Whatever the failed open may have put here must not pass for contents of the fresh file.
    loaded.clear();
    if (s.file.open(s.path, loaded, reason) == PrefsOutcome::Ok) return true;
    Log::info("Prefs: fresh store file '{}' cannot be opened either ({}); progress is kept in memory only and "
              "will not be saved",
              s.path, reason);
    return false;
}

}  // namespace

bool Prefs::open(const std::string& dataDir) {
    auto& s = store();
    // Has to run before the path and knobs change, so that pending writes go to the old file.
    if (s.open) close();
    s.open = true;
    s.failing = false;
    s.ackFd = envInt("LR_PREFS_ACK_FD", 0, 1 << 20);
    // An unset or rejected value gives 1 - 1 = 0, which means no interval.
    s.flushIntervalMs = std::max(0, envInt("LR_PREFS_FLUSH_MS", 1, 3'600'000));
    s.soakKeys = s.flushIntervalMs > 0 && envInt("LR_PREFS_SOAK_KEYS", 0, 1) == 1;
    // The soak writes start in endFrame() itself, so the system is asked for here instead of at a
    // first change.
    if (s.soakKeys && Engine::exists()) Engine::current().system<IntervalFlush>();
    if (!s.hookRegistered) {
        s.hookRegistered = true;
        Application::addFlushHook([] { Prefs::flush(); });
    }
    std::string reason;
    if (!detail::ensurePrivateDir(dataDir, reason)) {
        Log::info("Prefs: data folder '{}' is not usable ({}); progress is kept in memory only and will not be saved",
                  dataDir, reason);
        s.path.clear();
        return false;
    }
    s.path = dataDir + "/prefs.sqlite";
    // A separate map, so a failed open leaves values and pending as they were.
    detail::PrefsMap loaded;
    if (!openFile(s, loaded)) {
        s.path.clear();
        return false;
    }
    // Writes made before opening were never committed anywhere: they win over the file.
    for (const auto& k : s.pending) {
        // With a=5 in memory, a and b pending, and a=3, b=7, c=1 in the file, the result is a=5,
        // c=1. Both keys stay pending, so the next flush brings the file into line.
        const auto v = s.values.find(k);
        if (v == s.values.end()) loaded.erase(k);
        else loaded.insert_or_assign(k, v->second);
    }
    s.values = std::move(loaded);
    return true;
}

void Prefs::close() {
    auto& s = store();
    if (!s.open) return;
    flush();
    // The unsaved keys stay pending after closing, and a later open() in this process lays them
    // over what it reads.
    if (s.file.isOpen() && !s.pending.empty())
        Log::info("Prefs: closing '{}' with {} changes not saved", s.path, s.pending.size());
    s.file.close();
    s.path.clear();
    s.open = false;
}

bool Prefs::isOpen() { return store().open; }
bool Prefs::isBackedByDisk() { return store().file.isOpen(); }
std::string Prefs::filePath() { return store().path; }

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

void Prefs::flush() {
    auto& s = store();
    if (!s.file.isOpen() || s.pending.empty()) return;
    std::string reason;
    // Becomes the commit count only on success, so a retry after a failure repeats the number:
    // "begin 7" may appear twice before "done 7".
    const std::uint64_t seq = s.commits + 1;
    // Walks every entry, so it is skipped when nobody listens. Nothing below changes the values,
    // so the same digest fits both lines.
    const std::uint64_t digest = s.ackFd >= 0 ? detail::digestOf(s.values) : 0;
    if (s.ackFd >= 0) report(s, fmt::format("begin {} {:016x}", seq, digest));
    PrefsOutcome out = s.file.write(s.values, s.pending, reason);
    if (out == PrefsOutcome::Damaged) {
        Log::info("Prefs: store file '{}' turned out damaged while saving ({})", s.path, reason);
        s.file.close();
        // Read and then dropped: memory is newer than anything the file could give back.
        detail::PrefsMap loaded;
        if (!openFile(s, loaded)) {
            s.path.clear();
            return;
        }
        // The fresh file holds nothing: everything in memory is now unsaved.
        for (const auto& kv : s.values) s.pending.insert(kv.first);
        // The keys pending before are still in the set, deletions included. If this write fails
        // too, the common failure path below keeps everything for the next flush.
        out = s.file.write(s.values, s.pending, reason);
    }
    if (out == PrefsOutcome::Ok) {
        if (s.failing) Log::info("Prefs: saving to '{}' works again; {} changes saved", s.path, s.pending.size());
        s.failing = false;
        s.pending.clear();
        s.commits = seq;
        s.lastCommit = std::chrono::steady_clock::now();
        if (s.ackFd >= 0) report(s, fmt::format("done {} {:016x}", seq, digest));
        return;
    }
    // A full disk fails every flush of a session alike; once in the log says it.
    if (!s.failing)
        Log::info("Prefs: saving {} changes to '{}' failed ({}); the values stay in memory and every later flush "
                  "retries",
                  s.pending.size(), s.path, reason);
    s.failing = true;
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
    s.values.clear();
    s.pending.clear();
    s.path.clear();
    s.open = false;
    s.failing = false;
    s.ackFd = -1;
    s.flushIntervalMs = 0;
    s.soakKeys = false;
    s.commits = 0;
    detail::setOpenFailureForTests(false);
    detail::setVfsForTests({});
}

}  // namespace lr
