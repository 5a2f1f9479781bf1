// Starts the program: the application title, the seventeen windows in their fixed order, then
// the message loop until the main window closes.
#include "shell/_Application.h"

int main(int argc, char **argv)
{
    return RunTolm(argc, argv);
}
