#pragma once
// The Errors & Warnings window: the error and warning lines of the latest compile run.
#include "shell/_ToolForm.h"

#include <QElapsedTimer>

#include <string>

class QsciScintilla;

class TErrors : public TToolForm {
    Q_OBJECT
public:
    TErrors();
    QAction *ViewItem() const override;

    QsciScintilla *ErrorLog = nullptr;

    void Clear();
    // Appends one line of compiler output (bytes), as plain text. Lines arriving in a burst
    // reach the view together at a later pass of the event loop (within 100 ms).
    void AppendLine(const std::string &line);
    void Flush();
    QStringList Lines();

private:
    std::string pending_;
    bool flushQueued_ = false;
    QElapsedTimer sinceFlush_;
};

extern TErrors *Errors;
