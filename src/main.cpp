// Starts the program: the desktop's message boxes and file dialogs, the application title, the
// seventeen windows in their fixed order, then the message loop until the main window closes.
#include "platform/DesktopMessages.h"
#include "shell/_Application.h"

#include <memory>

int main(int argc, char **argv)
{
    UserMessages::install(std::make_unique<DesktopMessages>());
    return RunTolm(argc, argv);
}
