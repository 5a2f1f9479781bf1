#pragma once
// The "Log Files" colouring of the game log: a line that begins with "ScriptLog:" is lime bold,
// "ScriptWarning:" yellow bold, "Warning:" aqua bold, every other line white, all on dark blue.
// The prefixes match in exact letter case, as the game writes them.
#include <Qsci/qscilexercustom.h>

#include <string_view>

namespace LogFileColouring {
enum Style { ScriptLog = 1, ScriptWarning = 2, Ordinary = 3, Warning = 4 };
Style styleOfLine(std::string_view line);
} // namespace LogFileColouring

class TLogFileLexer : public QsciLexerCustom {
public:
    explicit TLogFileLexer(QObject *parent = nullptr);
    const char *language() const override { return "Log Files"; }
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QColor defaultPaper(int style) const override;
    QFont defaultFont(int style) const override;
    void styleText(int start, int end) override;
};
