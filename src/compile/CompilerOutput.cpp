/*
 * Reduces compiler output, one line at a time, to the state a compile window shows.
 * classifyCompilerLine picks the kind from fixed marks in the text, and apply acts on that kind:
 * it replaces the package or status, counts a gauge step, or stores the line.
 */
#include "compile/CompilerOutput.h"

namespace {
constexpr std::string_view Dashes = "--------------------"; // 20
constexpr std::string_view ErrorMark = ": Error,";
constexpr std::string_view WarningMark = ": ExecWarning,";

bool startsWith(std::string_view s, std::string_view p)
{
    return s.size() >= p.size() && s.compare(0, p.size(), p) == 0;
}
} // namespace

CompilerLineKind classifyCompilerLine(std::string_view line)
{
    if (line.empty())
        return CompilerLineKind::Empty;
    if (line.size() > Dashes.size() && startsWith(line, Dashes))
        return CompilerLineKind::Header;
    if (startsWith(line, "Parsing") || startsWith(line, "compiling"))
        return CompilerLineKind::Progress;
    // The marks may stand anywhere in the line. The error mark is tested first, so a line holding
    // both counts as an error.
    if (line.find(ErrorMark) != std::string_view::npos)
        return CompilerLineKind::Error;
    if (line.find(WarningMark) != std::string_view::npos)
        return CompilerLineKind::Warning;
    return CompilerLineKind::Other;
}

CompilerLineKind CompileProgress::apply(std::string_view line)
{
    const CompilerLineKind kind = classifyCompilerLine(line);
    switch (kind) {
    case CompilerLineKind::Empty:
        break;
    case CompilerLineKind::Header:
        // Cuts 20 characters from each end: 44 characters give substr(20, 4). At 40 or fewer the
        // name is empty, and the test keeps the unsigned subtraction from wrapping.
        pkgName = line.size() > 40 ? std::string(line.substr(20, line.size() - 40)) : std::string();
        status = "Preloading...";
        ++steps;
        break;
    case CompilerLineKind::Progress:
        status.assign(line);
        ++steps;
        break;
    case CompilerLineKind::Error:
        errors.emplace_back(line);
        break;
    case CompilerLineKind::Warning:
        warnings.emplace_back(line);
        break;
    case CompilerLineKind::Other:
        status.assign(line);
        break;
    }
    return kind;
}

std::string CompileProgress::firstErrorText() const
{
    if (errors.empty())
        return std::string();
    const std::string &e = errors.front();
    return e.substr(e.find(ErrorMark) + ErrorMark.size());
}
