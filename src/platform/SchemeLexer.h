#pragma once
// The colouring engine. SchemeEngine styles one line at a time from the state the previous line
// ended in (inside a block comment, or a token carried on by the escape character), so an edit
// restyles from its own line on instead of from the top. SchemeLexer feeds it from the text
// component and keeps each line's end state in the component's line states.
#include "platform/SyntaxScheme.h"

#include <Qsci/qscilexercustom.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class SchemeEngine {
public:
    // Line end states.
    enum State { Normal = 0, BlockComment = 1, LineComment = 2, Directive = 3, StringBase = 8 };

    explicit SchemeEngine(const SyntaxScheme &scheme);

    const SyntaxScheme &scheme() const { return scheme_; }
    // Styles len bytes of one line (without its line break) into styles, starting in state in.
    // Returns the state at the line's end.
    int styleLine(const char *text, size_t len, int in, unsigned char *styles) const;
    // The style of the line break that ends a line in state out.
    int breakStyle(int out) const;

private:
    int keywordFont(const char *p, size_t n) const;
    size_t number(const char *p, size_t i, size_t len, int &font) const;
    size_t suffixes(const char *p, size_t i, size_t len) const;

    SyntaxScheme scheme_;
    std::vector<std::string> keywordStore_;
    std::unordered_map<std::string_view, int> keywords_; // upper-case word -> font entry
    size_t longestKeyword_ = 0;
};

// The text style a marked line is painted with (black on aqua).
constexpr int kHighlightLineStyle = 25;

class SchemeLexer : public QsciLexerCustom {
    Q_OBJECT
public:
    explicit SchemeLexer(const SyntaxScheme &scheme, QObject *parent = nullptr);

    const char *language() const override;
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QColor defaultPaper(int style) const override;
    QFont defaultFont(int style) const override;
    void styleText(int start, int end) override;

    const SchemeEngine &engine() const { return engine_; }
    // The line painted with the highlight style (-1: none).
    void setMarkedLine(int line) { markedLine_ = line; }
    int markedLine() const { return markedLine_; }
    // Overrides of the editor options: family, pixel height and the text background.
    void setBaseFont(const QString &family, int pixelHeight);
    void setTextBackground(const QColor &c) { background_ = c; }

    // The family used for "Courier New": itself when installed, else Liberation Mono.
    static QString fixedFamily(const std::string &wanted);
    static QFont fontFor(const QString &family, int pixelHeight, bool bold, bool italic,
                         bool underline);

private:
    SchemeEngine engine_;
    std::string language_;
    int markedLine_ = -1;
    QString familyOverride_;
    int heightOverride_ = 0;
    QColor background_;
};
