#pragma once
// The player window as the stage of the player's effects.
#include "effects/stage.h"

// The stage of the player window as last loaded, with the window's pacer.
effects::Stage PlayerStage();
