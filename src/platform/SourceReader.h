#pragma once
// Reads the source files of a list of folders in order: the folders as given, the files of each
// in name order. A few threads list the folders and read the files ahead of the consumer, which
// takes them strictly in that order, so what it makes of them does not depend on the threads;
// at most a bounded number of files is read ahead. Only the first block of each file is read
// ahead; a consumer that needs more takes it block by block from the file, so a large source is
// never read further than its user needs.
//
// A reader may be given work to do on each file as it is read: it runs on the reading threads,
// so the consumer gets what it made of the file (and takes it in the same order) without doing
// that work itself.
//
// Only regular files are sources: folders, links that lead nowhere or in a loop, FIFOs, sockets
// and devices are left out, as are hidden files (names beginning with a dot). A regular file that
// cannot be opened or read comes with the system's error number, so the user can tell which.
#include <cstddef>
#include <string>
#include <vector>

namespace SourceReader {

class File {
public:
    File() = default;
    File(File &&other) noexcept;
    File &operator=(File &&other) noexcept;
    File(const File &) = delete;
    File &operator=(const File &) = delete;
    ~File();

    // Opens the regular file at path and reads its first block. False when it cannot be read:
    // error holds the reason (ENOENT also for a link that leads nowhere, EISDIR or ENODEV for
    // what is no regular file).
    bool open(const std::string &path);
    // Appends the next block to out; false at the end of the file or on a read error (error
    // set, atEnd true).
    bool more(std::string &out);

    size_t folder = 0;  // index of its folder in the list given to the reader
    std::string name;   // the name as stored
    int error = 0;      // errno of a failed open or read; 0 while all went well
    std::string head;   // the first bytes; the whole file once atEnd
    bool atEnd = false; // nothing more to read

private:
    friend class Reader;
    bool readFirst(int fd);
    void close();
    int fd_ = -1;
};

// Work on a file that was opened and read without error: it may read on with more() and leaves
// in head what the consumer is to get of the file (head's buffer is used again from one file to
// the next, so a small result costs no allocation). It runs on several threads at once, so it
// must keep to the file it gets.
using Work = void (*)(File &);

class Reader {
public:
    // ext without the dot, compared without regard to ASCII letter case; work, when given, is
    // done on every file that could be read before the consumer gets it.
    Reader(std::vector<std::string> folders, std::string ext, Work work = nullptr);
    ~Reader();
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    // The next source in order; false when every folder is done. A folder that cannot be opened
    // gives no file. Called from one thread only.
    bool next(File &out);
    // A file that comes later, the k-th after the one next gave last (from 1), when it has been
    // read already; nullptr otherwise. Valid until the next call of next.
    const File *ahead(size_t k) const;

    static constexpr size_t FirstBlock = 16 * 1024;
    static constexpr size_t Block = 64 * 1024;

private:
    struct Impl;
    Impl *d_;
};

} // namespace SourceReader
