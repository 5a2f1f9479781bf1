/*
 * Holds the one UserMessages object that the whole program talks to, starting with a fallback that
 * prints to standard error. Callers reach it through instance, and install swaps it for another.
 * Exceptions caught by guarded arrive through showDefaultError and end in the showError of
 * whichever object is installed.
 */
#include "platform/UserMessages.h"

#include <cstdio>

namespace {
// What answers before the program installs its implementation: nothing here may open a window,
// so each message goes to standard error and every question gets its safe answer.
class StandardErrorMessages : public UserMessages {
public:
    void showMessage(const QString &text) override { write(text); }
    void showError(const QString &text) override { write(text); }
    Answer askYesNo(const QString &text) override
    {
        write(text);
        return No;
    }
    Answer askYesNoCancelAll(const QString &text) override
    {
        write(text);
        return Cancel;
    }
    QString openFileName(const QString &, const QString &, const QString &) override
    {
        return QString();
    }
    QStringList openFileNames(const QString &, const QString &, const QString &) override
    {
        return {};
    }
    QString saveFileName(const QString &, const QString &, const QString &, bool) override
    {
        return QString();
    }
    QString existingDirectory(const QString &, const QString &) override { return QString(); }
    void playAlert(const QString &) override {}

private:
    static void write(const QString &text) { std::fprintf(stderr, "%s\n", qPrintable(text)); }
};

std::unique_ptr<UserMessages> &current()
{
    // Built on first use, so a message sent during static initialisation still finds an object.
    static std::unique_ptr<UserMessages> m = std::make_unique<StandardErrorMessages>();
    return m;
}
} // namespace

UserMessages &UserMessages::instance()
{
    return *current();
}

std::unique_ptr<UserMessages> UserMessages::install(std::unique_ptr<UserMessages> m)
{
    // The old object is moved out first, so it survives the swap and the caller can install it
    // again later. instance dereferences the pointer unchecked, so m must hold an object.
    std::unique_ptr<UserMessages> old = std::move(current());
    current() = std::move(m);
    return old;
}

void showDefaultError(const std::exception &e)
{
    UserMessages::instance().showError(QString::fromLocal8Bit(e.what()));
}
