// The classification of compiler lines and what the compile window keeps of them.
#include "compile/CompilerOutput.h"
#include "compile/GameLogPoll.h"

#include <gtest/gtest.h>

namespace {
const std::string D20(20, '-');
}

TEST(CompilerOutput, ClassificationTable)
{
    using K = CompilerLineKind;
    struct Case {
        std::string line;
        K kind;
    } cases[] = {
        {"", K::Empty},
        {D20, K::Other},                     // exactly 20 dashes is no header
        {D20 + "-", K::Header},
        {D20 + "Core" + D20, K::Header},
        {"Parsing Actor", K::Progress},
        {"Parsing Actor.vsc(3) : Error, looks like one", K::Progress},
        {"compiling Actor", K::Progress},
        {"Compiling Actor", K::Other},       // exact letter case
        {"Actor.vsc(12) : Error, missing ';'", K::Error},
        {"Actor.vsc(12) : error, missing ';'", K::Other},
        {"Actor.vsc(40) : ExecWarning, unused local", K::Warning},
        {"x : Error, and : ExecWarning, both", K::Error},
        {"Success - 0 error(s), 0 warning(s)", K::Other},
    };
    for (const Case &c : cases)
        EXPECT_EQ(classifyCompilerLine(c.line), c.kind) << c.line;
}

TEST(CompilerOutput, HeadersProgressAndTheFirstErrorsText)
{
    CompileProgress p;
    p.apply(D20 + D20); // 40 characters: the package name is empty
    EXPECT_EQ(p.pkgName, "");
    EXPECT_EQ(p.status, "Preloading...");
    p.apply(D20 + "X" + D20); // 41
    EXPECT_EQ(p.pkgName, "X");
    p.apply(D20 + "Engine" + D20);
    EXPECT_EQ(p.pkgName, "Engine");
    p.apply("Parsing Actor");
    EXPECT_EQ(p.status, "Parsing Actor");
    p.apply(D20);
    EXPECT_EQ(p.status, D20);
    EXPECT_EQ(p.steps, 4);
    EXPECT_EQ(p.firstErrorText(), "");

    p.apply("A.vsc(1) : Error, first: Error, inner");
    p.apply("B.vsc(2) : Error, second");
    p.apply("C.vsc(3) : ExecWarning, careful");
    EXPECT_EQ(p.errors.size(), 2u);
    EXPECT_EQ(p.warnings.size(), 1u);
    EXPECT_EQ(p.firstErrorText(), " first: Error, inner");
    EXPECT_EQ(p.steps, 4); // errors and warnings move no gauge
}

TEST(CompilerOutput, AutoCloseDecision)
{
    // failed, at start, now -> closes
    EXPECT_FALSE(autoCloseAfterRun(false, false, false));
    EXPECT_TRUE(autoCloseAfterRun(false, true, false));
    EXPECT_TRUE(autoCloseAfterRun(false, false, true));
    EXPECT_FALSE(autoCloseAfterRun(true, true, true));
}

TEST(GameLogPoll, Decisions)
{
    FileStamp none;
    FileStamp log;
    log.exists = true;
    log.dev = 1;
    log.ino = 10;
    log.size = 100;
    log.mtime = {1000, 500};
    auto with = [&](auto change) {
        FileStamp f = log;
        change(f);
        return f;
    };
    GameLogPoll poll;
    EXPECT_EQ(poll.decide(true, false, none), GameLogPoll::Keep);   // no log yet
    EXPECT_EQ(poll.decide(false, false, log), GameLogPoll::Keep);   // hidden
    EXPECT_EQ(poll.decide(true, true, log), GameLogPoll::Keep);     // main window minimized
    EXPECT_EQ(poll.decide(true, false, log), GameLogPoll::Reload);  // first load
    poll.loaded(log, 100);
    EXPECT_EQ(poll.loadedBytes(), 100);
    EXPECT_EQ(poll.decide(true, false, log), GameLogPoll::Keep);    // unchanged
    EXPECT_EQ(poll.decide(true, false, none), GameLogPoll::Keep);   // vanished: the text stays
    struct {
        const char *name;
        FileStamp now;
        GameLogPoll::Action action;
    } cases[] = {
        {"grew", with([](FileStamp &f) { f.size = 140; f.mtime.tv_sec += 1; }), GameLogPoll::Append},
        {"grew within the same date", with([](FileStamp &f) { f.size = 140; }), GameLogPoll::Append},
        {"shrank", with([](FileStamp &f) { f.size = 60; }), GameLogPoll::Reload},
        {"rewritten, same size", with([](FileStamp &f) { f.mtime.tv_nsec = 900; }), GameLogPoll::Reload},
        {"earlier date", with([](FileStamp &f) { f.mtime.tv_sec -= 2; }), GameLogPoll::Reload},
        {"replaced, same size and date", with([](FileStamp &f) { f.ino = 11; }), GameLogPoll::Reload},
        {"replaced by a larger one", with([](FileStamp &f) { f.ino = 11; f.size = 140; }),
         GameLogPoll::Reload},
    };
    for (const auto &c : cases)
        EXPECT_EQ(poll.decide(true, false, c.now), c.action) << c.name;
}
