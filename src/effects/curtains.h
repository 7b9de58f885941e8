#pragma once
// The curtain effects: two white covers slide off the canvas to uncover its picture. The diagonal curtain
// moves one cover right and one down, so the picture grows from the canvas's top-left corner in the canvas's
// own proportions; split open parts an upper and a lower cover from the middle line. The player variants run
// on the player window, the previews on the maker window.
#include "effects/stage.h"

namespace effects {

void PlayEffectDiagonalCurtain(const Stage& stage);
void PreviewEffectDiagonalCurtain(const Stage& stage);
void PlayEffectSplitOpen(const Stage& stage);
void PreviewEffectSplitOpen(const Stage& stage);

}  // namespace effects
