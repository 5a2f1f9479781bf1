#pragma once
// Sorts the compiler's output lines into package headers, progress, errors, warnings and the
// rest, and keeps what the compile window shows of them: the package, the status line, the
// gauge steps and the error and warning lines in arrival order.
#include <string>
#include <string_view>
#include <vector>

enum class CompilerLineKind { Empty, Header, Progress, Error, Warning, Other };

// All tests compare exactly, letter case included.
CompilerLineKind classifyCompilerLine(std::string_view line);

struct CompileProgress {
    std::string pkgName;
    std::string status;
    int steps = 0;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;

    void clear() { *this = CompileProgress(); }
    // Classifies line and updates the state; returns the kind.
    CompilerLineKind apply(std::string_view line);
    // The first error line's text after its first ": Error," (empty without errors).
    std::string firstErrorText() const;
};

// Whether the compile window closes by itself after a run.
inline bool autoCloseAfterRun(bool failed, bool autoCloseAtStart, bool autoCloseNow)
{
    return !failed && (autoCloseAtStart || autoCloseNow);
}
