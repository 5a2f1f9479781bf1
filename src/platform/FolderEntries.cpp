#include "platform/FolderEntries.h"

#include "platform/DosDate.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FolderEntries {

namespace {

bool walk(DIR *d, const Visit &visit)
{
    if (!d)
        return false;
    const int dfd = ::dirfd(d);
    while (struct dirent *e = ::readdir(d)) {
        const char *n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        visit(dfd, n, e->d_type);
    }
    ::closedir(d);
    return true;
}

} // namespace

bool forEach(const std::string &dir, const Visit &visit)
{
    return walk(::opendir(dir.c_str()), visit);
}

bool forEachAt(int folderFd, const Visit &visit)
{
    if (folderFd < 0)
        return false;
    // The walk gets a descriptor of its own (closedir closes it); it shares the position with
    // the folder's, so it starts from the top.
    const int own = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    DIR *d = own >= 0 ? ::fdopendir(own) : nullptr;
    if (!d) {
        if (own >= 0)
            ::close(own);
        return false;
    }
    ::rewinddir(d);
    return walk(d, visit);
}

bool list(const std::string &dir, std::vector<Entry> &out)
{
    out.clear();
    return forEach(dir, [&](int dfd, const char *n, unsigned char) {
        struct stat st;
        Entry entry{n, false, DosDate::Missing};
        if (::fstatat(dfd, n, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISDIR(st.st_mode))
                entry.plainFolder = n[0] != '.' && (st.st_mode & S_IWUSR);
            else if (S_ISLNK(st.st_mode)) {
                // A link to a folder is never walked (no loops); a link to a file has its date.
                struct stat target;
                if (::fstatat(dfd, n, &target, 0) == 0 && !S_ISDIR(target.st_mode))
                    entry.date = DosDate::fromTime(target.st_mtim.tv_sec);
            } else
                entry.date = DosDate::fromTime(st.st_mtim.tv_sec);
        }
        out.push_back(std::move(entry));
    });
}

} // namespace FolderEntries
