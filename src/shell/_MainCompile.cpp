// The main window's commands that belong to the compile run.
#include "compile/_Compile.h"
#include "shell/_Main.h"

void TMain::Compile1Click()
{
    Compile->RunCompile();
}
