/*
 * Records every message, question and file dialog in one list, in the order the calls came, and
 * takes each reply from the front of one of two queues: one for questions, one for file names. A
 * test fills the queues before the code under test asks and looks at the list afterwards. The
 * nested guard puts such an instance in place through UserMessages::install, keeps the one it
 * replaced and puts that back when it goes.
 */
#pragma once
// UserMessages for tests: records everything shown and answers from a script, never blocking.
#include "platform/UserMessages.h"

#include <QStringList>
#include <deque>

class ScriptedMessages : public UserMessages {
public:
    struct Shown {
        QString kind; // "message", "error", "yesno", "yesnocancelall", "open", "save", "dir"
        QString text;
    };

    std::vector<Shown> shown;
    QStringList alerts;
    std::deque<Answer> answers;      // for the questions; Cancel (or No) when empty
    std::deque<QString> fileNames;   // for the file dialogs; "" when empty

    void showMessage(const QString &text) override { shown.push_back({"message", text}); }
    void showError(const QString &text) override { shown.push_back({"error", text}); }
    Answer askYesNo(const QString &text) override
    {
        shown.push_back({"yesno", text});
        return next(No);
    }
    Answer askYesNoCancelAll(const QString &text) override
    {
        shown.push_back({"yesnocancelall", text});
        return next(Cancel);
    }
    QString openFileName(const QString &caption, const QString &, const QString &) override
    {
        shown.push_back({"open", caption});
        return nextName();
    }
    // Recorded under the same kind as the other two open dialogs, so texts("open") returns the
    // captions of all three mixed.
    QString openNewFileName(const QString &caption, const QString &, const QString &) override
    {
        shown.push_back({"open", caption});
        return nextName();
    }
    // One queued name answers the whole dialog as a list of one; further names stay queued for
    // later dialogs.
    QStringList openFileNames(const QString &caption, const QString &, const QString &) override
    {
        shown.push_back({"open", caption});
        QString n = nextName();
        return n.isEmpty() ? QStringList() : QStringList{n};
    }
    QString saveFileName(const QString &caption, const QString &, const QString &,
                         bool = true) override
    {
        shown.push_back({"save", caption});
        return nextName();
    }
    QString existingDirectory(const QString &caption, const QString &) override
    {
        shown.push_back({"dir", caption});
        return nextName();
    }
    void playAlert(const QString &alias) override { alerts << alias; }

    QStringList texts(const QString &kind = QString()) const
    {
        QStringList out;
        for (const Shown &s : shown)
            if (kind.isEmpty() || s.kind == kind)
                out << s.text;
        return out;
    }
    // Forgets what was recorded but keeps the queued answers and file names, so a script can go on
    // across a clear.
    void clear()
    {
        shown.clear();
        alerts.clear();
    }

    // Installs a fresh scripted instance for the life of the guard.
    struct Scope {
        ScriptedMessages *m;
        std::unique_ptr<UserMessages> previous;
        Scope()
        {
            auto s = std::make_unique<ScriptedMessages>();
            // Taken before the move below, which leaves s empty.
            m = s.get();
            previous = UserMessages::install(std::move(s));
        }
        ~Scope() { UserMessages::install(std::move(previous)); }
        ScriptedMessages *operator->() { return m; }
    };

private:
    Answer next(Answer def)
    {
        if (answers.empty())
            return def;
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    QString nextName()
    {
        if (fileNames.empty())
            return QString();
        QString n = fileNames.front();
        fileNames.pop_front();
        return n;
    }
};
