#pragma once
// The platform's own start-up and the message loop.
#include <functional>

namespace platform {

// Starts the platform: the GUI toolkit, translations of its own dialog texts, the sound players. After it the
// program's directory is the current directory.
void InitRuntime(int& argc, char** argv);
// The routine that runs when the process ends.
void RegisterExitRoutine(std::function<void()> routine);
// Dispatches events until the last window of the program has been destroyed.
void RunMessageLoop();
// Ends the platform: runs the exit routine, closes the sound players.
void ShutdownRuntime();

}  // namespace platform
