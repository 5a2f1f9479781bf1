#include "compile/ConsoleApp.h"

#include "platform/AnsiText.h"
#include "platform/AsciiCase.h"
#include "platform/ConsoleProcess.h"
#include "platform/Errors.h"
#include "platform/ExeImage.h"
#include "platform/FileSystem.h"

#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace ConsoleApp {

void LineAssembler::feed(const char *data, size_t size)
{
    size_t start = 0; // the run of ordinary bytes not yet added to the line
    for (size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (c != '\n' && c != '\r')
            continue;
        append(data + start, i - start);
        start = i + 1;
        if (c == '\r') {
            flushLine();
            afterCr_ = true;
            continue;
        }
        // The line feed of CR LF only makes the next line a new entry; a bare one ends the line.
        if (!afterCr_ || !buf_.empty())
            flushLine();
        newLine_ = true;
        afterCr_ = false;
    }
    append(data + start, size - start);
}

void LineAssembler::append(const char *data, size_t size)
{
    if (size == 0)
        return;
    afterCr_ = false;
    while (size > 0) {
        if (buf_.size() == MaxPiece) {
            newLine_ = true;
            flushLine();
            newLine_ = true;
        }
        const size_t n = std::min(size, MaxPiece - buf_.size());
        buf_.append(data, n);
        data += n;
        size -= n;
    }
}

void LineAssembler::flushLine()
{
    const size_t zero = buf_.find('\0');
    if (zero != std::string::npos)
        buf_.resize(zero);
    // The list belongs to the caller, who may have emptied it in the callback; back() on an empty
    // list would be undefined.
    if (newLine_ || lines_.empty())
        lines_.push_back(std::move(buf_));
    else
        lines_.back() = std::move(buf_);
    // A moved-from string has unspecified content, so it is cleared explicitly. The state is reset
    // before the callback runs, so an exception from there leaves no old text behind.
    buf_.clear();
    newLine_ = false;
    if (callback_)
        callback_(lines_);
}

namespace {

std::string upperExt(const std::string &fileName)
{
    const size_t slash = fileName.rfind('/');
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    return upperAscii(fileName.substr(dot));
}

bool isRunnableFile(const QString &path)
{
    QFileInfo fi(path);
    return fi.isFile();
}

// The file name inside dir, its letter case resolved as the game's home system would.
QString lookIn(const QString &dir, const QString &name)
{
    QString p = FileSystem::resolve(dir, name);
    return isRunnableFile(p) ? p : QString();
}

QString search(const std::string &fileName, const std::string &searchPath, bool addExe)
{
    QString name = AnsiText::pathFromBytes(fileName);
    QStringList candidates;
    if (addExe)
        candidates << name + ".exe";
    candidates << name;
    // The candidate is the outer loop, so "tool.exe" in the last folder wins over a plain "tool"
    // in the current one. A name with a slash ignores the search path.
    for (const QString &c : candidates) {
        if (c.contains('/')) {
            QFileInfo fi(c);
            QString p = lookIn(fi.path(), fi.fileName());
            if (!p.isEmpty())
                return QFileInfo(p).absoluteFilePath();
            continue;
        }
        QStringList dirs{"."};
        for (const QString &d : AnsiText::pathFromBytes(searchPath).split(':'))
            if (!d.isEmpty())
                dirs << d;
        for (const QString &d : dirs) {
            QString p = lookIn(d, c);
            if (!p.isEmpty())
                return QFileInfo(p).absoluteFilePath();
        }
    }
    return QString();
}

// Stricter than search(): the name is taken in its exact letter case, the file must be executable,
// and the current folder is not added.
QString findOnPath(const QString &name, const std::string &searchPath)
{
    for (const QString &d : AnsiText::pathFromBytes(searchPath).split(':')) {
        if (d.isEmpty())
            continue;
        QFileInfo fi(d + "/" + name);
        if (fi.isFile() && fi.isExecutable())
            return fi.absoluteFilePath();
    }
    return QString();
}

// A native program that could not be started fails only after the run has deleted the stale
// compiled packages, so what the start would refuse is refused here: a file without its execute
// permission, a script whose interpreter is missing or not executable, a "#!/usr/bin/env NAME"
// script whose NAME is not on the search path, and a "#!" line ending in a carriage return
// (a script saved with CR LF line ends), which names an interpreter that does not exist.
void checkStartable(const std::string &path, const std::string &searchPath)
{
    if (::access(path.c_str(), X_OK) != 0)
        throw EError(path + ": " + std::strerror(errno));
    QFile f(AnsiText::pathFromBytes(path));
    // A file can be executable without being readable; its first line then goes unchecked.
    if (!f.open(QIODevice::ReadOnly))
        return;
    QByteArray head = f.readLine(512);
    if (!head.startsWith("#!"))
        return;
    if (head.endsWith('\n'))
        head.chop(1);
    // Remembered before the carriage returns are stripped, so the messages below can name the
    // interpreter without them.
    const bool endsInCr = head.endsWith('\r');
    head = head.mid(2);
    while (head.endsWith('\r'))
        head.chop(1);
    // As the system reads the line: the interpreter up to the first blank, then at most one
    // argument, the rest of the line.
    head = head.trimmed();
    qsizetype gap = 0;
    while (gap < head.size() && head[gap] != ' ' && head[gap] != '\t')
        ++gap;
    const QByteArray interpreter = head.left(gap);
    const QByteArray argument = head.mid(gap).trimmed();
    // The program that env would start: its argument, or with -S the first word after it.
    QByteArray envProgram;
    if (interpreter.endsWith("/env")) {
        // "#!/usr/bin/env -S python3 -u" gives "python3". Without -S the whole argument is the
        // name, blanks included, because the system passes it as one. With another leading option
        // the name stays empty and only env itself is checked.
        QList<QByteArray> words = argument.simplified().split(' ');
        if (words.value(0) == "-S")
            envProgram = words.value(1);
        else if (!argument.startsWith('-'))
            envProgram = argument;
    }
    const QByteArray named = envProgram.isEmpty() ? interpreter : envProgram;
    // "#!/bin/sh\r" spoils the interpreter's name and "#!/usr/bin/env python3\r" the program's, so
    // both report a file not found. In "#!/bin/sh -e\r" the interpreter is right and only its
    // argument is spoilt, hence the other message.
    if (endsInCr) {
        const std::string why = " ends in a carriage return (the script has CR LF line ends)";
        // The carriage return sticks to the last word of the line.
        if (argument.isEmpty() || (!envProgram.isEmpty() && envProgram == argument))
            throw EError("Could not find file " + named.toStdString() + ": the first line of " +
                         path + why);
        throw EError("Could not start " + path + ": its first line" + why);
    }
    if (interpreter.isEmpty() || ::access(interpreter.constData(), X_OK) != 0)
        throw EError("Could not find file " + interpreter.toStdString());
    if (envProgram.isEmpty())
        return;
    const QString program = AnsiText::pathFromBytes(envProgram.toStdString());
    const bool found = envProgram.contains('/') ? QFileInfo(program).isExecutable() &&
                                                      QFileInfo(program).isFile()
                                                : !findOnPath(program, searchPath).isEmpty();
    if (!found)
        throw EError("Could not find file " + envProgram.toStdString() +
                     " on the search path (named by the first line of " + path + ")");
}

[[noreturn]] void unsupported()
{
    throw EError("Executable image is not a supported type");
}

} // namespace

Command chooseCommand(const std::string &fileName, const std::vector<std::string> &params,
                      const std::string &searchPath)
{
    const std::string ext = upperExt(fileName);
    // Batch files need the Windows command interpreter, which this system does not have.
    if (ext == ".BAT" || ext == ".CMD")
        unsupported();
    if (!ext.empty() && ext != ".EXE" && ext != ".COM")
        throw EError(fileName + " has invalid file extension");
    const QString found = search(fileName, searchPath, ext.empty());
    if (found.isEmpty())
        throw EError("Could not find file " + fileName);
    if (ext == ".COM")
        unsupported(); // a DOS program
    ExeImage::Info info;
    Command cmd;
    if (!ExeImage::examine(found, info)) {
        cmd.cannotExamine = true;
        return cmd;
    }
    const std::string path = AnsiText::pathToBytes(found);
    cmd.program = path;
    if (info.type == ExeImage::Native) {
        checkStartable(path, searchPath);
        cmd.argv.push_back(path);
    } else if (info.type == ExeImage::Win32 && info.subsystem == 3) {
        const QString wine = findOnPath("wine", searchPath);
        if (wine.isEmpty())
            unsupported();
        cmd.argv.push_back(AnsiText::pathToBytes(wine));
        cmd.argv.push_back(path);
    } else {
        unsupported();
    }
    cmd.argv.insert(cmd.argv.end(), params.begin(), params.end());
    return cmd;
}

Command chooseCommand(const std::string &fileName, const std::vector<std::string> &params)
{
    const char *path = std::getenv("PATH");
    return chooseCommand(fileName, params, path ? path : "");
}

// Outside a run proc_ is null and only the flag is set; execute clears that flag before it starts
// a child.
void Run::cancel()
{
    cancelled_ = true;
    if (proc_)
        proc_->kill();
}

// How long a read waits for output before the idle handler runs, and how often it runs at the
// least while output streams in.
constexpr int IdleMs = 10;

uint32_t Run::execute(const Command &cmd, LineList &lines, const LineCallback &callback,
                      int waitMs)
{
    if (cmd.cannotExamine)
        return CannotExamine;
    cancelled_ = false;
    stopped_ = false;
    termSignal_ = 0;
    ConsoleProcess proc;
    try {
        proc.start(cmd.argv);
    } catch (const EError &e) {
        const std::string program =
            !cmd.program.empty() ? cmd.program : (cmd.argv.empty() ? std::string() : cmd.argv[0]);
        throw StartFailed("Could not start " + program + ": " + e.what());
    }
    const auto detach = qScopeGuard([this] { proc_ = nullptr; });
    proc_ = &proc;
    const auto runIdle = [this] {
        if (idle)
            idle();
    };

    LineAssembler lines_(lines, callback);
    QElapsedTimer sinceIdle;
    sinceIdle.start();
    // As much as the pipe holds: a fast compiler fills it between two reads.
    std::vector<char> chunk(64 * 1024);
    while (!cancelled_ && !stopped_) {
        long n = proc.read(chunk.data(), chunk.size(), IdleMs);
        if (n == 0)
            break;
        if (n > 0)
            lines_.feed(chunk.data(), size_t(n));
        // Output that never pauses, or has no line ends to call back on, must not keep the
        // caller's windows from working.
        if (n < 0 || sinceIdle.elapsed() >= IdleMs) {
            runIdle();
            sinceIdle.restart();
        }
    }
    proc.closeOutput();
    if (cancelled_) {
        proc.kill();
        return StillActive;
    }
    uint32_t code = StillActive;
    if (stopped_) {
        proc.terminate(2000, runIdle);
        termSignal_ = proc.termSignal();
        lines_.finish();
        return code;
    }
    if (!proc.waitForExit(waitMs, code, runIdle))
        code = StillActive;
    if (cancelled_) {
        proc.kill();
        return StillActive;
    }
    if (stopped_) {
        proc.terminate(2000, runIdle);
        code = StillActive;
    }
    termSignal_ = proc.termSignal();
    lines_.finish();
    return code;
}

uint32_t RunConsoleProcess(const std::string &fileName, const std::vector<std::string> &params,
                           LineList &lines, const LineCallback &callback)
{
    Run run;
    return run.execute(chooseCommand(fileName, params), lines, callback);
}

// One pass with two flags: quoted makes blanks ordinary text, and inArg records that an argument
// has begun even if it has no characters, so "" yields one empty argument. Thus a "b c" d gives
// three arguments.
std::vector<std::string> splitCommandLine(const std::string &text)
{
    std::vector<std::string> out;
    std::string cur;
    bool inArg = false, quoted = false;
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const char c = text[i];
        if (!quoted && (c == ' ' || c == '\t')) {
            if (inArg) {
                out.push_back(cur);
                cur.clear();
                inArg = false;
            }
            ++i;
            continue;
        }
        inArg = true;
        if (c == '\\') {
            size_t j = i;
            while (j < n && text[j] == '\\')
                ++j;
            // Three backslashes before a quote give one backslash and a literal quote; two give
            // one backslash and leave the quote to open or close a group. In C:\dir\f no quote
            // follows, so the backslashes stay.
            const size_t count = j - i;
            if (j < n && text[j] == '"') {
                cur.append(count / 2, '\\');
                if (count % 2) {
                    cur += '"';
                    i = j + 1;
                } else {
                    i = j; // the quote toggles below
                }
            } else {
                cur.append(count, '\\');
                i = j;
            }
            continue;
        }
        if (c == '"') {
            // Inside quotes "a""b" gives a"b, and the group stays open after the doubled quote.
            if (quoted && i + 1 < n && text[i + 1] == '"') {
                cur += '"';
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        cur += c;
        ++i;
    }
    // An unclosed quote is no error: the rest of the text, blanks included, becomes the last
    // argument.
    if (inArg)
        out.push_back(cur);
    return out;
}

} // namespace ConsoleApp
