/*
 * Lists one folder, marking each entry as a folder to walk or giving it a file date. Each name is
 * examined relative to the open folder, first without following links, so that a link can be told
 * from its target.
 */
#include "platform/FolderEntries.h"

#include "platform/DosDate.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace FolderEntries {

bool list(const std::string &dir, std::vector<Entry> &out)
{
    out.clear();
    DIR *d = ::opendir(dir.c_str());
    if (!d)
        return false;
    const int dfd = ::dirfd(d);
    while (struct dirent *e = ::readdir(d)) {
        const char *n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        struct stat st;
        // These values stand when fstatat fails, so an entry that vanished after readdir is still
        // listed.
        Entry entry{n, false, DosDate::Missing};
        if (::fstatat(dfd, n, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISDIR(st.st_mode))
                entry.plainFolder = n[0] != '.' && (st.st_mode & S_IWUSR);
            else if (S_ISLNK(st.st_mode)) {
                // A link to a folder is never walked (no loops); a link to a file has its date.
                struct stat target;
                // Following the link here fails for a broken one, which keeps the Missing date, as
                // does a link to a folder.
                if (::fstatat(dfd, n, &target, 0) == 0 && !S_ISDIR(target.st_mode))
                    entry.date = DosDate::fromTime(target.st_mtim.tv_sec);
            } else
                entry.date = DosDate::fromTime(st.st_mtim.tv_sec);
        }
        out.push_back(std::move(entry));
    }
    ::closedir(d);
    return true;
}

} // namespace FolderEntries
