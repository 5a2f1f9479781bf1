#include "classtree/HeaderParser.h"

#include "platform/AnsiText.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"

#include <sys/stat.h>

namespace HeaderParser {
namespace {

class Tokenizer {
public:
    explicit Tokenizer(const std::string &t) : t_(t) {}

    bool AtEnd() const { return p_ >= t_.size(); }

    // The keyword search: the token after K1 or K2 (letter case ignored), or empty when Stop
    // (compared exactly) or the end of the text comes first.
    std::string FindKeyword(const char *k1, const char *k2, const char *stop)
    {
        while (!AtEnd()) {
            std::string tok = NextToken();
            if (stop && tok == stop)
                return std::string();
            if (FileSystem::sameTextAscii(tok, k1) || (k2 && FileSystem::sameTextAscii(tok, k2)))
                return NextToken();
        }
        return std::string();
    }

private:
    unsigned char Peek() const { return p_ < t_.size() ? (unsigned char)t_[p_] : 0; }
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
        while (Peek() != 0) {
            unsigned char c = Next();
            if (c == '\r' || c == '\n')
                return;
        }
    }

    void SkipPastCommentEnd()
    {
        size_t found = t_.find("*/", p_);
        p_ = found == std::string::npos ? t_.size() : found + 2;
    }

    std::string NextToken()
    {
        std::string tok;
        for (;;) {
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

    const std::string &t_;
    size_t p_ = 0;
};

} // namespace

Names ParseClassHeaderText(const std::string &bytes)
{
    Tokenizer tk(bytes);
    Names n;
    n.ClassName = tk.FindKeyword("Class", nullptr, nullptr);
    n.ParentName = tk.FindKeyword("Extends", "Expands", ";");
    return n;
}

Names ParseClassHeader(const QString &fileName)
{
    return ParseClassHeaderAt(AnsiText::pathToBytes(fileName));
}

Names ParseClassHeaderAt(const std::string &path)
{
    std::string bytes;
    if (!FileSystem::readFileAt(path, bytes)) {
        struct stat st;
        if (::stat(path.c_str(), &st) != 0)
            throw EFileError("File not found: " + path);
        throw EFileError("Cannot read file " + path);
    }
    return ParseClassHeaderText(bytes);
}

} // namespace HeaderParser
