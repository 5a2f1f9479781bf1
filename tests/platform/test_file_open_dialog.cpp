// The Open dialog lists and opens the names the file system stores, Windows-1252 ones too.
#include "platform/AnsiText.h"
#include "platform/FileOpenDialog.h"
#include "platform/FileSystem.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(FileOpenDialog, ListsAndOpensWindows1252NamesAndFolders)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string root = AnsiText::pathToBytes(tmp.path());
    const std::string sub = root + "/Cr\xe8me";
    const std::vector<std::string> files = {root + "/caf\xe9.vsc", root + "/Plain.vsc",
                                            root + "/notes.txt", root + "/README",
                                            sub + "/\x80uro.vsc"};
    ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
    for (const std::string &f : files) {
        const int fd = ::open(f.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    // QTemporaryDir cannot remove names that are not UTF-8.
    const auto remove = qScopeGuard([&] {
        for (const std::string &f : files)
            ::unlink(f.c_str());
        ::rmdir(sub.c_str());
    });

    TFileOpenDialog d(nullptr, "Open", tmp.path(),
                      "VeltorScript Source (*.vsc);;All Files (*.*)");
    const QString cafe = QString::fromUtf8("caf\u00E9.vsc");
    const QString creme = QString::fromUtf8("Cr\u00E8me");
    EXPECT_EQ(d.listedNames(), (QStringList{creme, "Plain.vsc", cafe}));
    d.typeBox()->setCurrentIndex(1); // every file, names without a dot too
    EXPECT_EQ(d.listedNames(), (QStringList{creme, "Plain.vsc", "README", cafe, "notes.txt"}));

    // The name as the user types it opens the stored file.
    d.nameBox()->setText(cafe);
    d.tryOpen();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(AnsiText::pathToBytes(d.selectedFile()), root + "/caf\xe9.vsc");
    std::string bytes;
    EXPECT_TRUE(FileSystem::readFile(d.selectedFile(), bytes));

    // A Windows-1252 folder is entered and its files listed.
    TFileOpenDialog e(nullptr, "Open", tmp.path(), "All Files (*.*)");
    e.nameBox()->setText(creme);
    e.tryOpen();
    EXPECT_NE(e.result(), QDialog::Accepted);
    EXPECT_EQ(AnsiText::pathToBytes(e.folder()), sub);
    EXPECT_EQ(e.listedNames(), QStringList{QString::fromUtf8("\u20ACuro.vsc")});
    e.nameBox()->setText(QString::fromUtf8("\u20ACuro.vsc"));
    e.tryOpen();
    EXPECT_EQ(e.result(), QDialog::Accepted);
    EXPECT_EQ(AnsiText::pathToBytes(e.selectedFile()), sub + "/\x80uro.vsc");
}

} // namespace
