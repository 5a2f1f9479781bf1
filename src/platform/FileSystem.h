#pragma once
// File operations the program needs, in one place: whole-file reads, atomic writes, listings in
// name order, case-insensitive resolution of the fixed names of a game folder, the read-only
// attribute and copies that keep the time stamp.
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace FileSystem {

// Reads the whole file into bytes. False (and bytes untouched) when it cannot be read.
bool readFile(const QString &path, std::string &bytes);
// The same for a path given as the bytes the file system stores.
bool readFileAt(const std::string &path, std::string &bytes);
// Writes the whole file through a temporary file in the same folder and a rename, keeping the
// permissions of a file it replaces. Every write is checked, and the rename happens only when
// all bytes were written (and, with sync, reached the disk); otherwise the file stays as it was
// and error holds the system's reason ("No space left on device"). A symbolic link at path is
// written through: the file it names is replaced. A read-only file is not replaced.
// sync=false skips the flush to disk (for files that are written often, such as the settings
// file).
bool writeFileAtomic(const QString &path, const std::string &bytes, bool sync = true,
                     QString *error = nullptr);
// The same for a file made in pieces: next appends the next piece to the empty string it is
// given and returns false when the file is complete. With sync, each piece heads for the disk
// while the next one is made.
bool writeFileAtomicPieces(const QString &path, const std::function<bool(std::string &)> &next,
                           bool sync = true, QString *error = nullptr);
// The same, but the file it replaces is not freed within the call: across the rename it keeps a
// second name beside the target, given back in kept (empty when nothing was replaced), for the
// caller to remove when it suits. Where the file system frees (and discards) a large file's
// blocks as its last name goes, that costs a rename over it about as much as writing it. Second
// names an earlier call left behind (the program ended first) are removed here.
bool writeFileAtomicPieces(const QString &path, const std::function<bool(std::string &)> &next,
                           bool sync, QString *error, std::string *kept);

bool exists(const QString &path);
bool isFile(const QString &path);
bool isDir(const QString &path);
// The read-only attribute: the owner's write bit is clear (true for root as well).
bool isReadOnly(const QString &path);
qint64 fileSize(const QString &path); // -1 when missing

// Resolves one name inside dir without regard to letter case: an exact match first, then the
// first entry in name order whose name equals it case-insensitively. Returns the full path;
// when nothing matches, dir + "/" + name as given.
QString resolve(const QString &dir, const QString &name);
// Resolves each component of a relative path below dir the same way.
QString resolvePath(const QString &dir, const QString &relative);

// Entries of dir in name order (byte order of the names). Files only, folders only, or both;
// a link counts as what it points to, a broken link as a file. Every entry is listed, also one
// whose name is not valid UTF-8: the QString forms give such a name as Windows-1252
// (AnsiText::pathFromBytes), and the functions taking a QString path accept it back.
enum class ListKind { Files, Dirs, All };
QStringList list(const QString &dir, ListKind kind);
// Files in dir whose extension (without dot) equals ext without regard to letter case.
QStringList listByExtension(const QString &dir, const QString &ext);
// The same on the names' bytes, for paths built from them.
std::vector<std::string> listNames(const std::string &dir, ListKind kind);
std::vector<std::string> listNamesByExtension(const std::string &dir, const std::string &ext);
// resolve on bytes.
std::string resolveName(const std::string &dir, const std::string &name);
bool isDirAt(const std::string &path);
// A folder held open, so that many files in it are listed and read without the system
// walking the folder's path again for each of them.
class Folder {
public:
    explicit Folder(const std::string &path);
    ~Folder();
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
    bool isOpen() const { return fd_ >= 0; }
    // As listNamesByExtension.
    std::vector<std::string> namesByExtension(const std::string &ext) const;
    // As readFileAt for the file of that name in the folder.
    bool read(const std::string &name, std::string &bytes) const;

private:
    int fd_ = -1;
};

// The canonical form of a path; empty when it does not exist.
QString canonicalPath(const QString &path);

// Copies src to dst the same whole, synced way, keeping src's modification time. Whatever stands
// at dst is replaced, a symbolic link included; the file a link there names is never written.
bool copyKeepTime(const QString &src, const QString &dst, QString *error = nullptr);
// The same on the bytes the file system stores, for a name made from another file's name.
bool copyKeepTimeAt(const std::string &src, const std::string &dst, QString *error = nullptr);

} // namespace FileSystem
