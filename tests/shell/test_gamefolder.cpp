/*
 * Pins DeriveGameFolder by a table: the first "system" counts even inside a longer folder name,
 * and a path without one comes back whole.
 */
#include "shell/GameFolder.h"

#include <gtest/gtest.h>

TEST(GameFolder, CutBeforeTheFirstSystemInAnyLetterCase)
{
    struct Case {
        const char *programFolder, *gameFolder;
    } cases[] = {
        {"/games/Brakmoor/System", "/games/Brakmoor"},
        {"/d/brakmoor/system/tools", "/d/brakmoor"},
        {"/c/SystemGames/Brakmoor/System", "/c"},
        {"/opt/brakmoor/bin", "/opt/brakmoor/bin"},
        {"/home/u/SYSTEM", "/home/u"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DeriveGameFolder(c.programFolder), QString(c.gameFolder)) << c.programFolder;
}
