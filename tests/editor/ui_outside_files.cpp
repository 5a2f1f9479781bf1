// Files the editors share with the world outside the program: the last run's files reopened at
// start-up, and a file changed on disk behind an editor.
#include "ShellFixture.h"

#include "editor/_DocumentManager.h"
#include "editor/_Editor.h"
#include "platform/TextComponent.h"

#include <QFile>
#include <QMdiArea>
#include <QTabBar>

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
        for (TEditor *e : std::vector<TEditor *>(Main ? Main->EditorList() : std::vector<TEditor *>()))
            e->CloseApproved();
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

} // namespace
