#include "editor/MemberScan.h"

#include "platform/AnsiText.h"
#include "platform/AsciiCase.h"

#include <algorithm>
#include <cstring>

namespace MemberScan {

MemberItem *MemberItem::add(std::string t, int l)
{
    auto item = std::make_unique<MemberItem>();
    item->text = std::move(t);
    item->line = l;
    item->parent = this;
    item->row = int(children.size());
    children.push_back(std::move(item));
    return children.back().get();
}

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

bool isWordChar(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// One refresh's scan state. Positions are 0-based indices into the text. Over an editor's text
// (UTF-8, its lines broken by CR LF, CR or LF) every break counts as the CR LF the scan was made
// for: a line is counted at a CR or at an LF that no CR precedes, a line comment ends at either,
// and the declarations are given back as the game's bytes.
class Scanner {
public:
    Scanner(std::string_view text, bool editorText, MemberItem *root)
        : text_(text), editorText_(editorText), root_(root), parent_(root)
    {
    }

    void run()
    {
        while (pos_ < text_.size()) {
            const std::string_view token = nextToken();
            if (sameTextAscii(token, "VAR"))
                addVariable(token.size());
            if (sameTextAscii(token, "FUNCTION"))
                addFunction(token.size());
            if (sameTextAscii(token, "EVENT"))
                addEvent(token.size());
            if (sameTextAscii(token, "STATE"))
                addState(token.size());
            if (token == "{" && parent_ != root_)
                ++depth_;
            if (token == "}" && parent_ != root_) {
                if (--depth_ <= 0) {
                    // Depth cannot fall below 0 (a state's body always opens with its brace),
                    // but a negative count must not keep the scan inside the state.
                    depth_ = 0;
                    parent_ = root_;
                    functions_ = globalFunctions_;
                    events_ = globalEvents_;
                }
            }
        }
    }

private:
    // Whether the character at i starts a line break (see the class).
    bool breakAt(size_t i) const
    {
        const char c = text_[i];
        return c == CR || (editorText_ && c == LF && (i == 0 || text_[i - 1] != CR));
    }

    // Words are runs of letters, digits and underscores; every other character is a token of
    // its own. A comment is consumed whole and gives the empty token, also when it follows a
    // word directly (the word is lost).
    std::string_view nextToken()
    {
        const size_t start = pos_;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '/' && pos_ + 1 < text_.size()) {
                if (text_[pos_ + 1] == '*') {
                    skipBlockComment();
                    return {};
                }
                if (text_[pos_ + 1] == '/') {
                    skipLineComment();
                    return {};
                }
            }
            if (isWordChar((unsigned char)c)) {
                ++pos_;
                continue;
            }
            if (pos_ > start)
                return text_.substr(start, pos_ - start);
            if (breakAt(pos_))
                ++lines_;
            ++pos_;
            return text_.substr(start, 1);
        }
        return text_.substr(start, pos_ - start);
    }

    // Consumes from the comment's opening "/" through the next "*/"; the characters counted
    // start with that "/", so "/*/" is a complete comment.
    void skipBlockComment()
    {
        const size_t start = pos_;
        while (pos_ < text_.size()) {
            if (breakAt(pos_))
                ++lines_;
            ++pos_;
            if (pos_ - start >= 2 && text_[pos_ - 2] == '*' && text_[pos_ - 1] == '/')
                return;
        }
    }

    // Consumes from the comment's "/" through the line break's first character.
    void skipLineComment()
    {
        while (pos_ < text_.size()) {
            const bool isBreak = breakAt(pos_);
            ++pos_;
            if (isBreak) {
                ++lines_;
                return;
            }
        }
    }

    // Whether only control characters and blanks stand between the line's start and the
    // keyword that ends at the position. The first line never counts.
    bool isLineStart(size_t keywordLength) const
    {
        if (pos_ < keywordLength + 1)
            return false;
        for (size_t i = pos_ - keywordLength; i-- > 0;) {
            const unsigned char c = (unsigned char)text_[i];
            if (c == CR || c == LF)
                return true;
            if (c > 32)
                return false;
        }
        return false;
    }

    // Copies up to the first stop character (left unread); runs of control characters and
    // blanks become one space; the result is trimmed. A character above 127 is one or more
    // bytes above 127 in either form, so the rule reads the same over both.
    std::string readDeclaration(const char *stops)
    {
        std::string out;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (std::strchr(stops, c) && c != '\0')
                break;
            if ((unsigned char)c > 32)
                out += c;
            else if (!out.empty() && out.back() != ' ')
                out += ' ';
            ++pos_;
        }
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
        return editorText_ ? AnsiText::bytesFromUtf8(out) : out;
    }

    MemberItem *groupOf(MemberItem *&current, MemberItem *&global, const char *local,
                        const char *globalName)
    {
        if (current)
            return current;
        if (depth_ > 0) {
            current = parent_->add(local);
        } else {
            current = root_->add(globalName);
            global = current;
        }
        return current;
    }

    void addVariable(size_t len)
    {
        if (!isLineStart(len))
            return;
        const std::string decl = readDeclaration(";{\"/\r\n");
        if (!variables_)
            variables_ = root_->add("Variables");
        variables_->add(decl, lines_);
    }

    void addFunction(size_t len)
    {
        if (!isLineStart(len))
            return;
        const std::string decl = readDeclaration(";(/\r\n");
        groupOf(functions_, globalFunctions_, "Functions", "Global Functions")->add(decl, lines_);
    }

    void addEvent(size_t len)
    {
        if (!isLineStart(len))
            return;
        const std::string decl = readDeclaration(";(/\r\n");
        groupOf(events_, globalEvents_, "Events", "Global Events")->add(decl, lines_);
    }

    // The state's body is the block opened by the next "{", wherever it stands: the walk to it
    // does not skip comments.
    void addState(size_t len)
    {
        if (!isLineStart(len))
            return;
        const std::string decl = readDeclaration("{/\n\r");
        if (!states_)
            states_ = root_->add("States");
        MemberItem *state = states_->add(decl, lines_);
        while (pos_ < text_.size() && text_[pos_] != '{') {
            if (breakAt(pos_))
                ++lines_;
            ++pos_;
        }
        parent_ = state;
        functions_ = nullptr;
        events_ = nullptr;
    }

    const std::string_view text_;
    const bool editorText_;
    size_t pos_ = 0;
    int lines_ = 0;
    MemberItem *root_;
    MemberItem *parent_;
    int depth_ = 0;
    MemberItem *variables_ = nullptr;
    MemberItem *states_ = nullptr;
    MemberItem *functions_ = nullptr;
    MemberItem *events_ = nullptr;
    MemberItem *globalFunctions_ = nullptr;
    MemberItem *globalEvents_ = nullptr;
};

} // namespace

std::unique_ptr<MemberItem> Scan(std::string_view text, const std::string &rootText)
{
    auto root = std::make_unique<MemberItem>();
    root->text = rootText;
    Scanner(text, false, root.get()).run();
    return root;
}

std::unique_ptr<MemberItem> ScanEditorText(std::string_view utf8, const std::string &rootText)
{
    auto root = std::make_unique<MemberItem>();
    root->text = rootText;
    Scanner(utf8, true, root.get()).run();
    return root;
}

int CompareItems(const std::string &a, const std::string &b)
{
    const size_t n = std::min(a.size(), b.size());
    const int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (c != 0)
        return c;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

void SortItems(MemberItem &item)
{
    std::stable_sort(item.children.begin(), item.children.end(),
                     [](const auto &x, const auto &y) { return CompareItems(x->text, y->text) < 0; });
    int row = 0;
    for (auto &c : item.children) {
        c->row = row++;
        SortItems(*c);
    }
}

} // namespace MemberScan
