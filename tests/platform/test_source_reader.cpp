#include "platform/SourceReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

void put(const QString &path, const std::string &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), qint64(bytes.size()));
}

std::string all(SourceReader::File &f)
{
    std::string out = f.head;
    while (f.more(out)) {
    }
    return out;
}

// However many threads read ahead, the files come in the folders' order and each folder's name
// order, with exactly their bytes; what is no regular source is left out.
TEST(SourceReader, FilesComeInOrderWithTheirBytes)
{
    QTemporaryDir tmp;
    const QString a = tmp.path() + "/A", c = tmp.path() + "/C";
    QDir().mkpath(a);
    QDir().mkpath(c);
    put(a + "/b.vsc", "class b extends Object;\n");
    put(a + "/A.VSC", "class A extends Object;\r\n");
    put(a + "/.hidden.vsc", "x");
    put(a + "/note.txt", "x");
    QDir().mkpath(a + "/Folder.vsc");
    QFile::link(a + "/none.vsc", a + "/Dangling.vsc");
    ASSERT_EQ(::mkfifo(QFile::encodeName(a + "/Pipe.vsc").constData(), 0644), 0);
    // Larger than the first block: read on demand, block by block.
    std::string big(SourceReader::Reader::FirstBlock * 3 + 17, 'x');
    big[0] = 'c';
    put(a + "/Big.vsc", big);
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) {
        char n[16];
        std::snprintf(n, sizeof n, "F%03d.vsc", (i * 7) % 300);
        put(c + "/" + n, std::string(n) + "\r\n\x93\x94\r\n");
    }
    for (int i = 0; i < 300; ++i) {
        char n[16];
        std::snprintf(n, sizeof n, "F%03d.vsc", i);
        names.push_back(n);
        // Names longer than a short string's own room, each followed by a shorter one.
        if (i % 50 == 7) {
            const std::string longer = "F" + std::to_string(i + 1000) + "_" +
                                       std::string(size_t(20 + i / 10), 'n') + ".vsc";
            put(c + "/" + QString::fromStdString(longer), longer);
            names.push_back(longer);
        }
    }
    std::sort(names.begin(), names.end());
    const std::string ab = QFile::encodeName(a).toStdString();
    const std::string cb = QFile::encodeName(c).toStdString();
    for (int round = 0; round < 3; ++round) {
        SourceReader::Reader r({ab, ab + "/missing", cb, ab}, "vsc");
        std::vector<std::pair<size_t, std::string>> got;
        SourceReader::File f;
        while (r.next(f)) {
            EXPECT_EQ(f.error, 0) << f.name;
            const std::string bytes = all(f);
            const std::string dir = f.folder == 2 ? cb : ab;
            std::string want;
            FILE *in = std::fopen((dir + "/" + f.name).c_str(), "rb");
            ASSERT_NE(in, nullptr) << f.name;
            char buf[4096];
            for (size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;)
                want.append(buf, n);
            std::fclose(in);
            EXPECT_EQ(bytes, want) << f.name;
            got.push_back({f.folder, f.name});
        }
        std::vector<std::pair<size_t, std::string>> want = {
            {0, "A.VSC"}, {0, "Big.vsc"}, {0, "b.vsc"}};
        for (const std::string &n : names)
            want.push_back({2, n});
        want.insert(want.end(), {{3, "A.VSC"}, {3, "Big.vsc"}, {3, "b.vsc"}});
        EXPECT_EQ(got, want);
    }
}

// A regular file whose read fails comes with the reason; the files after it still come.
TEST(SourceReader, UnreadableFileComesWithItsError)
{
    QTemporaryDir tmp;
    // Read fails on this regular file for any user, root included.
    QFile::link("/proc/self/mem", tmp.path() + "/Locked.vsc");
    put(tmp.path() + "/Z.vsc", "class Z;");
    SourceReader::Reader r({QFile::encodeName(tmp.path()).toStdString()}, "vsc");
    SourceReader::File f;
    ASSERT_TRUE(r.next(f));
    EXPECT_EQ(f.name, "Locked.vsc");
    EXPECT_NE(f.error, 0);
    ASSERT_TRUE(r.next(f));
    EXPECT_EQ(f.name, "Z.vsc");
    EXPECT_EQ(f.error, 0);
    EXPECT_EQ(f.head, "class Z;");
    EXPECT_FALSE(r.next(f));
}

// Work given to the reader is done on every file that could be read, the consumer gets its
// result in head, and the order stays that of the folders even where a large folder comes first
// (a small one after it is listed sooner).
TEST(SourceReader, WorkIsDoneOnEachReadFileInTheFoldersOrder)
{
    QTemporaryDir tmp;
    std::vector<std::string> folders;
    std::vector<std::pair<size_t, std::string>> want;
    for (int d = 0; d < 6; ++d) {
        const QString dir = tmp.path() + "/D" + QString::number(d);
        QDir().mkpath(dir);
        folders.push_back(QFile::encodeName(dir).toStdString());
        const int files = d % 3 == 0 ? 1500 : 1;
        for (int i = 0; i < files; ++i) {
            char n[16];
            std::snprintf(n, sizeof n, "F%04d.vsc", i);
            put(dir + "/" + n, std::string(n) + (i % 2 ? "\n" : "\r\n"));
            want.push_back({size_t(d), n});
        }
    }
    std::string big(SourceReader::Reader::FirstBlock * 2 + 5, 'y');
    put(tmp.path() + "/D1/Big.vsc", big);
    want.insert(want.begin() + 1500, {1, "Big.vsc"});
    QFile::link("/proc/self/mem", tmp.path() + "/D2/Locked.vsc");
    want.insert(want.begin() + 1503, {2, "Locked.vsc"});
    const SourceReader::Work sizeAndStart = [](SourceReader::File &f) {
        std::string text = f.head;
        while (f.more(text)) {
        }
        f.head = std::to_string(text.size()) + ":" + text.substr(0, 5);
    };
    SourceReader::Reader r(folders, "vsc", sizeAndStart);
    std::vector<std::pair<size_t, std::string>> got;
    SourceReader::File f;
    while (r.next(f)) {
        got.push_back({f.folder, f.name});
        if (f.name == "Locked.vsc") {
            EXPECT_NE(f.error, 0);
            EXPECT_EQ(f.head, "");
            continue;
        }
        EXPECT_EQ(f.error, 0) << f.name;
        EXPECT_TRUE(f.atEnd) << f.name;
        if (f.name == "Big.vsc")
            EXPECT_EQ(f.head, std::to_string(big.size()) + ":yyyyy");
        else
            EXPECT_EQ(f.head, std::to_string(f.name.size() + (f.name[4] % 2 ? 1 : 2)) + ":" +
                                  f.name.substr(0, 5))
                << f.name;
    }
    EXPECT_EQ(got, want);
}

} // namespace
