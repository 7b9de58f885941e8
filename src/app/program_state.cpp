#include "app/program_state.h"

namespace {
ProgramState g_state;
}

ProgramState& State() {
    return g_state;
}

void InitProgramState() {
    g_state.windowRect = {0, 0, 0, 0};
    g_state.pictures = PictureList();
}

void FreeProgramState() {
    g_state.windowRect = {0, 0, 0, 0};
    g_state.pictures.clear();
    g_state.pictures.shrink_to_fit();
    g_state.effectLetters.clear();
    g_state.pictureFolder.clear();
}
