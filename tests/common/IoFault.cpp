#include "IoFault.h"
// The C library's checking wrappers would stand between the calls and the stand-ins below.
#undef _FORTIFY_SOURCE

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<int> armed{0};
std::atomic<int> syncs{0};
std::string armedPath; // written only while nothing is armed

// Whether the open file fd lies at or below the armed path.
bool hits(int fd, IoFault::Call call)
{
    if ((armed.load(std::memory_order_acquire) & call) == 0)
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return false;
    const std::string_view name(target, size_t(n));
    return name.starts_with(armedPath) &&
           (name.size() == armedPath.size() || name[armedPath.size()] == '/' ||
            name.substr(armedPath.size()).starts_with(".tmp"));
}

} // namespace

IoFault::IoFault(const QString &path, int calls)
{
    const QFileInfo fi(path);
    // Names as /proc gives them: the folder's links resolved, the file's own name kept.
    const QString dir = QFileInfo(fi.absolutePath()).canonicalFilePath();
    armedPath = QFile::encodeName(dir + "/" + fi.fileName()).toStdString();
    armed.store(calls, std::memory_order_release);
}

int IoFault::diskSyncs()
{
    return syncs.load();
}

IoFault::~IoFault()
{
    armed.store(0, std::memory_order_release);
}

// The stand-ins. Unarmed they are the plain system calls, as the C library's are.
extern "C" ssize_t read(int fd, void *buf, size_t count)
{
    if (hits(fd, IoFault::Read)) {
        errno = EIO;
        return -1;
    }
    return ::syscall(SYS_read, fd, buf, count);
}

extern "C" int fsync(int fd)
{
    ++syncs;
    return int(::syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd)
{
    ++syncs;
    if (hits(fd, IoFault::Sync)) {
        errno = EIO;
        return -1;
    }
    return int(::syscall(SYS_fdatasync, fd));
}

extern "C" int close(int fd)
{
    // A close that fails has still released the descriptor, as on Linux.
    const bool fail = hits(fd, IoFault::Close);
    const int r = int(::syscall(SYS_close, fd));
    if (fail) {
        errno = EIO;
        return -1;
    }
    return r;
}
