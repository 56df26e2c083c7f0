#pragma once
// The saved progress store: a key-value store of 32-bit integers and strings that
// outlives the process. Reads come from memory; writes are visible to every later read
// at once and reach the disk at the next flush, which commits them all in one durable
// transaction. Pause and quit flush (registered with Application at the first open).
//
// Until open() is called the store lives purely in memory, so tests of other modules
// need no file. Main thread only, like the rest of the game.
//
// Two knobs from the environment, read at each open(), serve the crash soak and tools:
//   LR_PREFS_FLUSH_MS=N  pending writes are also flushed at the end of any frame at least
//                        N ms after the last commit (frame ends keep one frame's changes whole);
//   LR_PREFS_ACK_FD=N    each flush writes "begin <seq> <digest>" to file descriptor N before
//                        committing and "done <seq> <digest>" once the commit is durable
//                        (seq counts commits from 1 per process, digest is digest() in hex);
//   LR_PREFS_SOAK_KEYS=1 with a flush interval, every frame also bumps "SoakSeq" and sets
//                        "SoakPair" to its negative (as text): a two-key change the soak checks.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lr {

enum class PrefType { None, Int, String };

class Prefs {
public:
    /// Opens (creating) "<dataDir>/prefs.sqlite"; missing folders are created 0700, the file
    /// is 0600, a folder found already there keeps its mode. Any open store is closed
    /// (flushed) first. The file's entries replace memory; writes made since the last flush
    /// are kept on top. A damaged file is logged and set aside as "prefs.sqlite.damaged-<n>"
    /// (a damaged journal is copied there and the flushes before the damage are kept).
    /// Any other failure (no space, read-only, locked...) touches no file: what can be read
    /// is loaded, the store goes on in memory, and every flush tries to open it again.
    /// While the store is open it holds a lock on the folder; when another copy of the game
    /// holds it, this one never saves (otherCopyHoldsDataDir()). True when backed by disk.
    static bool open(const std::string& dataDir);
    /// Flushes, then closes the file. Values stay readable in memory afterwards.
    static void close();
    /// True between open() and close(), also when open() fell back to memory only.
    static bool isOpen();
    /// True while a file backs the store.
    static bool isBackedByDisk();
    /// True when open() found the data folder held by another copy of the game.
    static bool otherCopyHoldsDataDir();
    /// $XDG_DATA_HOME/lanerush, else $HOME/.local/share/lanerush.
    static std::string defaultDataDir();
    /// Where the store file lives (empty while in memory only).
    static std::string filePath();

    /// Absent, or holding a string: defaultValue.
    static int getInt(std::string_view key, int defaultValue);
    /// Plain read: absent (or holding a string) gives 0.
    static int getInt(std::string_view key);
    static void setInt(std::string_view key, int value);
    /// Absent, or holding an int: defaultValue.
    static std::string getString(std::string_view key, std::string_view defaultValue);
    /// Plain read: absent (or holding an int) gives "".
    static std::string getString(std::string_view key);
    static void setString(std::string_view key, std::string_view value);
    static bool hasKey(std::string_view key);
    static void deleteKey(std::string_view key);

    /// Commits every pending write and deletion in one durable transaction before
    /// returning. On failure logs why and keeps everything in memory; the next flush retries
    /// (reopening the file first when none backs the store). False when something is not
    /// saved; a store never opened has nothing to save and answers true.
    static bool flush();
    /// Number of writes and deletions not yet committed to disk.
    static int pendingChanges();
    /// A digest of every entry in memory; equal digests mean equal contents.
    static std::uint64_t digest();

    /// For the automation driver.
    static PrefType typeOf(std::string_view key);
    /// Every key, sorted; for tools and the developer panel.
    static std::vector<std::string> keys();

    /// Closes without flushing and empties memory (and clears the test seams).
    static void resetForTests();
};

}  // namespace lr
