#pragma once
// Runs one console program hidden, reads its standard output, splits it into lines at carriage
// returns into the caller's line list, calls the caller back after every delivered line and
// returns the exit code.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Errors.h"

class ConsoleProcess;

namespace ConsoleApp {

using LineList = std::vector<std::string>;
using LineCallback = std::function<void(LineList &)>;

// The program's file could not be opened for examination (locked, read-only, running).
constexpr uint32_t CannotExamine = 65535;
// The child had not ended 5 seconds after its output ended.
constexpr uint32_t StillActive = 259;

// Splits output into lines: a line feed or a carriage return ends a line (CR LF ends one), a
// bare carriage return followed by more text makes that text replace the line's entry (a
// progress counter), and a zero byte cuts the line. A line longer than MaxPiece bytes is
// delivered in pieces of MaxPiece, each a new entry, so output without line ends stays bounded.
// The callback runs after every delivery, empty ones too.
class LineAssembler {
public:
    static constexpr size_t MaxPiece = 64 * 1024;

    LineAssembler(LineList &lines, LineCallback callback)
        : lines_(lines), callback_(std::move(callback)) {}
    void feed(const char *data, size_t size);
    // The delivery after the output has ended.
    void finish() { flushLine(); }

private:
    void append(const char *data, size_t size);
    void flushLine();
    LineList &lines_;
    LineCallback callback_;
    std::string buf_;
    bool newLine_ = true;
    bool afterCr_ = false; // the last byte was a carriage return
};

// A program that could not be started: the message names it and the system's reason.
class StartFailed : public EError {
public:
    using EError::EError;
};

// The command that runs a program, or the reason it cannot run.
struct Command {
    bool cannotExamine = false;        // run nothing; the result is CannotExamine
    std::vector<std::string> argv;     // argv[0] is a full path
    std::string program;               // the program chosen (not its interpreter or wine)
};

// Chooses how fileName runs. Throws EError with "%s has invalid file extension",
// "Could not find file %s", "Executable image is not a supported type",
// "Dos signature not present" or "File is not executable". A name with a folder is looked up
// there; a bare name in the current folder and then the folders of searchPath (the PATH's
// form). A name without extension is looked for with ".exe" first. A native program or "#!"
// script runs directly; a Windows console program through "wine" when searchPath has one.
// A native program without its execute permission throws EError "<path>: <system text>", a
// script whose interpreter is missing "Could not find file <interpreter>".
Command chooseCommand(const std::string &fileName, const std::vector<std::string> &params,
                      const std::string &searchPath);
// The same with the process's PATH.
Command chooseCommand(const std::string &fileName, const std::vector<std::string> &params);

// One run in progress. The owner may cancel or stop it from inside the callback or idle handler.
class Run {
public:
    // Called while no output arrives and at least every 10 ms while output streams in, so the
    // caller can keep its windows alive whatever the child writes.
    std::function<void()> idle;
    // Ends the child at once; the run returns as soon as control comes back to it.
    void cancel();
    bool cancelled() const { return cancelled_; }
    // Asks the child to end (terminate, then kill after 2 s); the run returns once it ended.
    void stop() { stopped_ = true; }
    bool stopped() const { return stopped_; }
    // The signal that ended the child of the latest run (0: it exited, or had not ended).
    int termSignal() const { return termSignal_; }

    // Starts cmd and reads until its output ends; then waits up to waitMs for it to end.
    // Returns its exit code, StillActive or CannotExamine. A child that cannot be started
    // throws StartFailed; other exceptions from the reads or the callback pass on to the caller.
    uint32_t execute(const Command &cmd, LineList &lines, const LineCallback &callback,
                     int waitMs = 5000);

private:
    ConsoleProcess *proc_ = nullptr;
    bool cancelled_ = false;
    bool stopped_ = false;
    int termSignal_ = 0;
};

// Chooses the command and runs it.
uint32_t RunConsoleProcess(const std::string &fileName, const std::vector<std::string> &params,
                           LineList &lines, const LineCallback &callback);

// Splits a parameter text into arguments by the Windows command-line rules: blanks and tabs
// separate, double quotes group (a doubled quote inside quotes is a literal quote), and
// backslashes are literal except before a quote, where each pair gives one backslash and an
// odd one makes the quote literal.
std::vector<std::string> splitCommandLine(const std::string &text);

} // namespace ConsoleApp
