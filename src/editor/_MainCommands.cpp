// The main window's commands routed to the active editor's text component.
#include "shell/_Main.h"

void TMain::UnDo1Click() {}
void TMain::ReDo1Click() {}
void TMain::EditCut1Execute() {}
void TMain::EditCopy1Execute() {}
void TMain::EditPaste1Execute() {}
void TMain::SelectAll1Click() {}
void TMain::Find1Click() {}
void TMain::FindandReplace1Click() {}
void TMain::FindAgain1Click() {}
void TMain::ComboBox1Enter() {}
