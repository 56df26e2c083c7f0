#include "platform/prefs/detail/prefs_file.h"

#include "platform/core/log.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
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
    // "disk I/O error" alone does not tell a full disk from a failing one.
    const int sys = db ? sqlite3_system_errno(db) : 0;
    if (sys != 0) return fmt::format("{} (code {}: {})", msg ? msg : "?", rc, std::strerror(sys));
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


std::uintmax_t sizeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? static_cast<std::uintmax_t>(st.st_size) : 0;
}

// Walks the b-trees: overwritten pages inside the file only show up that way.
// SQLITE_OK with an empty verdict when sound; the verdict names the damage otherwise.
int quickCheck(sqlite3* db, std::string& verdict) {
    Statement check(db, "PRAGMA quick_check");
    int rc = check.prepared();
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(check.get())) == SQLITE_ROW) {
        const std::string line = columnText(check.get(), 0);
        if (line != "ok") verdict = line;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

constexpr const char* kTableSql = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

// A "prefs" table laid out by another program (no primary key, a trigger or an index that
// refuses writes) would fail every save for ever. Empty when the file is ours or new.
int foreignLayout(sqlite3* db, std::string& what) {
    Statement st(db, "SELECT type, name, ifnull(sql, '') FROM sqlite_schema WHERE tbl_name = 'prefs' OR name = 'prefs'");
    int rc = st.prepared();
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        const std::string type = columnText(st.get(), 0), name = columnText(st.get(), 1), sql = columnText(st.get(), 2);
        if (type == "table" && name == "prefs" && sql == kTableSql) continue;
        if (what.empty()) what = fmt::format("its {} '{}' is not the store's own ({})", type, name, oneLine(sql));
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int readEntries(sqlite3* db, PrefsMap& out) {
    Statement select(db, "SELECT key, value FROM prefs");
    int rc = select.prepared();
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* st = select.get();
        std::string key = columnText(st, 0);
        switch (sqlite3_column_type(st, 1)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 v = sqlite3_column_int64(st, 1);
                if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                    Log::warning("Prefs: saved key '{}' holds {}, outside the int range; ignored", key, v);
                    continue;
                }
                out.insert_or_assign(std::move(key), PrefsValue(static_cast<int>(v)));
                break;
            }
            case SQLITE_TEXT: out.insert_or_assign(std::move(key), PrefsValue(columnText(st, 1))); break;
            default:
                Log::warning("Prefs: saved key '{}' holds neither an int nor a string (type {}); ignored", key,
                             sqlite3_column_type(st, 1));
                break;
        }
    }
    if (rc != SQLITE_DONE) {
        out.clear();
        return rc;
    }
    return SQLITE_OK;
}

bool copyFile(const std::string& from, const std::string& to, std::string& reason) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) {
        reason = fmt::format("cannot read '{}': {}", from, std::strerror(errno));
        return false;
    }
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        reason = fmt::format("cannot create '{}': {}", to, std::strerror(errno));
        std::fclose(in);
        return false;
    }
    bool ok = true;
    char buf[65536];
    for (std::size_t n; ok && (n = std::fread(buf, 1, sizeof buf, in)) > 0;) {
        for (std::size_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(fd, buf + done, n - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) ok = false;
            else done += static_cast<std::size_t>(w);
        }
    }
    if (!ok || std::ferror(in)) reason = fmt::format("cannot write '{}': {}", to, std::strerror(errno));
    ok = ok && !std::ferror(in) && ::fsync(fd) == 0;
    std::fclose(in);
    ::close(fd);
    if (!ok) {
        if (reason.empty()) reason = fmt::format("cannot write '{}': {}", to, std::strerror(errno));
        std::remove(to.c_str());
    }
    return ok;
}

std::string nextAsideName(const std::string& path) {
    for (int n = 1;; ++n) {
        std::string target = fmt::format("{}.damaged-{}", path, n);
        if (!fileExists(target) && !fileExists(target + "-wal")) return target;
    }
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
        reason = fmt::format("open: {} (code {}, simulated)", sqlite3_errstr(SQLITE_CANTOPEN), SQLITE_CANTOPEN);
        return PrefsOutcome::Failed;
    }
    const std::string walPath = path + "-wal";
    const WalCheck wal = checkWal(walPath);
    // SQLite deletes the journal of an empty file unread: flushes it holds would be gone.
    if (sizeOf(path) == 0 && (wal.damaged || wal.keptFlushes > 0)) {
        reason = fmt::format("the file is empty but its journal holds {} flushes", wal.keptFlushes + wal.droppedFlushes);
        return PrefsOutcome::Damaged;
    }
    std::string notice;
    if (wal.damaged) {
        // SQLite replays whatever prefix of the journal checks out and drops the rest
        // without a word. Keep that prefix, as it would, but keep the damaged journal too
        // and say what is lost.
        std::string why;
        const std::string copy = copyAside(path, why);
        if (copy.empty()) {
            reason = fmt::format("journal '{}' is damaged ({}) and cannot be copied aside: {}", walPath, wal.why, why);
            return PrefsOutcome::Failed;
        }
        if (::truncate(walPath.c_str(), static_cast<off_t>(wal.keepBytes)) != 0) {
            reason = fmt::format("journal '{}' is damaged ({}) and cannot be cut back: {}", walPath, wal.why,
                                 std::strerror(errno));
            return PrefsOutcome::Failed;
        }
        std::remove((path + "-shm").c_str());
        notice = fmt::format("journal '{}' is damaged ({}); kept the store file and the {} flushes before the damage, "
                             "dropped {} from it on; the damaged files are kept as '{}'",
                             walPath, wal.why, wal.keptFlushes,
                             wal.droppedFlushes < 0 ? std::string("every flush in it")
                                                    : fmt::format("{} flushes", wal.droppedFlushes),
                             copy);
    }
    if (!createPrivateFile(path, reason)) return PrefsOutcome::Failed;

    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             gVfs.empty() ? nullptr : gVfs.c_str());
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
    std::string verdict;
    if ((rc = quickCheck(db_, verdict)) != SQLITE_OK) return fail("check");
    if (!verdict.empty()) {
        reason = fmt::format("integrity check: {}", oneLine(verdict));
        close();
        return PrefsOutcome::Damaged;
    }
    if (sqlite3_db_readonly(db_, "main") == 1) {
        // A header claiming a format no SQLite writes is damage; a file or mount that is
        // read-only is the player's to mend, and the file stays as it is.
        unsigned char header[20] = {};
        if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
            if (std::fread(header, 1, sizeof header, f) != sizeof header) header[18] = header[19] = 0;
            std::fclose(f);
        }
        close();
        if (header[18] > 2 || header[19] > 2) {
            reason = fmt::format("its header names file format {}/{}, which no SQLite writes", header[18], header[19]);
            return PrefsOutcome::Damaged;
        }
        reason = "it opens read-only (the file or its folder cannot be written)";
        return PrefsOutcome::Failed;
    }
    std::string foreign;
    if ((rc = foreignLayout(db_, foreign)) != SQLITE_OK) return fail("read layout");
    if (!foreign.empty()) {
        reason = fmt::format("another program's layout: {}", foreign);
        close();
        return PrefsOutcome::Damaged;
    }
    rc = exec(db_, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID");
    if (rc != SQLITE_OK) return fail("create table");
    if ((rc = readEntries(db_, out)) != SQLITE_OK) return fail("read");
    reason = notice;
    return PrefsOutcome::Ok;
}

bool readWithoutWriting(const std::string& path, PrefsMap& out, std::string& reason) {
    out.clear();
    if (!fileExists(path)) return true;
    // With no journal to replay the file alone is the store: read it as it lies, taking
    // no lock and creating nothing. Else SQLite must read the journal too.
    const bool fileAlone = sizeOf(path + "-wal") == 0;
    std::string name = path;
    if (fileAlone) {
        name = "file:";
        for (const char c : path) {
            if (c == '%' || c == '?' || c == '#') name += fmt::format("%{:02X}", static_cast<unsigned char>(c));
            else name += c;
        }
        name += "?immutable=1";
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | (fileAlone ? SQLITE_OPEN_URI : 0),
                             gVfs.empty() ? nullptr : gVfs.c_str());
    std::string verdict;
    if (rc == SQLITE_OK) rc = quickCheck(db, verdict);
    if (rc == SQLITE_OK && verdict.empty()) rc = readEntries(db, out);
    if (rc != SQLITE_OK || !verdict.empty()) {
        reason = verdict.empty() ? describe(db, rc) : fmt::format("integrity check: {}", oneLine(verdict));
        out.clear();
    }
    sqlite3_close_v2(db);
    return rc == SQLITE_OK && verdict.empty();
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
    const std::string target = nextAsideName(path);
    const std::string wal = path + "-wal";
    if (fileExists(path) && std::rename(path.c_str(), target.c_str()) != 0) {
        reason = fmt::format("cannot rename '{}' to '{}': {}", path, target, std::strerror(errno));
        return {};
    }
    // A journal left beside a fresh file would be replayed into it; it belongs to the old one.
    if (fileExists(wal)) std::rename(wal.c_str(), (target + "-wal").c_str());
    std::remove((path + "-shm").c_str());
    return target;
}

std::string copyAside(const std::string& path, std::string& reason) {
    const std::string target = nextAsideName(path);
    for (const char* suffix : {"", "-wal"}) {
        const std::string from = path + suffix;
        if (fileExists(from) && !copyFile(from, target + suffix, reason)) {
            std::remove(target.c_str());
            return {};
        }
    }
    return target;
}

DirLock lockDataDir(const std::string& dir, int& fd, std::string& reason) {
    fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        reason = fmt::format("cannot open the folder: {}", std::strerror(errno));
        return DirLock::Unsupported;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return DirLock::Taken;
    const int err = errno;
    ::close(fd);
    fd = -1;
    reason = std::strerror(err);
    return err == EWOULDBLOCK ? DirLock::HeldElsewhere : DirLock::Unsupported;
}

void unlockDataDir(int fd) {
    if (fd >= 0) ::close(fd);  // closing drops the lock
}

bool dataDirIsShared(const std::string& dir, unsigned& mode) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) return false;
    mode = static_cast<unsigned>(st.st_mode & 07777);
    return (st.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

namespace {

std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The journal's running checksum over 8-byte steps; `bigEndian` follows the header's magic.
void walChecksum(const unsigned char* p, std::size_t n, bool bigEndian, std::uint32_t& s1, std::uint32_t& s2) {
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

WalCheck checkWal(const std::string& walPath) {
    WalCheck out;
    std::FILE* f = std::fopen(walPath.c_str(), "rb");
    if (!f) return out;
    std::string bytes;
    char buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
    std::fclose(f);
    constexpr std::size_t kHeader = 32, kFrameHeader = 24;
    if (bytes.size() < kHeader) return out;  // never got a whole header: nothing was committed
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::uint32_t magic = be32(p);
    const std::uint32_t pageSize = be32(p + 8);
    const bool bigEndian = magic == 0x377f0683u;
    const bool sizeOk = pageSize >= 512 && pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0;
    std::uint32_t s1 = 0, s2 = 0;
    walChecksum(p, 24, bigEndian, s1, s2);
    const bool headerOk = (magic == 0x377f0682u || bigEndian) && be32(p + 4) == 3007000u && sizeOk &&
                          s1 == be32(p + 24) && s2 == be32(p + 28);
    if (!headerOk) {
        // SQLite syncs a fresh header before writing any frame behind it.
        const std::size_t frame = kFrameHeader + (sizeOk ? pageSize : 512);
        if (bytes.size() < kHeader + frame) return out;
        out.damaged = true;
        out.why = "the header is broken but frames follow it";
        out.droppedFlushes = -1;  // every one in it, however many: the header frames them
        if (sizeOk)
            for (std::size_t at = kHeader; at + frame <= bytes.size(); at += frame)
                out.droppedFlushes += be32(p + at + 4) != 0 ? 1 : 0;
        if (out.droppedFlushes >= 0) ++out.droppedFlushes;
        return out;
    }
    const std::size_t frameSize = kFrameHeader + pageSize;
    const std::uint32_t salt1 = be32(p + 16), salt2 = be32(p + 20);
    long broken = -1;             // first frame that does not check out
    bool brokenClosedFlush = false;  // its header says it ended a flush
    bool brokenNotOurs = false;      // its salt is not this journal's
    bool brokenMarked = false;       // its end-of-flush mark is set, whoever wrote it
    bool commitAfter = false;        // a whole commit frame of this journal after the break
    std::uint32_t c1 = s1, c2 = s2;
    long index = 0;
    for (std::size_t at = kHeader; at + frameSize <= bytes.size(); at += frameSize, ++index) {
        const unsigned char* fr = p + at;
        const bool ours = be32(fr + 8) == salt1 && be32(fr + 12) == salt2;
        const bool closesFlush = be32(fr + 4) != 0;
        std::uint32_t t1 = c1, t2 = c2;
        walChecksum(fr, 8, bigEndian, t1, t2);
        walChecksum(fr + kFrameHeader, pageSize, bigEndian, t1, t2);
        const bool ok = ours && t1 == be32(fr + 16) && t2 == be32(fr + 20);
        // Each frame stores the running sum, so frames after a break can be checked from their predecessor.
        c1 = be32(fr + 16);
        c2 = be32(fr + 20);
        if (broken < 0) {
            if (!ok) {
                broken = index;
                brokenClosedFlush = ours && closesFlush;
                brokenNotOurs = !ours;
                brokenMarked = closesFlush;
                if (brokenClosedFlush) ++out.droppedFlushes;
            } else if (closesFlush) {
                ++out.keptFlushes;
                out.keepBytes = at + frameSize;
            }
            continue;
        }
        if (ours && closesFlush) ++out.droppedFlushes;  // lost with the break, if it is damage
        if (out.damaged) continue;
        if (brokenClosedFlush && ours) {
            // Any frame of this journal behind a broken one that ended a flush: SQLite writes
            // a flush's frames only once the flush before it is durable, so that one had been
            // made whole. (Its stored sum may be what broke: this frame need not check out.)
            out.why = fmt::format("frame {} ended a flush and is broken, yet later frames were written behind it",
                                  broken + 1);
            out.damaged = true;
        } else if (!ok) {
            continue;
        } else if (brokenNotOurs && index == broken + 1) {
            // The next frame's sum follows on from the broken one's: it was written by this
            // journal, and only damage changes its salt afterwards.
            out.why = fmt::format("frame {} lost this journal's salt, yet the next frame follows on from it", broken + 1);
            out.damaged = true;
            if (brokenMarked) ++out.droppedFlushes;
        } else if (commitAfter) {
            out.why = fmt::format("frame {} is broken but later transactions were written whole", broken + 1);
            out.damaged = true;
        }
        if (ok && closesFlush) commitAfter = true;
    }
    if (!out.damaged) out.droppedFlushes = 0;  // a torn tail was never acknowledged
    return out;
}

void setVfsForTests(std::string name) { gVfs = std::move(name); }

void failNextOpensForTests(int n) { gFailOpens = n; }
void setOpenFailureForTests(bool on) { gFailOpens = on ? -1 : 0; }

}  // namespace lr::detail
