#pragma once
// Starts the whole shell (all seventeen windows) in a game folder of the test's own, with
// scripted messages, and tears it down again.
#include "editor/_Editor.h"
#include "platform/FileSystem.h"
#include "ScriptedMessages.h"
#include "shell/_Application.h"
#include "shell/_Main.h"
#include "MouseInput.h"
#include "Wait.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

class ShellFixture : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString game;    // the game folder
    QString system;  // its System folder, the program folder
    ScriptedMessages::Scope msgs;
    QString savedCwd = QDir::currentPath();

    void SetUp() override
    {
        game = tmp.path() + "/Brakmoor";
        system = game + "/System";
        QDir().mkpath(system);
        QDir().mkpath(game + "/Core/Classes");
        writeFile(system + "/Brakmoor.ini", "[Editor.EditorEngine]\r\nEditPackages=Core\r\n");
        writeFile(game + "/Core/Classes/Object.vsc", "class Object;\r\n");
        // The data file that comes with the installation.
        writeFile(system + "/Tolm/ClassModifiers.tolm", "abstract\r\nnative\r\nconfig\r\n");
    }

    void TearDown() override
    {
        stop();
        QDir::setCurrent(savedCwd);
        TMain::ProgramFolderOverride.clear();
    }

    // Closes every editor without its save question: editors a test left modified must not ask
    // at its end.
    static void closeEditorsUnasked()
    {
        for (TEditor *e : std::vector<TEditor *>(Main ? Main->EditorList() : std::vector<TEditor *>()))
            e->CloseApproved();
    }

    static void writeFile(const QString &path, const std::string &bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(FileSystem::writeFileAtomic(path, bytes));
    }
    static std::string readFile(const QString &path)
    {
        std::string b;
        FileSystem::readFile(path, b);
        return b;
    }
    // The source of class name in package pkg of the game, and writing it.
    QString classPath(const QString &pkg, const QString &name) const
    {
        return game + "/" + pkg + "/Classes/" + name + ".vsc";
    }
    void writeClass(const QString &pkg, const QString &name, const std::string &bytes)
    {
        writeFile(classPath(pkg, name), bytes);
    }
    QString tolmDir() const { return system + "/Tolm"; }
    QString iniPath() const { return system + "/Tolm/Tolm.ini"; }
    void writeIni(const std::string &text)
    {
        QDir().mkpath(tolmDir());
        writeFile(iniPath(), text);
    }
    std::string ini() const { return readFile(iniPath()); }

    void start()
    {
        TMain::ProgramFolderOverride = system;
        CreateWindows();
    }
    void stop()
    {
        if (Main)
            DestroyWindows();
    }
    // Asks the main window to close, as its close box does; true when it closed.
    bool closeMain()
    {
        Main->close();
        return Main->Closing;
    }
};
