#pragma once
// The bounce: the canvas, already showing the new picture, is lifted above the window and falls into place,
// bouncing back with a decaying speed until it stands still at its rest top.
#include "effects/stage.h"

namespace effects {

// Player variant: the canvas comes to rest at top 0 of the player window.
void PlayEffectBounce(const Stage& stage);
// Preview variant: the maker canvas comes to rest at its design top.
void PreviewEffectBounce(const Stage& stage);

}  // namespace effects
