#include "shell/Shell.h"

#include "shell/_Main.h"

namespace Shell {

QWidget *Window() { return Main; }
bool Starting() { return Main && Main->Starting; }
bool Started() { return Main && Main->Started; }

void LogStatus(const QString &msg)
{
    if (Main)
        Main->LogStatus(msg);
}

QString GamePath() { return Main ? Main->GamePath : QString(); }
QString GameINI() { return Main ? Main->GameINI : QString(); }
QString TolmDir() { return Main ? Main->TolmDir() : QString("."); }

int ReadIniInt(const std::string &section, const std::string &key, int def)
{
    return Main ? Main->ReadIniInt(section, key, def) : def;
}

bool ReadIniBool(const std::string &section, const std::string &key, bool def)
{
    return Main ? Main->ReadIniBool(section, key, def) : def;
}

void WriteIniInt(const std::string &section, const std::string &key, int value)
{
    if (Main)
        Main->WriteIniInt(section, key, value);
}

void WriteIniBool(const std::string &section, const std::string &key, bool value)
{
    if (Main)
        Main->WriteIniBool(section, key, value);
}

TEditor *OpenFile(const QString &fileName) { return Main ? Main->OpenFile(fileName) : nullptr; }
TEditor *ActiveEditor() { return Main ? Main->ActiveEditor() : nullptr; }
std::vector<TEditor *> EditorList() { return Main ? Main->EditorList() : std::vector<TEditor *>(); }

bool IsDefaultPackage(const std::string &package)
{
    return Main && Main->IsDefaultPackage(package);
}

} // namespace Shell
