#include "editor/_FindInFiles.h"

TFindInFiles *FindInFiles = nullptr;

TFindInFiles::TFindInFiles()
{
    FindInFiles = this;
    setWindowTitle("Find in files...");
}
