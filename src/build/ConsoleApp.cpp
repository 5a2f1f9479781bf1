/*
 * Runs a console program and gathers its output as a list of lines. The caller's file name and
 * parameters are first resolved into an argument vector, or refused with an EError, before
 * anything is started. The run then reads the program's output in small chunks and passes them to
 * the line assembler, which appends to or rewrites the end of the caller's list and calls back
 * after each change. Cancelling sets a flag that the reading loop checks between chunks. Splitting
 * a command line into arguments is a separate step that shares no state with the run.
 */
#include "build/ConsoleApp.h"

#include "platform/ConsoleProcess.h"
#include "platform/Errors.h"
#include "platform/ExeImage.h"
#include "platform/FileSystem.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace ConsoleApp {

// A carriage return delivers the buffered text, while a line feed only marks that the next
// delivery starts a new entry. So "33%\r66%\r\n" leaves one entry, "66%", and the text after it
// gets its own. The state lives in members, so a line may be split across calls.
void LineAssembler::feed(const char *data, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == '\n') {
            newLine_ = true;
        } else if (c == '\r') {
            flushLine();
        } else {
            buf_[len_++] = c;
            if (len_ == sizeof buf_) {
                newLine_ = true;
                flushLine();
            }
        }
    }
}

void LineAssembler::flushLine()
{
    // The text is cut at its first zero byte, if it has one.
    const void *zero = std::memchr(buf_, 0, len_);
    const size_t n = zero ? size_t(static_cast<const char *>(zero) - buf_) : len_;
    // The test for an empty list also covers a callback that removed entries, since back() needs
    // at least one.
    if (newLine_ || lines_.empty())
        lines_.emplace_back(buf_, n);
    else
        lines_.back().assign(buf_, n);
    newLine_ = false;
    len_ = 0;
    if (callback_)
        callback_(lines_);
}

namespace {

// The result keeps its dot, as in ".EXE". A dot before the last slash belongs to a folder, so
// "a.b/tool" has no extension.
std::string upperExt(const std::string &fileName)
{
    const size_t slash = fileName.rfind('/');
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    return FileSystem::upperAscii(fileName.substr(dot));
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

// With addExe, "tool.exe" is looked for in every folder before plain "tool" is tried in any. A
// name with a slash is looked up only in its own folder; other names try the current folder before
// the search path.
QString search(const std::string &fileName, const std::string &searchPath, bool addExe)
{
    QString name = QFile::decodeName(QByteArray::fromStdString(fileName));
    QStringList candidates;
    if (addExe)
        candidates << name + ".exe";
    candidates << name;
    for (const QString &c : candidates) {
        if (c.contains('/')) {
            QFileInfo fi(c);
            QString p = lookIn(fi.path(), fi.fileName());
            if (!p.isEmpty())
                return QFileInfo(p).absoluteFilePath();
            continue;
        }
        QStringList dirs{"."};
        for (const QString &d : QFile::decodeName(QByteArray::fromStdString(searchPath)).split(':'))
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

QString findOnPath(const QString &name, const std::string &searchPath)
{
    for (const QString &d : QFile::decodeName(QByteArray::fromStdString(searchPath)).split(':')) {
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
// permission, or a script whose interpreter is missing or not executable.
void checkStartable(const std::string &path)
{
    if (::access(path.c_str(), X_OK) != 0)
        throw EError(path + ": " + std::strerror(errno));
    QFile f(QFile::decodeName(QByteArray::fromStdString(path)));
    // A program may be executable without being readable, so failing to open it is no reason to
    // refuse it.
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray head = f.readLine(512);
    if (!head.startsWith("#!"))
        return;
    // Only the interpreter's path is kept: "#! /bin/sh -e" gives "/bin/sh".
    const QByteArray interpreter = head.mid(2).trimmed().split(' ').value(0).split('\t').value(0);
    if (interpreter.isEmpty() || ::access(interpreter.constData(), X_OK) != 0)
        throw EError("Could not find file " + interpreter.toStdString());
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
    // Refused only after the search, so a missing .COM file is reported as not found.
    if (ext == ".COM")
        unsupported(); // a DOS program
    ExeImage::Info info;
    Command cmd;
    if (!ExeImage::examine(found, info)) {
        // The command goes back with an empty argv, so execute must test this flag before it
        // starts anything.
        cmd.cannotExamine = true;
        return cmd;
    }
    const std::string path = QFile::encodeName(found).toStdString();
    if (info.type == ExeImage::Native) {
        checkStartable(path);
        cmd.argv.push_back(path);
    } else if (info.type == ExeImage::Win32 && info.subsystem == 3) {
        const QString wine = findOnPath("wine", searchPath);
        if (wine.isEmpty())
            unsupported();
        cmd.argv.push_back(QFile::encodeName(wine).toStdString());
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
    // An unset PATH becomes an empty string, because a std::string must not be built from a null
    // pointer.
    return chooseCommand(fileName, params, path ? path : "");
}

void Run::cancel()
{
    cancelled_ = true;
    if (proc_)
        proc_->kill();
}

// Returns the program's exit code, CannotExamine when nothing was started, or StillActive when the
// run was cancelled or the wait did not see the exit. A cancelled run skips finish(), so a last
// unterminated line is not delivered.
uint32_t Run::execute(const Command &cmd, LineList &lines, const LineCallback &callback,
                      int waitMs)
{
    if (cmd.cannotExamine)
        return CannotExamine;
    cancelled_ = false;
    ConsoleProcess proc;
    proc.start(cmd.argv);
    // Declared after proc and so destroyed before it: even when a callback throws, cancel() cannot
    // reach a dead process through proc_.
    struct Attach {
        Run *run;
        ~Attach() { run->proc_ = nullptr; }
    } attach{this};
    proc_ = &proc;

    LineAssembler lines_(lines, callback);
    char chunk[257];
    while (!cancelled_) {
        long n = proc.read(chunk, sizeof chunk, 50);
        if (n == 0)
            break;
        if (n < 0) {
            if (idle)
                idle();
            continue;
        }
        lines_.feed(chunk, size_t(n));
    }
    proc.closeOutput();
    if (cancelled_) {
        proc.kill();
        return StillActive;
    }
    uint32_t code = StillActive;
    if (!proc.waitForExit(waitMs, code, [this] {
            if (idle)
                idle();
        }))
        code = StillActive;
    // Checked again because idle may have cancelled the run during the wait.
    if (cancelled_) {
        proc.kill();
        return StillActive;
    }
    lines_.finish();
    return code;
}

uint32_t RunConsoleProcess(const std::string &fileName, const std::vector<std::string> &params,
                           LineList &lines, const LineCallback &callback)
{
    Run run;
    return run.execute(chooseCommand(fileName, params), lines, callback);
}

// Blanks separate arguments only outside quotes, and an unclosed quote runs to the end of the
// text. An opening quote already starts an argument, so "" yields an empty one.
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
        // Backslashes are special only in front of a quote, so C:\dir stays as it is. There each
        // pair gives one backslash, and an odd one left over makes the quote literal: three and a
        // quote give one backslash and a quote.
        if (c == '\\') {
            size_t j = i;
            while (j < n && text[j] == '\\')
                ++j;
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
            // Inside quotes a doubled quote stands for one and the quoting goes on: "a""b" gives
            // a"b.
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
    if (inArg)
        out.push_back(cur);
    return out;
}

} // namespace ConsoleApp
