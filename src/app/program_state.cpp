/*
 * Sets and releases the player's and maker's shared state; start-up resets only the player's
 * rectangle and list.
 */
#include "app/program_state.h"

#include "maker/maker_state.h"
#include "player/player_state.h"

void InitProgramState() {
    Playback().windowRect = {0, 0, 0, 0};
    Playback().pictures = PictureList();
}

void FreeProgramState() {
    Playback().windowRect = {0, 0, 0, 0};
    Playback().pictures.clear();
    MakerChoices().effectLetters.clear();
    MakerChoices().pictureFolder.clear();
}
