/*
 * Runs start-up in a fixed order, then blocks in the message loop until it ends.
 */
#include "app/program_start.h"

#include "app/program_state.h"
#include "app/window_wiring.h"
#include "platform/runtime.h"
#include "player/player_window.h"

int ProgramStart(int argc, char** argv) {
    platform::InitRuntime(argc, argv);
    InitProgramState();
    ConnectWindows();
    // Registered after InitProgramState, so the exit routine releases state that already exists.
    platform::RegisterExitRoutine(FreeProgramState);
    LoadPlayerWindow();
    platform::RunMessageLoop();
    platform::ShutdownRuntime();
    return 0;
}
