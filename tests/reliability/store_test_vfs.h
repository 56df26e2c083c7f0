#pragma once
// An SQLite VFS in front of the default one that plays a disk's part in a power loss and
// in a full disk. Every file it opens keeps a copy of its bytes as of the last sync; a
// power loss puts each file back to that copy, so every write since its last sync is
// gone. Register it once, then open the store through it with
// detail::setVfsForTests(StoreTestVfs::kName).
#include <cstdint>
#include <map>
#include <string>

namespace lr::test {

class StoreTestVfs {
public:
    static constexpr const char* kName = "lr-store-test";

    /// The one instance, registered with SQLite at first use (not as the default VFS).
    static StoreTestVfs& get();

    /// Forgets every file and every fault (call before each test).
    void reset();

    /// From the n-th write on (1 = the next one) the power is gone: writes, syncs,
    /// truncations and deletions are silently dropped. n <= 0 cuts it at once.
    void cutPowerAtWrite(int n);
    bool powerIsOut() const { return out_; }
    /// Puts every file back as it was at its last sync and drops the shared-memory
    /// index, as a reboot would. Call once the connection is gone; the power is back after.
    void restoreAfterPowerLoss();

    /// While non-zero every write (or every sync) fails with this SQLite code.
    int failWrites = 0;
    int failSyncs = 0;

    /// Writes seen since reset() (the dropped ones too).
    int writes = 0;

    // For the file methods only.
    void noteOpened(const std::string& path);
    void noteSynced(const std::string& path);
    void noteDeleted(const std::string& path);
    /// Counts the write; true when it must be dropped.
    bool dropWrite();

private:
    std::map<std::string, std::string> durable_;  // path -> bytes at its last sync
    int cutAt_ = 0;                                // write number that cuts the power; 0: never
    bool out_ = false;
};

}  // namespace lr::test
