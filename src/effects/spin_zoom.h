#pragma once
// Spin zoom: what the canvas shows is captured and brought in on the animation box, growing from a tiny size
// to almost full size while it turns almost once clockwise; then the canvas is shown again. The centre effect
// grows the picture out of the middle of the box, the corner effect out of its top-left corner. Each has a
// player variant (the player window) and a preview variant (the maker window).
#include "effects/stage.h"

namespace effects {

void PlayEffectSpinZoomCentre(const Stage& stage);
void PreviewEffectSpinZoomCentre(const Stage& stage);
void PlayEffectSpinZoomCorner(const Stage& stage);
void PreviewEffectSpinZoomCorner(const Stage& stage);

}  // namespace effects
