#include "classtree/HeaderParser.h"

#include "platform/AnsiText.h"
#include "platform/AsciiCase.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"

#include <cerrno>
#include <cstring>

namespace HeaderParser {
namespace {

// Works on a window of the text that moves on as the scan needs more: the scan never looks back
// more than one byte, so what lies behind it is dropped, and a large source is read only as far
// as its header goes. The results are those of a scan over the whole text.
class Tokenizer {
public:
    // Works in text itself, which it drops from and appends to as it goes.
    Tokenizer(std::string &text, const More *more) : t_(text), more_(more) {}

    bool AtEnd() { return p_ >= t_.size() && !Fill(); }

    // The keyword search: the token after K1 or K2 (letter case ignored), or empty when Stop
    // (compared exactly) or the end of the text comes first.
    std::string FindKeyword(const char *k1, const char *k2, const char *stop)
    {
        while (!AtEnd()) {
            std::string tok = NextToken();
            if (stop && tok == stop)
                return std::string();
            if (sameTextAscii(tok, k1) || (k2 && sameTextAscii(tok, k2)))
                return NextToken();
        }
        return std::string();
    }

private:
    // Reads the next block; false at the end of the text.
    bool Fill()
    {
        if (!more_ || !*more_)
            return false;
        // Keep the byte before the position for Unget.
        const size_t keep = p_ > 0 ? p_ - 1 : 0;
        t_.erase(0, keep);
        p_ -= keep;
        const size_t before = t_.size();
        if (!(*more_)(t_) || t_.size() == before) {
            more_ = nullptr;
            return t_.size() > before;
        }
        return true;
    }
    unsigned char Peek()
    {
        if (p_ < t_.size())
            return (unsigned char)t_[p_];
        return Fill() && p_ < t_.size() ? (unsigned char)t_[p_] : 0;
    }
    unsigned char Next()
    {
        unsigned char c = Peek();
        ++p_;
        return c;
    }
    void Unget() { --p_; }

    // A "//" comment runs to the next line end; CR and LF both end it, so files with LF-only
    // line ends parse like CR LF ones.
    void SkipLine()
    {
        for (;;) {
            if (p_ >= t_.size() && !Fill())
                return;
            // The first of LF, CR and NUL, each searched for by the library's fast scan.
            const char *s = t_.data() + p_, *e = t_.data() + t_.size(), *q = e;
            for (const char stop : {'\n', '\r', '\0'})
                if (const void *f = std::memchr(s, stop, size_t(q - s)))
                    q = static_cast<const char *>(f);
            p_ += size_t(q - s);
            if (q < e) {
                if (*q != 0) // a NUL ends the comment but is read as the next byte
                    ++p_;
                return;
            }
        }
    }

    void SkipPastCommentEnd()
    {
        for (;;) {
            const size_t found = t_.find("*/", p_);
            if (found != std::string::npos) {
                p_ = found + 2;
                return;
            }
            // The "*" may end this block and its "/" begin the next one.
            if (p_ + 1 < t_.size())
                p_ = t_.size() - 1;
            if (!Fill()) {
                p_ = t_.size();
                return;
            }
        }
    }

    std::string NextToken()
    {
        std::string tok;
        for (;;) {
            // A run of bytes that can only belong to the token, taken in one go.
            if (p_ < t_.size()) {
                const char *s = t_.data() + p_, *e = t_.data() + t_.size(), *q = s;
                while (q < e && (unsigned char)*q > 32 && *q != '/' && *q != ';')
                    ++q;
                if (q > s) {
                    tok.append(s, size_t(q - s));
                    p_ += size_t(q - s);
                    continue;
                }
            }
            unsigned char c = Next();
            if (c == 0)
                return tok;
            if (c == '/' && Peek() == '/') {
                SkipLine();
                if (!tok.empty())
                    return tok;
                continue;
            }
            if (c == '/' && Peek() == '*') {
                // The search starts at that "*", so "/*/" is a whole comment.
                SkipPastCommentEnd();
                if (!tok.empty())
                    return tok;
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                if (!tok.empty())
                    return tok;
                continue;
            }
            if (c == ';') {
                if (tok.empty())
                    return ";";
                Unget();
                return tok;
            }
            if (c < 32)
                continue;
            tok += char(c);
        }
    }

    std::string &t_;
    size_t p_ = 0;
    const More *more_;
};

} // namespace

Names ParseClassHeaderText(const std::string &bytes)
{
    return ParseClassHeaderBlocks(bytes, nullptr);
}

namespace {

Names parseIn(std::string &text, const More *more)
{
    Tokenizer tk(text, more);
    Names n;
    n.ClassName = tk.FindKeyword("Class", nullptr, nullptr);
    n.ParentName = tk.FindKeyword("Extends", "Expands", ";");
    return n;
}

} // namespace

Names ParseClassHeaderBlocks(std::string first, const More *more)
{
    return parseIn(first, more);
}

Names ParseClassHeader(const QString &fileName)
{
    return ParseClassHeaderAt(AnsiText::pathToBytes(fileName));
}

Names ParseClassHeaderAt(const std::string &path)
{
    SourceReader::File f;
    if (!f.open(path)) {
        if (f.error == ENOENT)
            throw EFileError("File not found: " + path);
        throw EFileError("Cannot read file " + path);
    }
    return ParseSource(f, path);
}

Names ReadNames(SourceReader::File &f)
{
    const More more = [&f](std::string &out) { return f.more(out); };
    // The text stays in the file's buffer, which the reader may take back for the next file.
    return parseIn(f.head, f.atEnd ? nullptr : &more);
}

Names ParseSource(SourceReader::File &f, const std::string &path)
{
    Names n = ReadNames(f);
    if (f.error)
        throw EFileError("Cannot read file " + path + ": " + std::strerror(f.error));
    return n;
}

} // namespace HeaderParser
