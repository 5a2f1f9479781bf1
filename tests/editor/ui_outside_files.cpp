// Files the editors share with the world outside the program: the last run's files reopened at
// start-up, and a file changed on disk behind an editor.
#include "ShellFixture.h"

#include "editor/_DocumentManager.h"
#include "editor/_Editor.h"
#include "platform/TextComponent.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QTabBar>

#include <sys/stat.h>

namespace {

class OutsideFiles : public ShellFixture {
protected:
    QString classes;

    void SetUp() override
    {
        ShellFixture::SetUp();
        classes = game + "/Core/Classes";
    }
    // Starts the shell once the test's files are in place.
    void startShell()
    {
        start();
        runEventLoopOnce();
        msgs->clear();
    }
    void TearDown() override
    {
        closeEditorsUnasked();
        ShellFixture::TearDown();
    }
};

// Each activation of an editor visits every other one, so the reopening activates one editor
// only, the front one, once all are in; the result is what opening them one by one gives.
TEST_F(OutsideFiles, ReopeningActivatesOnlyTheFrontEditor)
{
    constexpr int kFiles = 30;
    std::string list;
    QStringList names;
    for (int i = 0; i < kFiles; ++i) {
        // Every other file in LF, some names in another case than their class.
        names << classes + (i % 3 ? "/Gen" : "/gen") + QString::number(i) + ".vsc";
        writeFile(names.back(), "class Gen" + std::to_string(i) + " extends Object;" +
                                    (i % 2 ? "\n" : "\r\n"));
        list += names.back().toStdString() + "\r\n";
    }
    list += names[3].toStdString() + "\r\n"; // listed twice: no second editor
    startShell();
    writeFile(tolmDir() + "/FileList.tolm", list);

    int activations = 0;
    const auto counting = QObject::connect(Main->MdiArea, &QMdiArea::subWindowActivated, Main,
                                           [&](QMdiSubWindow *w) { activations += w != nullptr; });
    Main->ReloadFileList();
    QObject::disconnect(counting);

    EXPECT_EQ(activations, 1);
    ASSERT_EQ(int(Main->EditorList().size()), kFiles);
    // The line listed last but one, then the duplicate brought to the front.
    TEditor *front = Main->EditorList()[0];
    EXPECT_EQ(front->Caption().toStdString(), names[3].toStdString());
    EXPECT_EQ(Main->EditorList()[1]->Caption().toStdString(), names[kFiles - 1].toStdString());
    EXPECT_EQ(Main->MdiArea->activeSubWindow(), front);
    EXPECT_EQ(Main->FileTabs->count(), kFiles);
    EXPECT_EQ(Main->FileTabs->tabText(Main->FileTabs->currentIndex()).toStdString(), "gen3.vsc");
    EXPECT_TRUE(Main->updatesEnabled());
    EXPECT_TRUE(Main->FileTabs->isVisible());
    for (TEditor *e : Main->EditorList()) {
        EXPECT_TRUE(e->isVisible()) << e->Caption().toStdString();
        EXPECT_TRUE(e->isEnabled());
        EXPECT_TRUE(e->updatesEnabled());
        EXPECT_TRUE(e->DirMon->isRunning());
        EXPECT_FALSE(e->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(e->PanelText(1), "Checked-Out");
    }
    EXPECT_GE(front->ClassIndex, 0);
    EXPECT_TRUE(msgs->shown.empty()) << (msgs->shown.empty() ? "" : msgs->shown[0].text.toStdString());
}

// A checkout that removes the class folder and copies it back with a change: the editor still
// sees what happens to its file afterwards.
TEST_F(OutsideFiles, AReCreatedFolderIsStillWatched)
{
    writeFile(classes + "/Foo.vsc", "class Foo extends Object;\r\n");
    startShell();
    TEditor *e = Main->OpenFile(classes + "/Foo.vsc");
    ASSERT_NE(e, nullptr);
    e->Source->setCursorPosition(1, 0);
    e->Source->insert("// mine\n");
    msgs->answers = {UserMessages::No};
    ASSERT_TRUE(QDir(classes).removeRecursively());
    writeFile(classes + "/Foo.vsc", "class Foo extends Object;\r\nvar int Theirs;\r\n");
    EXPECT_TRUE(waitFor([&] { return msgs->texts("yesno").size() == 1; }));
    EXPECT_EQ(msgs->texts("yesno").value(0), "Foo.vsc has been changed outside of Tolm, reload?");
    // Made read-only outside, as a checkout of a locked file leaves it.
    ASSERT_EQ(::chmod(QFile::encodeName(classes + "/Foo.vsc").constData(), 0444), 0);
    EXPECT_TRUE(waitFor([&] { return e->PanelText(1) == "Not Checked-Out"; }));
    EXPECT_TRUE(e->Source->isReadOnly());
    EXPECT_TRUE(Main->FileSaveItemClick() == false);
    EXPECT_EQ(readFile(classes + "/Foo.vsc"), "class Foo extends Object;\r\nvar int Theirs;\r\n");
}

// Before every save the file's size and date are compared with those the editor knows; a file
// changed outside is overwritten only when the user says so.
TEST_F(OutsideFiles, ASaveAsksBeforeItOverwritesAnOutsideChange)
{
    writeFile(classes + "/Foo.vsc", "class Foo extends Object;\n");
    startShell();
    TEditor *e = Main->OpenFile(classes + "/Foo.vsc");
    ASSERT_NE(e, nullptr);
    e->Source->setCursorPosition(0, 0);
    e->Source->insert("// mine\n");
    // Changed outside while the editor does not hear of it.
    e->DirMon->stop();
    writeFile(classes + "/Foo.vsc", "class Foo extends Actor;\n");
    const std::string theirs = readFile(classes + "/Foo.vsc");

    msgs->answers = {UserMessages::No};
    EXPECT_FALSE(Main->SaveEditor(e));
    EXPECT_EQ(msgs->texts("yesno"), QStringList{"Foo.vsc has been changed outside of Tolm. Overwrite it?"});
    EXPECT_EQ(readFile(classes + "/Foo.vsc"), theirs);
    EXPECT_FALSE(QFile::exists(classes + "/Foo.~vsc")); // no backup, no write
    EXPECT_TRUE(e->Source->isModified());
    EXPECT_EQ(e->PanelText(2), "Modified");
    EXPECT_TRUE(e->DirMon->isRunning());
    // Save All and Save As onto its own name ask as well.
    msgs->clear();
    msgs->answers = {UserMessages::No};
    EXPECT_FALSE(Main->SaveAll1Click());
    EXPECT_EQ(msgs->texts("yesno").size(), 1);
    EXPECT_EQ(readFile(classes + "/Foo.vsc"), theirs);

    msgs->clear();
    msgs->answers = {UserMessages::Yes};
    EXPECT_TRUE(Main->FileSaveItemClick());
    EXPECT_EQ(msgs->texts("yesno").size(), 1);
    EXPECT_EQ(readFile(classes + "/Foo.vsc"), "// mine\nclass Foo extends Object;\n");
    EXPECT_EQ(readFile(classes + "/Foo.~vsc"), theirs);
    EXPECT_FALSE(e->Source->isModified());
    // What the program wrote itself is known: the next save asks nothing.
    msgs->clear();
    e->Source->insert("x");
    EXPECT_TRUE(Main->SaveEditor(e));
    EXPECT_TRUE(msgs->texts("yesno").isEmpty());
}

} // namespace
