#include "platform/prefs/detail/prefs_file.h"

#include "platform/core/log.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

namespace lr::detail {
namespace {

int gFailOpens = 0;  // < 0: every open fails

// A few hundred milliseconds covers a tool reading the file at the same moment;
// longer would stall a frame at pause for nothing.
constexpr int kBusyTimeoutMs = 200;

PrefsOutcome classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_OK: return PrefsOutcome::Ok;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return PrefsOutcome::Damaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return PrefsOutcome::Busy;
        default: return PrefsOutcome::Failed;
    }
}

std::string describe(sqlite3* db, int rc) {
    const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return fmt::format("{} (code {})", msg ? msg : "?", rc);
}

// Owns one prepared statement for the length of a scope.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    int prepared() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

// The check reports several findings separated by newlines; a log entry is one line.
std::string oneLine(std::string_view text) {
    constexpr std::size_t kMax = 240;
    std::string out;
    for (const char c : text.substr(0, kMax)) {
        if (c == '\n') out += "; ";
        else out += c;
    }
    if (text.size() > kMax) out += "...";
    return out;
}

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

std::string columnText(sqlite3_stmt* st, int col) {
    const auto* p = sqlite3_column_text(st, col);
    const int n = sqlite3_column_bytes(st, col);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}

// SQLite creates files with the process umask; the store is the player's own.
bool createPrivateFile(const std::string& path, std::string& reason) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        reason = fmt::format("cannot create or open the file: {}", std::strerror(errno));
        return false;
    }
    ::fchmod(fd, 0600);
    ::close(fd);
    return true;
}

}  // namespace

PrefsFile::~PrefsFile() { close(); }

void PrefsFile::close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

PrefsOutcome PrefsFile::open(const std::string& path, PrefsMap& out, std::string& reason) {
    close();
    if (gFailOpens != 0) {
        if (gFailOpens > 0) --gFailOpens;
        reason = fmt::format("{} (code {}, simulated)", sqlite3_errstr(SQLITE_CANTOPEN), SQLITE_CANTOPEN);
        return PrefsOutcome::Failed;
    }
    if (!createPrivateFile(path, reason)) return PrefsOutcome::Failed;

    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](const char* step) {
        reason = fmt::format("{}: {}", step, describe(db_, rc));
        close();
        return classify(rc);
    };
    if (rc != SQLITE_OK) return fail("open");
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // The first statement reads the header, so an overwritten header shows up here.
    if ((rc = exec(db_, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail("set journal mode");
    if ((rc = exec(db_, "PRAGMA synchronous=FULL")) != SQLITE_OK) return fail("set synchronous");
    {
        // Overwritten pages inside the file only show up when the b-trees are walked.
        Statement check(db_, "PRAGMA quick_check");
        if ((rc = check.prepared()) != SQLITE_OK) return fail("prepare check");
        while ((rc = sqlite3_step(check.get())) == SQLITE_ROW) {
            const std::string verdict = columnText(check.get(), 0);
            if (verdict != "ok") {
                reason = fmt::format("integrity check: {}", oneLine(verdict));
                close();
                return PrefsOutcome::Damaged;
            }
        }
        if (rc != SQLITE_DONE) return fail("check");
    }
    rc = exec(db_, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID");
    if (rc != SQLITE_OK) return fail("create table");

    Statement select(db_, "SELECT key, value FROM prefs");
    if ((rc = select.prepared()) != SQLITE_OK) return fail("prepare read");
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* st = select.get();
        std::string key = columnText(st, 0);
        switch (sqlite3_column_type(st, 1)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 v = sqlite3_column_int64(st, 1);
                if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                    Log::info("Prefs: saved key '{}' holds {}, outside the int range; ignored", key, v);
                    continue;
                }
                out.insert_or_assign(std::move(key), PrefsValue(static_cast<int>(v)));
                break;
            }
            case SQLITE_TEXT: out.insert_or_assign(std::move(key), PrefsValue(columnText(st, 1))); break;
            default:
                Log::info("Prefs: saved key '{}' holds neither an int nor a string (type {}); ignored", key,
                          sqlite3_column_type(st, 1));
                break;
        }
    }
    if (rc != SQLITE_DONE) {
        out.clear();
        return fail("read");
    }
    return PrefsOutcome::Ok;
}

PrefsOutcome PrefsFile::write(const PrefsMap& values, const PrefsKeySet& keys, std::string& reason) {
    if (!db_) {
        reason = "the file is not open";
        return PrefsOutcome::Failed;
    }
    std::string_view step = "begin";
    std::string_view atKey;
    int rc = exec(db_, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) {
        Statement upsert(db_, "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                              "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        Statement erase(db_, "DELETE FROM prefs WHERE key = ?1");
        step = "prepare";
        rc = upsert.prepared() != SQLITE_OK ? upsert.prepared() : erase.prepared();
        for (auto k = keys.begin(); rc == SQLITE_OK && k != keys.end(); ++k) {
            atKey = *k;
            const auto v = values.find(*k);
            sqlite3_stmt* st = v == values.end() ? erase.get() : upsert.get();
            step = v == values.end() ? "delete" : "write";
            sqlite3_reset(st);
            sqlite3_bind_text(st, 1, k->data(), static_cast<int>(k->size()), SQLITE_STATIC);
            if (v != values.end()) {
                if (const int* i = std::get_if<int>(&v->second)) {
                    sqlite3_bind_int(st, 2, *i);
                } else {
                    const auto& s = std::get<std::string>(v->second);
                    sqlite3_bind_text(st, 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
                }
            }
            rc = sqlite3_step(st);
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        }
        if (rc == SQLITE_OK) {
            atKey = {};
            step = "commit";
            rc = exec(db_, "COMMIT");
        }
    }
    if (rc == SQLITE_OK) return PrefsOutcome::Ok;
    reason = atKey.empty() ? fmt::format("{}: {}", step, describe(db_, rc))
                           : fmt::format("{} of key '{}': {}", step, atKey, describe(db_, rc));
    if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
    return classify(rc);
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool ensurePrivateDir(const std::string& dir, std::string& reason) {
    if (dir.empty()) {
        reason = "no folder given";
        return false;
    }
    // Walk from the root so every folder we have to create gets 0700, not the umask's mode.
    for (std::size_t end = dir.find('/', 1);; end = dir.find('/', end + 1)) {
        const std::string part = dir.substr(0, end);
        struct stat st {};
        if (::stat(part.c_str(), &st) != 0) {
            if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
                reason = fmt::format("cannot create folder '{}': {}", part, std::strerror(errno));
                return false;
            }
            ::chmod(part.c_str(), 0700);
        } else if (!S_ISDIR(st.st_mode)) {
            reason = fmt::format("'{}' exists and is not a folder", part);
            return false;
        }
        if (end == std::string::npos) break;
    }
    return true;
}

std::string setAside(const std::string& path, std::string& reason) {
    std::string target;
    for (int n = 1;; ++n) {
        target = fmt::format("{}.damaged-{}", path, n);
        if (!fileExists(target) && !fileExists(target + "-wal")) break;
    }
    if (std::rename(path.c_str(), target.c_str()) != 0) {
        reason = fmt::format("cannot rename '{}' to '{}': {}", path, target, std::strerror(errno));
        return {};
    }
    // A journal left beside a fresh file would be replayed into it; it belongs to the old one.
    const std::string wal = path + "-wal";
    if (fileExists(wal)) std::rename(wal.c_str(), (target + "-wal").c_str());
    std::remove((path + "-shm").c_str());
    return target;
}

void failNextOpensForTests(int n) { gFailOpens = n; }
void setOpenFailureForTests(bool on) { gFailOpens = on ? -1 : 0; }

}  // namespace lr::detail
