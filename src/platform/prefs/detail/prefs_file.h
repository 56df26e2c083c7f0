#pragma once
// The disk side of the saved progress store: one SQLite file in WAL mode with
// synchronous=FULL, so a committed transaction survives the process being killed.
// Only prefs_file.cpp sees SQLite; this header names the connection opaquely.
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
    /// On anything but Ok the file is closed again and `reason` says why.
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
/// Renames path (and its -wal) to "<path>.damaged-<n>" with the first free n, drops its
/// -shm. Returns the new name, or "" with reason.
std::string setAside(const std::string& path, std::string& reason);

/// A 64-bit FNV-1a digest of every entry (key, type, value) in key order: two stores
/// hold the same entries exactly when their digests agree (to the odds of a collision).
std::uint64_t digestOf(const PrefsMap& values);

/// Looks through a write-ahead journal for damage SQLite would silently skip: a broken
/// header in front of whole frames, or a broken frame with a later transaction fully
/// written behind it (with synchronous=FULL that later one is only written once the
/// broken one was on disk, so the break is not a torn tail). A missing file is fine.
bool walLooksDamaged(const std::string& walPath, std::string& reason);

/// Test seam: the SQLite VFS (by registered name) the store file is opened through;
/// empty for the default one.
void setVfsForTests(std::string name);

/// Test seam: the next n opens of a store file fail as if SQLite could not open it
/// (n < 0: every open). Tests run as root, so file modes cannot make an open fail.
void failNextOpensForTests(int n);
/// Every open fails while on.
void setOpenFailureForTests(bool on);

}  // namespace lr::detail
