#pragma once
// Examines a program file: which kind of executable image it is, and for a 32-bit Windows image
// its subsystem (3 console, 2 graphical). Native programs of this system (an ELF image or a
// script beginning with "#!") are reported as Native.
#include <QString>

namespace ExeImage {

enum Type {
    Win32 = 0,      // "PE" image, not a library; see subsystem
    Dos = 1,        // "MZ" without a known new header
    Win16 = 2,      // "NE", target system 2
    NewFormat = 5,  // "NE", other target system
    Linear = 6,     // "LE"
    Library = 7,    // "PE" with the library flag
    OS2 = 8,        // "NE", target system 1
    Native = 100,   // ELF image or "#!" script
};

struct Info {
    int type = Dos;
    int subsystem = 0;
};

// False when the file cannot be opened for reading and writing (missing, read-only, a running
// program, no access). Throws EError "Dos signature not present" for a file that is no program,
// "File is not executable" for a "PE" image without the executable flag, and EFileError
// "Read beyond end of file" when a header is cut short.
bool examine(const QString &path, Info &info);

} // namespace ExeImage
