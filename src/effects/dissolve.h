#pragma once
// The dissolve: the picture comes onto the canvas in 4 x 4 blocks, in an order shuffled beforehand.
#include "effects/stage.h"

namespace effects {

// Player variant: reveals the canvas's background picture (the new slide) over the player window's client
// area.
void PlayEffectDissolve(const Stage& stage);
// Preview variant: reveals the maker canvas's design picture, whatever the canvas showed before.
void PreviewEffectDissolve(const Stage& stage);

}  // namespace effects
