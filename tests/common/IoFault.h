#pragma once
// Makes reads, flushes to disk or closes of chosen files fail as a failing disk makes them fail
// (EIO), without a failing disk: the test program brings its own read, fdatasync and close
// (IoFault.cpp), which stand in front of the C library's for the whole program and fail for an
// open file at or below the armed path while an IoFault lives. A file that cannot be read this
// way is still a regular file with its bytes, so code that wrongly replaces it is seen doing so.
#include <QString>

class IoFault {
public:
    enum Call { Read = 1, Sync = 2, Close = 4 };
    // path: a file, or a folder for every file in it (a write's temporary file included).
    IoFault(const QString &path, int calls);
    ~IoFault();
    IoFault(const IoFault &) = delete;
    // Flushes to disk (fsync and fdatasync) made so far by the whole program, Qt's included.
    static int diskSyncs();
    IoFault &operator=(const IoFault &) = delete;
};
