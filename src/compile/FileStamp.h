#pragma once
// What a file is and when it last changed: its identity (device and inode), its size and its date
// in full resolution. A file replaced by another, or rewritten within the same second, differs
// where a two-second date would not.
#include "platform/AnsiText.h"

#include <QString>

#include <sys/stat.h>

struct FileStamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};

    bool sameFile(const FileStamp &o) const { return exists && o.exists && dev == o.dev && ino == o.ino; }
    bool operator==(const FileStamp &o) const
    {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size &&
               mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
    bool operator!=(const FileStamp &o) const { return !(*this == o); }

    static FileStamp of(const QString &path)
    {
        FileStamp f;
        struct stat st;
        if (::stat(AnsiText::pathToBytes(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return f;
        f.exists = true;
        f.dev = st.st_dev;
        f.ino = st.st_ino;
        f.size = st.st_size;
        f.mtime = st.st_mtim;
        return f;
    }
};
