#pragma once
// The axis turn: the picture on the canvas turns about the canvas's vertical centre line twice, like a card
// turned over and back, and ends showing exactly what it showed before.
#include "effects/stage.h"

namespace effects {

// Player variant, on the player window.
void PlayEffectAxisTurn(const Stage& stage);
// Preview variant, on the maker window.
void PreviewEffectAxisTurn(const Stage& stage);

}  // namespace effects
