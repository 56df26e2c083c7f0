/*
 * Loads and saves int and string preferences in a one-table SQLite file, and looks after the file
 * and its folder. open() makes the file private, inspects the journal before SQLite can replay it,
 * walks the pages, then reads the rows into the caller's map. It leaves the connection open for
 * write(), which saves a set of changed keys in one transaction and fails if nothing is open.
 * Failures in both come back as an outcome with a readable reason. setAside() moves a file and its
 * journal out of the way so that a new one can start at the same path.
 */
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
std::string gVfs;    // empty: SQLite's default

// A few hundred milliseconds covers a tool reading the file at the same moment;
// longer would stall a frame at pause for nothing.
constexpr int kBusyTimeoutMs = 200;

// Extended codes keep the basic code in their low byte, so the mask folds every variant into its
// family: 517 (busy, stale snapshot) & 0xff is 5, SQLITE_BUSY.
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
    // Finalizing a statement clears the connection's message; the code then tells it alone.
    const char* msg = db && sqlite3_extended_errcode(db) == rc ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return fmt::format("{} (code {})", msg ? msg : "?", rc);
}

// Owns one prepared statement for the length of a scope.
class Statement {
public:
    // A failed prepare leaves stmt_ null, which sqlite3_finalize accepts, so the destructor needs
    // no test. Callers look at prepared() before they step.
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
    // The limit counts input bytes. The result can run a little longer, as each newline turns into
    // two characters: "a\nb" gives "a; b".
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
    // The text is fetched before its length because the fetch may convert the value, and the byte
    // count must be that of the converted text. A NULL value gives an empty string.
    const auto* p = sqlite3_column_text(st, col);
    const int n = sqlite3_column_bytes(st, col);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}

// SQLite creates files with the process umask; the store is the player's own.
bool createPrivateFile(const std::string& path, std::string& reason) {
    // Without O_TRUNC an existing store keeps its content. The mode given here only counts for a
    // new file; the fchmod below also tightens one that was already there.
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
    // The v2 close puts off the release until the last statement is finalized. open() relies on
    // that: its early returns close the connection while a Statement is still in scope.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Rows are added to out, which is not cleared on entry. Every outcome but Ok leaves the file
// closed.
PrefsOutcome PrefsFile::open(const std::string& path, PrefsMap& out, std::string& reason) {
    close();
    // A positive count uses itself up, one open at a time; a negative one stays until it is set
    // again.
    if (gFailOpens != 0) {
        if (gFailOpens > 0) --gFailOpens;
        reason = fmt::format("{} (code {}, simulated)", sqlite3_errstr(SQLITE_CANTOPEN), SQLITE_CANTOPEN);
        return PrefsOutcome::Failed;
    }
    // Done before SQLite has the file: closing another descriptor later would drop the POSIX locks
    // this process holds on it.
    if (!createPrivateFile(path, reason)) return PrefsOutcome::Failed;
    // SQLite replays whatever prefix of the journal checks out and drops the rest without
    // a word; damage in the middle would silently undo saved progress.
    if (std::string why; walLooksDamaged(path + "-wal", why)) {
        reason = fmt::format("journal '{}-wal': {}", path, why);
        return PrefsOutcome::Damaged;
    }

    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             gVfs.empty() ? nullptr : gVfs.c_str());
    // The message belongs to the connection, so the reason is built before close(). rc is captured
    // by reference and is therefore the code of the step that just failed.
    auto fail = [&](const char* step) {
        reason = fmt::format("{}: {}", step, describe(db_, rc));
        close();
        return classify(rc);
    };
    if (rc != SQLITE_OK) return fail("open");
    // describe() compares rc with the extended code. With basic codes the two could differ, and
    // the connection's own message would be lost.
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // The first statement reads the header, so an overwritten header shows up here.
    if ((rc = exec(db_, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail("set journal mode");
    // In WAL mode FULL syncs the journal at each commit, so a save that returned Ok is meant to
    // outlast a power cut.
    if ((rc = exec(db_, "PRAGMA synchronous=FULL")) != SQLITE_OK) return fail("set synchronous");
    {
        // Overwritten pages inside the file only show up when the b-trees are walked.
        Statement check(db_, "PRAGMA quick_check");
        if ((rc = check.prepared()) != SQLITE_OK) return fail("prepare check");
        // A sound file yields the single row "ok"; the first row that says anything else settles
        // it. Damage that stops the check itself ends the loop with an error code and goes through
        // fail().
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
    // A header claiming a newer file format opens read-only: every later save would fail.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        reason = "it opens read-only (its header claims a newer file format)";
        close();
        return PrefsOutcome::Failed;
    }
    // The value column has no declared type, so SQLite keeps what was bound: the string "12" comes
    // back as text and not as an integer. The type switch below depends on this.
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
                // SQLite integers have 64 bits. 2147483648 would not survive the cast to int, so
                // the key is skipped; its row stays in the file.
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
        // A read that broke off halfway must not pass for the full set of preferences.
        out.clear();
        return fail("read");
    }
    return PrefsOutcome::Ok;
}

// keys names what changed, values holds the current state, and a key missing from values is
// deleted. With keys {a, b} and values {a: 1}, a is written and b removed. Either all of it is
// committed or none.
PrefsOutcome PrefsFile::write(const PrefsMap& values, const PrefsKeySet& keys, std::string& reason) {
    if (!db_) {
        reason = "the file is not open";
        return PrefsOutcome::Failed;
    }
    std::string_view step = "begin";
    std::string_view atKey;
    // IMMEDIATE takes the write lock at once, so another writer shows up here as busy, before any
    // row is touched.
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
            // SQLITE_STATIC makes no copy: the key and value bytes must stay put until the step is
            // done. They live in the caller's containers, which this function does not change.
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
    // Autocommit is off only while a transaction is open. After a failed BEGIN, or when SQLite has
    // already rolled back, there is nothing to undo. The reason is built first because ROLLBACK
    // would replace the connection's message.
    if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
    return classify(rc);
}

bool fileExists(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a dangling symlink counts as taken.
    return ::lstat(path.c_str(), &st) == 0;
}

bool ensurePrivateDir(const std::string& dir, std::string& reason) {
    if (dir.empty()) {
        reason = "no folder given";
        return false;
    }
    // Walk from the root so every folder we have to create gets 0700, not the umask's mode.
    for (std::size_t end = dir.find('/', 1);; end = dir.find('/', end + 1)) {
        // For "/a/b" the parts are "/a" and then "/a/b"; at npos substr returns the whole path and
        // the loop ends.
        const std::string part = dir.substr(0, end);
        struct stat st {};
        if (::stat(part.c_str(), &st) != 0) {
            // EEXIST is accepted because someone else may create the folder between the stat and
            // this call.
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

// Returns the new path, or an empty string on failure. Call it with the file closed, since an open
// connection would go on writing to the renamed file.
std::string setAside(const std::string& path, std::string& reason) {
    std::string target;
    for (int n = 1;; ++n) {
        // The number must be free for both the file and its journal, so that an earlier pair is
        // not overwritten.
        target = fmt::format("{}.damaged-{}", path, n);
        if (!fileExists(target) && !fileExists(target + "-wal")) break;
    }
    // The main file goes first: if this fails, the journal is still beside the file it belongs to.
    if (std::rename(path.c_str(), target.c_str()) != 0) {
        reason = fmt::format("cannot rename '{}' to '{}': {}", path, target, std::strerror(errno));
        return {};
    }
    // A journal left beside a fresh file would be replayed into it; it belongs to the old one.
    const std::string wal = path + "-wal";
    if (fileExists(wal)) std::rename(wal.c_str(), (target + "-wal").c_str());
    // The shared-memory file is only an index into the journal, and SQLite rebuilds it.
    std::remove((path + "-shm").c_str());
    return target;
}

// Order matters, so equal maps give equal digests only if they iterate alike. Lengths and ints are
// mixed as native bytes, which ties the result to the machine's byte order.
std::uint64_t digestOf(const PrefsMap& values) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    for (const auto& [key, value] : values) {
        const std::uint64_t keyLen = key.size();
        // The length goes in before the bytes to mark where the key ends; otherwise key "ab" and
        // key "a" with more data behind it could feed the same bytes. The "i" and "s" tags
        // likewise keep int and string values apart.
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

namespace {

std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The journal's running checksum over 8-byte steps; `bigEndian` follows the header's magic.
void walChecksum(const unsigned char* p, std::size_t n, bool bigEndian, std::uint32_t& s1, std::uint32_t& s2) {
    // s1 and s2 carry over between calls, which lets header and frames form one chain. From 0, 0
    // the words 1, 2 give s1 = 1, s2 = 3; the same words again give 5 and 10. Sums wrap at 32
    // bits, and a tail under 8 bytes is ignored.
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
        std::uint32_t a, b;
        if (bigEndian) {
            a = be32(p + i);
            b = be32(p + i + 4);
        } else {
            std::memcpy(&a, p + i, 4);
            std::memcpy(&b, p + i + 4, 4);
        }
        s1 += a + s2;
        s2 += b + s1;
    }
}

}  // namespace

// Tells an interrupted last write, which is normal and returns false, from a break that has later
// commits behind it. A journal that is absent or cannot be opened also returns false.
bool walLooksDamaged(const std::string& walPath, std::string& reason) {
    std::FILE* f = std::fopen(walPath.c_str(), "rb");
    if (!f) return false;
    std::string bytes;
    char buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
    std::fclose(f);
    constexpr std::size_t kHeader = 32, kFrameHeader = 24;
    if (bytes.size() < kHeader) return false;  // never got a whole header: nothing was committed
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::uint32_t magic = be32(p);
    const std::uint32_t pageSize = be32(p + 8);
    const bool bigEndian = magic == 0x377f0683u;
    // The frame walk steps by this size, so it must be checked first. A power of two from 512 up
    // is also a multiple of 8, so the checksum covers the whole page.
    const bool sizeOk = pageSize >= 512 && pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0;
    std::uint32_t s1 = 0, s2 = 0;
    walChecksum(p, 24, bigEndian, s1, s2);
    const bool headerOk = (magic == 0x377f0682u || bigEndian) && be32(p + 4) == 3007000u && sizeOk &&
                          s1 == be32(p + 24) && s2 == be32(p + 28);
    if (!headerOk) {
        // SQLite syncs a fresh header before writing any frame behind it.
        const std::size_t frame = kFrameHeader + (sizeOk ? pageSize : 512);
        // With an unusable page size the smallest one is assumed, so the threshold is 32 + 24 +
        // 512 = 568 bytes.
        if (bytes.size() < kHeader + frame) return false;
        reason = "the header is broken but frames follow it";
        return true;
    }
    const std::size_t frameSize = kFrameHeader + pageSize;
    const std::uint32_t salt1 = be32(p + 16), salt2 = be32(p + 20);
    long broken = -1;       // first frame that does not check out
    bool commitAfter = false;  // a commit frame of this journal after the break
    // The first frame's checksum continues from the header's.
    std::uint32_t c1 = s1, c2 = s2;
    long index = 0;
    // With 4096-byte pages, frames start at 32, 4152, 8272 and so on. An incomplete frame at the
    // end is not examined.
    for (std::size_t at = kHeader; at + frameSize <= bytes.size(); at += frameSize, ++index) {
        const unsigned char* fr = p + at;
        // SQLite changes the salts when it starts the journal over, so frames left from an earlier
        // round do not match and are not taken for damage.
        const bool ours = be32(fr + 8) == salt1 && be32(fr + 12) == salt2;
        std::uint32_t t1 = c1, t2 = c2;
        // The sum covers the first 8 bytes of the frame header and the page, but not the salts or
        // the stored sums.
        walChecksum(fr, 8, bigEndian, t1, t2);
        walChecksum(fr + kFrameHeader, pageSize, bigEndian, t1, t2);
        const bool ok = ours && t1 == be32(fr + 16) && t2 == be32(fr + 20);
        // Each frame stores the running sum, so frames after a break can be checked from their predecessor.
        c1 = be32(fr + 16);
        c2 = be32(fr + 20);
        if (broken < 0) {
            if (!ok) broken = index;
            continue;
        }
        if (!ours) continue;
        // A commit frame behind the break may still belong to the interrupted last transaction, so
        // it takes another frame of this journal after that commit. If index 1 is broken and 2 is
        // a commit, index 3 triggers the report, which counts from one and names frame 2.
        if (commitAfter) {
            reason = fmt::format("frame {} is broken but later transactions were written whole", broken + 1);
            return true;
        }
        if (be32(fr + 4) != 0) commitAfter = true;
    }
    return false;
}

// Takes effect at the next open(); a connection that is already open keeps its VFS.
void setVfsForTests(std::string name) { gVfs = std::move(name); }

void failNextOpensForTests(int n) { gFailOpens = n; }
// Shares the counter with failNextOpensForTests, so the later call wins and false also cancels a
// count still running.
void setOpenFailureForTests(bool on) { gFailOpens = on ? -1 : 0; }

}  // namespace lr::detail
