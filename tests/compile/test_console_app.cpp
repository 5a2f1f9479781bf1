// The console runner: line assembly, the command choice and the run of a real child.
#include "CompileTestUtil.h"

#include "compile/ConsoleApp.h"
#include "platform/Errors.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

using namespace ConsoleApp;
using compiletest::writeBytes;
using compiletest::writeScript;

namespace {

struct AssemblyCase {
    const char *name;
    std::string input;
    std::vector<std::string> entries;   // the list at the end
    std::vector<std::string> delivered; // the last entry at each callback
};

std::string rep(char c, size_t n) { return std::string(n, c); }

std::vector<AssemblyCase> assemblyCases()
{
    const std::string a600 = rep('a', 256) + rep('b', 256) + rep('c', 88);
    // A long path puts the error marker across the 256th character.
    const std::string longError = rep('p', 244) + ".vsc(9) : Error, Bad expression in a long line";
    return {
        {"crlf lines", "one\r\ntwo\r\n", {"one", "two", ""}, {"one", "two", ""}},
        {"bare cr progress", "10%\r20%\r30%\r\n", {"30%", ""}, {"10%", "20%", "30%", ""}},
        {"lf only ends lines as crlf does", "one\ntwo\n", {"one", "two", ""}, {"one", "two", ""}},
        {"blank lf lines", "a\n\nb\n", {"a", "", "b", ""}, {"a", "", "b", ""}},
        {"crlf and lf mixed", "a\r\nb\nc\r\n", {"a", "b", "c", ""}, {"a", "b", "c", ""}},
        {"bare cr then lf rewrites in place", "10%\r20%\n", {"20%", ""}, {"10%", "20%", ""}},
        {"no line end", "tail", {"tail"}, {"tail"}},
        {"nothing", "", {""}, {""}},
        {"600 chars is one entry", a600 + "\r\n", {a600, ""}, {a600, ""}},
        {"exactly 256", rep('x', 256) + "\r\n", {rep('x', 256), ""}, {rep('x', 256), ""}},
        {"long error line", longError + "\r\n", {longError, ""}, {longError, ""}},
        {"long line rewritten in place", a600 + "\r" + rep('d', 300) + "\r\n",
         {rep('d', 300), ""}, {a600, rep('d', 300), ""}},
        {"zero byte cuts a long line", rep('z', 300) + std::string(1, '\0') + "rest\r\n",
         {rep('z', 300), ""}, {rep('z', 300), ""}},
        {"zero byte cuts", std::string("ab\0cd\r\n", 7), {"ab", ""}, {"ab", ""}},
        {"no line end in pieces of 64 KiB", rep('n', 2 * LineAssembler::MaxPiece + 100),
         {rep('n', LineAssembler::MaxPiece), rep('n', LineAssembler::MaxPiece), rep('n', 100)},
         {rep('n', LineAssembler::MaxPiece), rep('n', LineAssembler::MaxPiece), rep('n', 100)}},
        {"lf before cr", "a\nb\r", {"a", ""}, {"a", "b", ""}}, // the final delivery replaces b
    };
}

void runAssembly(const AssemblyCase &c, size_t chunk)
{
    LineList lines;
    std::vector<std::string> delivered;
    LineAssembler as(lines, [&](LineList &l) { delivered.push_back(l.back()); });
    for (size_t i = 0; i < c.input.size(); i += chunk)
        as.feed(c.input.data() + i, std::min(chunk, c.input.size() - i));
    as.finish();
    EXPECT_EQ(lines, c.entries) << c.name << " chunk " << chunk;
    EXPECT_EQ(delivered, c.delivered) << c.name << " chunk " << chunk;
}

} // namespace

TEST(LineAssembler, TableWholeByteByByteAndInChunks)
{
    for (const AssemblyCase &c : assemblyCases())
        for (size_t chunk : {size_t(100000), size_t(1), size_t(3), size_t(7), size_t(257)})
            runAssembly(c, chunk);
}

TEST(LineAssembler, CallbackThatRemovesTheOnlyEntryGetsANewEntry)
{
    LineList lines;
    int calls = 0;
    LineAssembler as(lines, [&](LineList &l) {
        if (++calls == 1)
            l.clear(); // the listener drops the first line
    });
    as.feed("first\rsecond\r", 13);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "second");
}

TEST(LineAssembler, WithoutCallbackStillFillsTheList)
{
    LineList lines{"kept"};
    LineAssembler as(lines, nullptr);
    as.feed("x\r\n", 3);
    as.finish();
    EXPECT_EQ(lines, (LineList{"kept", "x", ""})); // the list is not cleared
}

TEST(SplitCommandLine, WindowsRules)
{
    struct Case {
        std::string text;
        std::vector<std::string> args;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"a b\tc", {"a", "b", "c"}},
        {"  -ini=Game.ini   -log ", {"-ini=Game.ini", "-log"}},
        {"\"a b\" c", {"a b", "c"}},
        {"x\"a b\"y", {"xa by"}},
        {"\"\"", {""}},
        {"a\\\\b", {"a\\\\b"}},              // backslashes alone are literal
        {"a\\\"b", {"a\"b"}},                // odd count: a literal quote
        {"\"a\\\\\" b", {"a\\", "b"}},       // even count: half of them, the quote closes
        {"\"a\\\\\\\"b\"", {"a\\\"b"}},      // three: one backslash and a literal quote
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}}, // doubled quote inside quotes
        {"\"open end", {"open end"}},
        {"C:\\Game\\System\\ -x", {"C:\\Game\\System\\", "-x"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(splitCommandLine(c.text), c.args) << c.text;
}

namespace {

// A minimal "MZ" header pointing at a "PE" image of the given characteristics and subsystem.
std::string peImage(uint16_t characteristics, uint16_t subsystem)
{
    std::string b(0x80 + 24 + 224, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    b[60] = char(0x80);
    b[0x80] = 'P';
    b[0x81] = 'E';
    b[0x80 + 4 + 18] = char(characteristics & 0xff);
    b[0x80 + 4 + 19] = char(characteristics >> 8);
    b[0x80 + 24 + 68] = char(subsystem & 0xff);
    return b;
}

std::string neImage(char target)
{
    std::string b(0x80 + 64, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    b[60] = char(0x80);
    b[0x80] = 'N';
    b[0x81] = 'E';
    b[0x80 + 54] = target;
    return b;
}

std::string errorOf(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const std::exception &e) {
        return e.what();
    }
    return "(no error)";
}

} // namespace

TEST(ChooseCommand, RefusalsAndMessages)
{
    QTemporaryDir dir;
    const std::string d = QFile::encodeName(dir.path()).toStdString();
    writeBytes(dir.path() + "/gui.exe", peImage(0x0002, 2));
    writeBytes(dir.path() + "/lib.exe", peImage(0x2002, 3));
    writeBytes(dir.path() + "/obj.exe", peImage(0x0000, 3));
    writeBytes(dir.path() + "/w16.exe", neImage(2));
    writeBytes(dir.path() + "/os2.exe", neImage(1));
    writeBytes(dir.path() + "/text.exe", "hello world, no program here");
    writeBytes(dir.path() + "/short.exe", "MZ");
    writeBytes(dir.path() + "/tool.com", "anything");
    writeBytes(dir.path() + "/run.bat", "@echo off");
    writeBytes(dir.path() + "/console.exe", peImage(0x0002, 3));

    struct Case {
        std::string name;
        std::string message;
    } cases[] = {
        {d + "/notes.txt", d + "/notes.txt has invalid file extension"},
        {d + "/missing.exe", "Could not find file " + d + "/missing.exe"},
        {d + "/gui.exe", "Executable image is not a supported type"},
        {d + "/lib.exe", "Executable image is not a supported type"},
        {d + "/w16.exe", "Executable image is not a supported type"},
        {d + "/os2.exe", "Executable image is not a supported type"},
        {d + "/tool.com", "Executable image is not a supported type"},
        {d + "/run.bat", "Executable image is not a supported type"},
        {d + "/RUN.CMD", "Executable image is not a supported type"},
        {d + "/obj.exe", "File is not executable"},
        {d + "/text.exe", "Dos signature not present"},
        {d + "/short.exe", "Read beyond end of file"},
        // A Windows console program needs wine, and the search path here has none.
        {d + "/console.exe", "Executable image is not a supported type"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorOf([&] { chooseCommand(c.name, {"make"}, "/nonexistent"); }), c.message)
            << c.name;
}

TEST(ChooseCommand, FindsScriptsAndRunsWindowsProgramsThroughWine)
{
    QTemporaryDir dir;
    const std::string d = QFile::encodeName(dir.path()).toStdString();
    writeScript(dir.path() + "/System/ZUND.EXE", "echo hi\n");
    writeScript(dir.path() + "/bin/wine", "echo wine\n");
    writeScript(dir.path() + "/bin/mytool", "echo tool\n");
    writeBytes(dir.path() + "/console.exe", peImage(0x0002, 3));

    // The fixed name is found without regard to letter case; the parameters follow unchanged.
    Command c = chooseCommand(d + "/System/Zund.exe", {"make", "a b"}, "");
    EXPECT_FALSE(c.cannotExamine);
    EXPECT_EQ(c.argv, (std::vector<std::string>{d + "/System/ZUND.EXE", "make", "a b"}));

    // A bare name without extension is searched on the path.
    c = chooseCommand("mytool", {}, d + "/bin");
    EXPECT_EQ(c.argv, (std::vector<std::string>{d + "/bin/mytool"}));

    c = chooseCommand(d + "/console.exe", {"make"}, d + "/bin");
    EXPECT_EQ(c.argv, (std::vector<std::string>{d + "/bin/wine", d + "/console.exe", "make"}));

    // A library with the console subsystem is still no program, wine or not.
    writeBytes(dir.path() + "/lib.exe", peImage(0x2002, 3));
    EXPECT_EQ(errorOf([&] { chooseCommand(d + "/lib.exe", {"make"}, d + "/bin"); }),
              "Executable image is not a supported type");
}

TEST(ChooseCommand, ScriptInterpretersAreCheckedAsTheSystemWouldStartThem)
{
    QTemporaryDir dir;
    const std::string d = QFile::encodeName(dir.path()).toStdString();
    writeScript(dir.path() + "/bin/zundsh", "echo sh\n");
    struct Case {
        std::string firstLine;
        std::string message; // empty: the script runs
    } cases[] = {
        {"#!/usr/bin/env zundsh\n", ""},
        {"#!/usr/bin/env -S zundsh -x\n", ""},
        {"#!" + d + "/bin/zundsh\n", ""},
        {"#!/usr/bin/env " + d + "/bin/zundsh\n", ""},
        {"#!/usr/bin/env nozundsh\n", "Could not find file nozundsh on the search path"},
        {"#!/usr/bin/env -S nozundsh -x\n", "Could not find file nozundsh on the search path"},
        {"#!" + d + "/bin/zundsh\r\n", "Could not find file " + d + "/bin/zundsh: "},
        {"#!/usr/bin/env zundsh\r\n", "Could not find file zundsh: "},
        {"#!" + d + "/bin/zundsh -e\r\n", "Could not start " + d + "/Zund.exe: "},
    };
    for (const Case &c : cases) {
        writeBytes(dir.path() + "/Zund.exe", c.firstLine + "make\n");
        ::chmod(QFile::encodeName(dir.path() + "/Zund.exe").constData(), 0755);
        const std::string got =
            errorOf([&] { chooseCommand(d + "/Zund.exe", {"make"}, d + "/bin"); });
        if (c.message.empty())
            EXPECT_EQ(got, "(no error)") << c.firstLine;
        else
            EXPECT_EQ(got.substr(0, c.message.size()), c.message) << c.firstLine << got;
        EXPECT_EQ(got.find('\r'), std::string::npos) << c.firstLine;
    }
}

TEST(ChooseCommand, LockedOrReadOnlyProgramIsNotStarted)
{
    QTemporaryDir dir;
    const QString p = dir.path() + "/Zund.exe";
    writeScript(p, "echo hi\n");
    ::chmod(QFile::encodeName(p).constData(), 0555);
    Command c = chooseCommand(QFile::encodeName(p).toStdString(), {"make"}, "");
    EXPECT_TRUE(c.cannotExamine);
    LineList lines;
    ConsoleApp::Run run;
    EXPECT_EQ(run.execute(c, lines, nullptr), CannotExamine);
    EXPECT_TRUE(lines.empty());
}

TEST(ConsoleRun, ArgumentsPassUnchangedStderrJoinsAndExitCode)
{
    QTemporaryDir dir;
    const QString p = dir.path() + "/Zund.exe";
    // Each argument on a line of its own, framed so blanks and quotes show; one line to stderr.
    writeScript(p, "for a in \"$@\"; do printf '[%s]\\r\\n' \"$a\"; done\n"
                   "echo oops >&2\nexit 3\n");
    LineList lines;
    int calls = 0;
    ConsoleApp::Run run;
    uint32_t code = run.execute(
        chooseCommand(QFile::encodeName(p).toStdString(), {"make", "a b", "$HOME", "\"q\"", ";ls"}),
        lines, [&](LineList &) { ++calls; });
    EXPECT_EQ(code, 3u);
    EXPECT_EQ(lines, (LineList{"[make]", "[a b]", "[$HOME]", "[\"q\"]", "[;ls]", "oops", ""}));
    EXPECT_EQ(calls, 7);
}

TEST(ConsoleRun, ChildThatKeepsRunningAfterItsOutputEnded)
{
    QTemporaryDir dir;
    const QString p = dir.path() + "/Zund.exe";
    writeScript(p, "echo done\nexec 1>&- 2>&-\nsleep 5\n");
    LineList lines;
    ConsoleApp::Run run;
    const auto t0 = std::chrono::steady_clock::now();
    uint32_t code = run.execute(chooseCommand(QFile::encodeName(p).toStdString(), {}), lines,
                                nullptr, 300);
    EXPECT_EQ(code, StillActive);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3));
    EXPECT_EQ(lines, (LineList{"done", ""}));
}

TEST(ConsoleRun, CancelFromTheCallbackEndsTheChild)
{
    QTemporaryDir dir;
    const QString p = dir.path() + "/Zund.exe";
    writeScript(p, "printf 'first\\r\\n'\nsleep 30\necho never\n");
    LineList lines;
    ConsoleApp::Run run;
    const auto t0 = std::chrono::steady_clock::now();
    run.execute(chooseCommand(QFile::encodeName(p).toStdString(), {}), lines,
                [&](LineList &) { run.cancel(); });
    EXPECT_TRUE(run.cancelled());
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
}

TEST(ConsoleRun, OutputWithoutLineEndsKeepsTheCallerWorkingInBoundedPieces)
{
    QTemporaryDir dir;
    const QString p = dir.path() + "/Zund.exe";
    // Ends by itself after a few seconds, so that a run that never lets the caller work ends.
    writeScript(p, "end=$((SECONDS+4)); while [ $SECONDS -lt $end ]; do printf xxxxxxxx; done\n");
    LineList lines;
    size_t longest = 0;
    ConsoleApp::Run run;
    int idles = 0;
    run.idle = [&] {
        if (++idles == 30)
            run.cancel();
    };
    const auto t0 = std::chrono::steady_clock::now();
    run.execute(chooseCommand(QFile::encodeName(p).toStdString(), {}), lines,
                [&](LineList &l) { longest = std::max(longest, l.back().size()); });
    EXPECT_TRUE(run.cancelled());
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    EXPECT_LE(longest, LineAssembler::MaxPiece);
    for (const std::string &l : lines)
        EXPECT_LE(l.size(), LineAssembler::MaxPiece);
}

TEST(ConsoleRun, StopTerminatesThenKillsAndSignalsAreToldApart)
{
    QTemporaryDir dir;
    const QString p = dir.path() + "/Zund.exe";
    // Ignores the request to end: the kill after the grace time ends it.
    writeScript(p, "trap '' TERM\nprintf 'first\\r\\n'\nsleep 30\n");
    LineList lines;
    ConsoleApp::Run run;
    auto t0 = std::chrono::steady_clock::now();
    run.execute(chooseCommand(QFile::encodeName(p).toStdString(), {}), lines,
                [&](LineList &) { run.stop(); });
    EXPECT_TRUE(run.stopped());
    EXPECT_FALSE(run.cancelled());
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1900));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(6));
    EXPECT_EQ(run.termSignal(), SIGKILL);

    writeScript(p, "printf 'crash\\r\\n'\nkill -SEGV $$\n");
    const uint32_t code =
        run.execute(chooseCommand(QFile::encodeName(p).toStdString(), {}), lines, nullptr);
    EXPECT_EQ(code, 128u + SIGSEGV);
    EXPECT_EQ(run.termSignal(), SIGSEGV);
    writeScript(p, "exit 139\n");
    EXPECT_EQ(run.execute(chooseCommand(QFile::encodeName(p).toStdString(), {}), lines, nullptr),
              139u);
    EXPECT_EQ(run.termSignal(), 0);
}
