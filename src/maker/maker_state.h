#pragma once
// The maker's part of the program-wide state: it lives from start-up to the end of the process, so that the
// maker finds its choices again when it is opened once more.
#include "platform/text.h"

struct MakerState {
    // Letters "a" to "j" of the effects the maker has chosen; the player reads the stored key instead.
    platform::Text effectLetters;
    // The maker's chosen picture folder.
    platform::Text pictureFolder;
};

MakerState& MakerChoices();
