#pragma once
// The disk side of the saved progress store: one SQLite file in WAL mode with
// synchronous=FULL, so a committed transaction survives the process being killed.
// Only platform/backends/sqlite/prefs_file.cpp sees SQLite; this header names the
// connection opaquely. The browser build links web/src/web_prefs_file.cpp in its place.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace lr::detail {

using PrefsValue = std::variant<int, std::string>;
using PrefsMap = std::map<std::string, PrefsValue, std::less<>>;
using PrefsKeySet = std::set<std::string, std::less<>>;

/// What went wrong, which decides what the store does next.
enum class PrefsOutcome {
    Ok,
    Damaged,      // the file is not a sound database: set it aside
    Failed,       // it could not be opened or written for another reason
    Busy,         // another connection holds the lock: leave the file alone
};

class PrefsFile {
public:
    PrefsFile() = default;
    PrefsFile(const PrefsFile&) = delete;
    PrefsFile& operator=(const PrefsFile&) = delete;
    ~PrefsFile();

    /// Opens (creating, 0600), checks the whole file and reads every entry into `out`.
    /// On anything but Ok the file is closed again and `reason` says why. A journal found
    /// damaged is first copied aside and cut back to its last whole flush before the
    /// damage; the open then answers Ok with `reason` saying what was dropped.
    PrefsOutcome open(const std::string& path, PrefsMap& out, std::string& reason);
    /// In one transaction: every key of `keys` present in `values` is written, every
    /// absent one deleted. On failure nothing is committed and `reason` names the step and key.
    PrefsOutcome write(const PrefsMap& values, const PrefsKeySet& keys, std::string& reason);
    /// Closes without writing anything further.
    void close();
    bool isOpen() const { return db_ != nullptr; }

private:
    sqlite3* db_ = nullptr;
};

/// Creates dir and any missing parent, each 0700. False (with reason) if it is not a
/// usable folder.
bool ensurePrivateDir(const std::string& dir, std::string& reason);
bool fileExists(const std::string& path);
/// Renames path and its -wal (those that exist) to "<path>.damaged-<n>" with the first
/// free n, drops its -shm. Returns the new name, or "" with reason.
std::string setAside(const std::string& path, std::string& reason);

/// A 64-bit FNV-1a digest of every entry (key, type, value) in key order: two stores
/// hold the same entries exactly when their digests agree (to the odds of a collision).
std::uint64_t digestOf(const PrefsMap& values);

/// What a look through a write-ahead journal found. Damage is what SQLite would silently
/// skip: a broken header in front of whole frames, or a broken frame with later frames
/// written behind it that show its flush had been made durable (with synchronous=FULL a
/// flush is synced before the next one is written, so such a break is not a torn tail).
/// A missing file is fine.
struct WalCheck {
    bool damaged = false;
    std::string why;
    /// Length of the journal up to the end of the last whole flush before the break: what
    /// SQLite's own recovery would replay.
    std::uintmax_t keepBytes = 0;
    int keptFlushes = 0;     // whole flushes before the break (all of them when undamaged)
    int droppedFlushes = 0;  // flushes at or after the break; -1: every one, uncounted
};
WalCheck checkWal(const std::string& walPath);

/// Reads every entry of the file without writing anything (no journal replay is written,
/// no file created), for a store whose file cannot be opened for writing. False with
/// reason when it cannot be read either; a missing file reads as empty.
bool readWithoutWriting(const std::string& path, PrefsMap& out, std::string& reason);

/// Copies path and its -wal (those that exist) to the first free "<path>.damaged-<n>",
/// leaving the originals in place. Returns the copy's name, or "" with reason.
std::string copyAside(const std::string& path, std::string& reason);

/// An advisory lock on the data folder, held while the store is open, so a second copy
/// of the game on the same folder cannot overwrite the first one's saves.
enum class DirLock { Taken, HeldElsewhere, Unsupported };
/// On Taken, fd is the descriptor to pass to unlockDataDir.
DirLock lockDataDir(const std::string& dir, int& fd, std::string& reason);
void unlockDataDir(int fd);

/// True when the folder can be read by its group or by everyone (mode gets its bits).
bool dataDirIsShared(const std::string& dir, unsigned& mode);

/// Test seam: the SQLite VFS (by registered name) the store file is opened through;
/// empty for the default one.
void setVfsForTests(std::string name);

/// Test seam: the next n opens of a store file fail as if SQLite could not open it
/// (n < 0: every open). Tests run as root, so file modes cannot make an open fail.
void failNextOpensForTests(int n);
/// Every open fails while on.
void setOpenFailureForTests(bool on);

}  // namespace lr::detail
