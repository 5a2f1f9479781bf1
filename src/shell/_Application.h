#pragma once
// Creates the application and its seventeen windows in their fixed order, then runs the message
// loop until the main window closes.
int RunTolm(int argc, char **argv);

// The window creation alone (used by the program and by tests that start the whole shell).
void CreateWindows();

// Deletes every window of CreateWindows and clears the globals (tests start the shell afresh).
void DestroyWindows();

#include <functional>
class QString;
// Told of every window as it is created and of each step of the start-up continuation, in
// order (for tests of the start-up order).
extern std::function<void(const QString &)> StartupTrace;
void TraceStartup(const QString &step);
