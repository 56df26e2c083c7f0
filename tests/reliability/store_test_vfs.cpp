/*
 * Forwards SQLite's file calls to the default VFS and interferes only where a fault is simulated.
 * Each open file is a shim with the real file placed right behind it in the same memory block, so
 * a call arrives at the shim and moves on to the real methods. Writes, truncations, syncs and
 * deletions first consult the shared StoreTestVfs, which holds the fault settings and a snapshot
 * of bytes per path. Snapshots are taken at open and after a successful sync, and written back by
 * restoreAfterPowerLoss.
 */
#include "store_test_vfs.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace lr::test {
namespace {

// Reads through a separate stream, not through SQLite. A file that is missing or empty gives an
// empty string.
std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

sqlite3_vfs* gReal = nullptr;

// base must stay the first member: SQLite hands over a sqlite3_file pointer and the methods cast
// it straight to this type.
struct ShimFile {
    sqlite3_file base;
    std::string* path;  // null for files without a name (temporary ones)
    sqlite3_file* real;
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }
const std::string* pathOf(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->path; }

int xClose(sqlite3_file* f) {
    auto* s = reinterpret_cast<ShimFile*>(f);
    const int rc = s->real->pMethods ? s->real->pMethods->xClose(s->real) : SQLITE_OK;
    // SQLite owns the raw memory of the shim and runs no destructor, so the string has to be freed
    // here.
    delete s->path;
    s->path = nullptr;
    return rc;
}
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 at) { return real(f)->pMethods->xRead(real(f), p, n, at); }
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
    auto& vfs = StoreTestVfs::get();
    // Asked before failWrites, so a write that is made to fail still counts, and a power cut wins
    // over an error code. SQLite sees success for the dropped write, while a later read returns
    // the old bytes.
    if (vfs.dropWrite()) return SQLITE_OK;
    if (vfs.failWrites) return vfs.failWrites;
    return real(f)->pMethods->xWrite(real(f), p, n, at);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (StoreTestVfs::get().powerIsOut()) return SQLITE_OK;
    return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    auto& vfs = StoreTestVfs::get();
    if (vfs.powerIsOut()) return SQLITE_OK;
    if (vfs.failSyncs) return vfs.failSyncs;
    const int rc = real(f)->pMethods->xSync(real(f), flags);
    // The snapshot follows the real sync, so a failed sync leaves the previous one as the state to
    // restore.
    if (rc == SQLITE_OK && pathOf(f)) vfs.noteSynced(*pathOf(f));
    return rc;
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int xLock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
int xUnlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) {
    // Claiming no special powers keeps SQLite on its most careful path.
    (void)f;
    return 0;
}
int xShmMap(sqlite3_file* f, int pg, int sz, int extend, void volatile** pp) {
    return real(f)->pMethods->xShmMap(real(f), pg, sz, extend, pp);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int del) { return real(f)->pMethods->xShmUnmap(real(f), del); }
int xFetch(sqlite3_file* f, sqlite3_int64 at, int n, void** pp) {
    *pp = nullptr;  // no memory mapping: every read goes through xRead
    (void)f, (void)at, (void)n;
    return SQLITE_OK;
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
    (void)f, (void)at, (void)p;
    return SQLITE_OK;
}

// The order is fixed by sqlite3_io_methods. Version 3 is what includes xFetch and xUnfetch.
const sqlite3_io_methods kMethods = {
    3,        xClose,     xRead,   xWrite,   xTruncate,   xSync,     xFileSize, xLock,
    xUnlock,  xCheckReservedLock,  xFileControl, xSectorSize, xDeviceCharacteristics,
    xShmMap,  xShmLock,   xShmBarrier, xShmUnmap, xFetch, xUnfetch,
};

int vOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* s = reinterpret_cast<ShimFile*>(f);
    // SQLite calls xClose after a failed open only if pMethods is set, so it stays null until the
    // real open has succeeded.
    s->base.pMethods = nullptr;
    s->path = nullptr;
    s->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(ShimFile));
    const int rc = gReal->xOpen(gReal, name, s->real, flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    if (name) {
        s->path = new std::string(name);
        StoreTestVfs::get().noteOpened(*s->path);
    }
    s->base.pMethods = &kMethods;
    return SQLITE_OK;
}
int vDelete(sqlite3_vfs*, const char* name, int syncDir) {
    auto& vfs = StoreTestVfs::get();
    // The snapshot stays too, so a file "deleted" during the outage survives the restore.
    if (vfs.powerIsOut()) return SQLITE_OK;
    const int rc = gReal->xDelete(gReal, name, syncDir);
    if (rc == SQLITE_OK) vfs.noteDeleted(name);
    return rc;
}
int vAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return gReal->xAccess(gReal, name, flags, out); }
int vFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return gReal->xFullPathname(gReal, name, n, out);
}
void* vDlOpen(sqlite3_vfs*, const char* name) { return gReal->xDlOpen(gReal, name); }
void vDlError(sqlite3_vfs*, int n, char* msg) { gReal->xDlError(gReal, n, msg); }
void (*vDlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return gReal->xDlSym(gReal, h, sym); }
void vDlClose(sqlite3_vfs*, void* h) { gReal->xDlClose(gReal, h); }
int vRandomness(sqlite3_vfs*, int n, char* out) { return gReal->xRandomness(gReal, n, out); }
int vSleep(sqlite3_vfs*, int us) { return gReal->xSleep(gReal, us); }
int vCurrentTime(sqlite3_vfs*, double* t) { return gReal->xCurrentTime(gReal, t); }
int vGetLastError(sqlite3_vfs*, int n, char* out) { return gReal->xGetLastError(gReal, n, out); }
int vCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) { return gReal->xCurrentTimeInt64(gReal, t); }

}  // namespace

StoreTestVfs& StoreTestVfs::get() {
    static StoreTestVfs* self = [] {
        // Must come first: szOsFile below and every forwarding function depend on gReal.
        gReal = sqlite3_vfs_find(nullptr);
        // Static because SQLite keeps the pointer after registration.
        static sqlite3_vfs vfs{};
        vfs.iVersion = 2;
        // SQLite allocates this many bytes per file, which makes room for the real file that vOpen
        // places after the shim.
        vfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + gReal->szOsFile;
        vfs.mxPathname = gReal->mxPathname;
        vfs.zName = kName;
        vfs.xOpen = vOpen;
        vfs.xDelete = vDelete;
        vfs.xAccess = vAccess;
        vfs.xFullPathname = vFullPathname;
        vfs.xDlOpen = vDlOpen;
        vfs.xDlError = vDlError;
        vfs.xDlSym = vDlSym;
        vfs.xDlClose = vDlClose;
        vfs.xRandomness = vRandomness;
        vfs.xSleep = vSleep;
        vfs.xCurrentTime = vCurrentTime;
        vfs.xGetLastError = vGetLastError;
        vfs.xCurrentTimeInt64 = vCurrentTimeInt64;
        sqlite3_vfs_register(&vfs, 0);
        return new StoreTestVfs;
    }();
    return *self;
}

void StoreTestVfs::reset() {
    durable_.clear();
    cutAt_ = 0;
    out_ = false;
    failWrites = 0;
    failSyncs = 0;
    writes = 0;
}

void StoreTestVfs::cutPowerAtWrite(int n) {
    // The target is an absolute count: with 5 writes seen, n = 3 gives 8, so writes 6 and 7 land
    // and the 8th is the first one lost.
    if (n <= 0) out_ = true;
    else cutAt_ = writes + n;
}

bool StoreTestVfs::dropWrite() {
    ++writes;
    // Zero means no cut is planned; without that test the first write would already cut the power.
    if (cutAt_ != 0 && writes >= cutAt_) out_ = true;
    return out_;
}

void StoreTestVfs::noteOpened(const std::string& path) {
    // What is on disk before the test touches a file counts as having been synced.
    if (!durable_.count(path)) durable_[path] = readWhole(path);
}

void StoreTestVfs::noteSynced(const std::string& path) { durable_[path] = readWhole(path); }

// A deletion counts as durable at once, so a restore does not bring the file back.
void StoreTestVfs::noteDeleted(const std::string& path) { durable_.erase(path); }

void StoreTestVfs::restoreAfterPowerLoss() {
    for (const auto& [path, bytes] : durable_) {
        // Plain streams bypass the VFS, so these writes are neither dropped nor counted.
        std::ofstream outFile(path, std::ios::binary | std::ios::trunc);
        outFile.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Both "a.db" and "a.db-wal" lead to "a.db-shm". Removing a name that does not exist does
        // no harm, as the result is ignored.
        const std::string shm = path.size() > 4 && path.compare(path.size() - 4, 4, "-wal") == 0
                                    ? path.substr(0, path.size() - 4) + "-shm"
                                    : path + "-shm";
        std::remove(shm.c_str());
    }
    // writes and the snapshots carry on, so another cut can follow without a reset.
    cutAt_ = 0;
    out_ = false;
}

}  // namespace lr::test
