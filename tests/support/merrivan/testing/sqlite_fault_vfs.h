#pragma once
// A fault-injecting seam under SQLite: a VFS that wraps the default one and, once installed as
// the default, hands every write to a file whose path contains a given text to a hook first. The
// hook may let the write go on (SQLITE_OK), fail it as the disk would (SQLITE_FULL), stop the
// process at that very write (raise(SIGKILL)) or hold it there. Tests use it in a forked child for
// kills at a chosen moment, in process for full disks.

#include <sqlite3.h>

#include <cstring>
#include <functional>
#include <string>

namespace merrivan::testing {

class SqliteFaultVfs {
  public:
    // The hook gets the file's path and the write's offset; what it returns, the write returns.
    using Hook = std::function<int(const std::string& path, sqlite3_int64 offset)>;

    // Installs the seam as SQLite's default VFS: every write to a path containing `watched`
    // goes through `hook` until uninstall().
    static void install(std::string watched, Hook hook) {
        state().watched = std::move(watched);
        state().hook = std::move(hook);
        if (!state().registered) {
            sqlite3_initialize();
            sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
            state().real = real;
            state().vfs = *real;
            state().vfs.zName = "merrivan-fault";
            state().vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
            state().vfs.xOpen = open;
            state().registered = true;
        }
        sqlite3_vfs_register(&state().vfs, 1);
    }
    static void uninstall() {
        if (state().registered) {
            sqlite3_vfs_register(state().real, 1);
            sqlite3_vfs_unregister(&state().vfs);
            state().registered = false;
        }
        state().hook = nullptr;
    }

  private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        bool watched;
        std::string* path;
    };
    struct State {
        bool registered = false;
        sqlite3_vfs* real = nullptr;
        sqlite3_vfs vfs{};
        sqlite3_io_methods methods{};
        std::string watched;
        Hook hook;
    };
    static State& state() {
        static State s;
        return s;
    }
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags,
                    int* outFlags) {
        File* file = reinterpret_cast<File*>(f);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        file->base.pMethods = nullptr;
        const int rc = state().real->xOpen(state().real, name, file->real, flags, outFlags);
        if (file->real->pMethods == nullptr) {
            return rc;
        }
        file->path = new std::string(name != nullptr ? name : "");
        file->watched =
            !state().watched.empty() && file->path->find(state().watched) != std::string::npos;
        sqlite3_io_methods& m = state().methods;
        m.iVersion = 1;
        m.xClose = [](sqlite3_file* f) {
            File* file = reinterpret_cast<File*>(f);
            const int rc = file->real->pMethods->xClose(file->real);
            delete file->path;
            return rc;
        };
        m.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
            return real(f)->pMethods->xRead(real(f), p, n, o);
        };
        m.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
            File* file = reinterpret_cast<File*>(f);
            if (file->watched && state().hook) {
                if (int rc = state().hook(*file->path, o); rc != SQLITE_OK) {
                    return rc;
                }
            }
            return real(f)->pMethods->xWrite(real(f), p, n, o);
        };
        m.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) {
            return real(f)->pMethods->xTruncate(real(f), s);
        };
        m.xSync = [](sqlite3_file* f, int fl) { return real(f)->pMethods->xSync(real(f), fl); };
        m.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) {
            return real(f)->pMethods->xFileSize(real(f), s);
        };
        m.xLock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); };
        m.xUnlock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); };
        m.xCheckReservedLock = [](sqlite3_file* f, int* r) {
            return real(f)->pMethods->xCheckReservedLock(real(f), r);
        };
        m.xFileControl = [](sqlite3_file* f, int op, void* a) {
            return real(f)->pMethods->xFileControl(real(f), op, a);
        };
        m.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
        m.xDeviceCharacteristics = [](sqlite3_file* f) {
            return real(f)->pMethods->xDeviceCharacteristics(real(f));
        };
        file->base.pMethods = &m;
        return rc;
    }
};

}  // namespace merrivan::testing
