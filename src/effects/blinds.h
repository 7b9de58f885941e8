#pragma once
// The blinds effects: white strips over the canvas that narrow pass by pass until the picture shows whole.
// "a" lays the strips one below the other, "b" side by side. The player variants run on the player window,
// the previews on the maker window.
#include "effects/stage.h"

namespace effects {

void PlayEffectBlindsHorizontal(const Stage& stage);
void PlayEffectBlindsVertical(const Stage& stage);
void PreviewEffectBlindsHorizontal(const Stage& stage);
void PreviewEffectBlindsVertical(const Stage& stage);

}  // namespace effects
