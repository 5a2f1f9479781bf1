#pragma once
// The Errors & Warnings window: the error and warning lines of the latest compile run.
#include "shell/_ToolForm.h"

#include <string>

class LogView;

class TErrors : public TToolForm {
    Q_OBJECT
public:
    TErrors();

    LogView *ErrorLog = nullptr;

    void Clear();
    // Appends one line of compiler output (bytes), as plain text.
    void AppendLine(const std::string &line);
    QStringList Lines();
};

extern TErrors *Errors;
