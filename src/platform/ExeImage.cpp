/*
 * Tells the kind of a program file from its first bytes and, for an "MZ" file, from the newer
 * header those bytes point to. Short native forms are settled before the full 64-byte header is
 * demanded. A locked file gives false, while a damaged or foreign one throws, and the scope guard
 * closes the descriptor on either way out.
 */
#include "platform/ExeImage.h"

#include "platform/AnsiText.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"

#include <QScopeGuard>

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace ExeImage {
namespace {

// Fills all n bytes or throws. pread may deliver fewer than asked, so the loop goes on from got; a
// result of 0 means the end of the file.
void readAt(int fd, off_t offset, unsigned char *buf, size_t n)
{
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::pread(fd, buf + got, n - got, offset + off_t(got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            throw EFileError("Read beyond end of file");
        got += size_t(r);
    }
}

// Built byte by byte, so the host's byte order and the buffer's alignment do not matter: 02 01
// gives 0x0102.
uint16_t le16(const unsigned char *p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t le32(const unsigned char *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

bool examine(const QString &path, Info &info)
{
    info = Info();
    // Opened for writing too, as the compiler's own loader would: a read-only file or one that is
    // running (ETXTBSY) counts as locked.
    if (FileSystem::isReadOnly(path))
        return false;
    // Root can open a file for writing even without the owner's write bit, so the bit is tested
    // separately above.
    const int fd = ::open(AnsiText::pathToBytes(path).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });

    unsigned char head[64];
    ssize_t n = ::pread(fd, head, sizeof head, 0);
    if (n < 0)
        n = 0;
    // Needs only two bytes, so a script shorter than 64 bytes is still recognised.
    if (n >= 2 && head[0] == '#' && head[1] == '!') {
        info.type = Native;
        return true;
    }
    if (n >= 4 && std::memcmp(head, "\x7f" "ELF", 4) == 0) {
        info.type = Native;
        return true;
    }
    if (n < 2 || head[0] != 'M' || head[1] != 'Z') {
        if (n < 2)
            throw EFileError("Read beyond end of file");
        throw EError("Dos signature not present");
    }
    if (n < 64)
        throw EFileError("Read beyond end of file");

    // The little-endian offset of the new header: bytes 80 00 00 00 place it at 128.
    const off_t newHeader = off_t(le32(head + 60));
    unsigned char sig[4];
    readAt(fd, newHeader, sig, 4);
    if (sig[0] == 'L' && sig[1] == 'E') {
        info.type = Linear;
    } else if (sig[0] == 'N' && sig[1] == 'E') {
        unsigned char target;
        readAt(fd, newHeader + 54, &target, 1);
        info.type = target == 1 ? OS2 : target == 2 ? Win16 : NewFormat;
    } else if (sig[0] == 'P' && sig[1] == 'E') {
        info.type = Win32;
        unsigned char fileHeader[20];
        // The file header follows the 4-byte signature; its last two bytes, at 18, hold the flags.
        readAt(fd, newHeader + 4, fileHeader, sizeof fileHeader);
        const uint16_t characteristics = le16(fileHeader + 18);
        if (!(characteristics & 0x0002))
            throw EError("File is not executable");
        if (characteristics & 0x2000) {
            info.type = Library;
        } else {
            // Starts at 24, after the signature (4) and file header (20). All 224 bytes must be
            // present, though only the subsystem is used.
            unsigned char optional[224];
            readAt(fd, newHeader + 24, optional, sizeof optional);
            info.subsystem = le16(optional + 68);
        }
    } else {
        info.type = Dos;
    }
    return true;
}

} // namespace ExeImage
