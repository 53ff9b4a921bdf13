/*
 * Wraps SQLite's default file layer in a copy registered as the new default, so every file a
 * connection then opens goes through methods that forward each call to the real file. Writes and
 * syncs are counted down from the number given to dieAtWriteOrSync. The one that brings the count
 * to zero kills the process before the real write or sync runs, leaving the file as a crash would.
 * install does its work only once; later calls just reset the count.
 */
#include "KillAtWrite.h"

#include <csignal>
#include <sqlite3.h>
#include <unistd.h>

namespace lv::test {

namespace {

sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_io;
long g_left = 0;   // writes and syncs until the kill; 0: none coming

// Our file, the engine's own file right behind it.
struct File {
    sqlite3_file base;
};
// The engine's file lives in the bytes right after our header, which is why the pointer steps by
// one File; the size set in install leaves room for both.
sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<sqlite3_file*>(reinterpret_cast<File*>(f) + 1); }

void countOne()
{
    // With n = 3 the third write or sync kills; a count already at 0 stays there, so nothing is
    // killed.
    if (g_left > 0 && --g_left == 0) ::kill(::getpid(), SIGKILL);
}

int xClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
int xRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), b, n, o); }
int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
{
    countOne();
    return real(f)->pMethods->xWrite(real(f), b, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 s) { return real(f)->pMethods->xTruncate(real(f), s); }
int xSync(sqlite3_file* f, int flags)
{
    countOne();
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* s) { return real(f)->pMethods->xFileSize(real(f), s); }
int xLock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
int xUnlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
int xCheckReservedLock(sqlite3_file* f, int* r) { return real(f)->pMethods->xCheckReservedLock(real(f), r); }
int xFileControl(sqlite3_file* f, int op, void* a) { return real(f)->pMethods->xFileControl(real(f), op, a); }
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file* f, int i, int s, int e, void volatile** p) { return real(f)->pMethods->xShmMap(real(f), i, s, e, p); }
int xShmLock(sqlite3_file* f, int o, int n, int fl) { return real(f)->pMethods->xShmLock(real(f), o, n, fl); }
void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int d) { return real(f)->pMethods->xShmUnmap(real(f), d); }
int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return real(f)->pMethods->xFetch(real(f), o, n, p); }
int xUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return real(f)->pMethods->xUnfetch(real(f), o, p); }

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    // Stays null unless the real open set its own methods, so SQLite calls no close of ours on a
    // file that was never opened.
    f->pMethods = nullptr;
    const int rc = g_real->xOpen(g_real, name, real(f), flags, outFlags);
    if (real(f)->pMethods) f->pMethods = &g_io;
    return rc;
}

void install()
{
    if (g_real) return;
    g_real = sqlite3_vfs_find(nullptr);
    // Copied whole, so every other file-layer call still goes straight to the real one.
    g_vfs = *g_real;
    g_vfs.zName = "die-at-write";
    g_vfs.szOsFile = int(sizeof(File)) + g_real->szOsFile;
    g_vfs.xOpen = xOpen;
    g_vfs.pNext = nullptr;
    g_io = sqlite3_io_methods{3,         xClose,      xRead,    xWrite,     xTruncate, xSync,   xFileSize,
                              xLock,     xUnlock,     xCheckReservedLock,   xFileControl,      xSectorSize,
                              xDeviceCharacteristics, xShmMap,  xShmLock,   xShmBarrier,       xShmUnmap,
                              xFetch,    xUnfetch};
    // Made the default, so connections that name no file layer use it.
    sqlite3_vfs_register(&g_vfs, 1);
}

} // namespace

void dieAtWriteOrSync(long n)
{
    install();
    g_left = n;
}

} // namespace lv::test
