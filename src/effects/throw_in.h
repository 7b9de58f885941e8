#pragma once
// Throw-in: what the canvas shows is captured and brought in on the animation box, turned a quarter turn
// clockwise, from the left; it slides right until its centre is at the middle of the box and turns back
// upright, ending exactly over the canvas's picture; then the canvas is shown again. The player variant runs
// on the player window, the preview variant on the maker window.
#include "effects/stage.h"

namespace effects {

void PlayEffectThrowIn(const Stage& stage);
void PreviewEffectThrowIn(const Stage& stage);

}  // namespace effects
