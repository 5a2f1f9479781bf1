#include "platform/AnsiText.h"

#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <sys/stat.h>

namespace AnsiText {

namespace {

bool validUtf8(QByteArrayView b)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(b); // decode() is lazy: the conversion runs here
    (void)decoded;
    return !utf8.hasError();
}

bool present(const std::string &path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

QString componentFromBytes(std::string_view name)
{
    const QByteArrayView b(name.data(), qsizetype(name.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(b);
    if (!utf8.hasError())
        return s;
    return QString::fromLatin1(b);
}

} // namespace

QString fromBytes(std::string_view bytes)
{
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

std::string toBytes(const QString &text)
{
    return text.toLatin1().toStdString();
}

QString pathFromBytes(std::string_view bytes)
{
    // The common case, a path that is UTF-8 throughout, in one decode.
    if (validUtf8(QByteArrayView(bytes.data(), qsizetype(bytes.size()))))
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    QString out;
    size_t start = 0;
    for (;;) {
        const size_t slash = bytes.find('/', start);
        out += componentFromBytes(bytes.substr(start, slash - start));
        if (slash == std::string_view::npos)
            return out;
        out += '/';
        start = slash + 1;
    }
}

std::string nameToBytes(const QString &name)
{
    return name.toUtf8().toStdString();
}

std::string pathToBytes(const QString &path)
{
    const std::string plain = nameToBytes(path);
    // Only a character from 0x80 to 0xFF can stand for a byte that is not UTF-8.
    const bool mayBeLatin1 =
        std::any_of(path.begin(), path.end(),
                    [](QChar ch) { return ch.unicode() >= 0x80 && ch.unicode() < 0x100; });
    if (!mayBeLatin1 || present(plain))
        return plain;
    // Each component that pathFromBytes gave as Latin-1 is turned back into its bytes where
    // those are on disk.
    std::string cur;
    const QStringList parts = path.split('/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            cur += '/';
        const QString &c = parts[i];
        std::string next = cur + nameToBytes(c);
        const bool latin1 =
            std::all_of(c.begin(), c.end(), [](QChar ch) { return ch.unicode() < 256; });
        if (latin1 && !c.isEmpty() && !present(next)) {
            const QByteArray raw = c.toLatin1();
            if (!validUtf8(raw) && present(cur + raw.toStdString()))
                next = cur + raw.toStdString();
        }
        cur = std::move(next);
    }
    return cur;
}

} // namespace AnsiText
