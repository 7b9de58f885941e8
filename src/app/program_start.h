#pragma once

// Starts the program: prepares the platform, creates the program-wide state, opens the player window and runs
// the message loop until the last window is gone. Always returns 0.
int ProgramStart(int argc, char** argv);
