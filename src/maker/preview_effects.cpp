/*
 * Binds each of the ten effect previews to the maker window. Every parameterless variant builds
 * the stage anew from PreviewStage() at call time and runs the effect's stage-taking overload of
 * the same name, so a preview always draws on the maker window as last loaded.
 */
#include "maker/preview_effects.h"

#include "effects/axis_turn.h"
#include "effects/blinds.h"
#include "effects/bounce.h"
#include "effects/curtains.h"
#include "effects/dissolve.h"
#include "effects/spin_zoom.h"
#include "effects/throw_in.h"
#include "maker/preview_stage.h"

void PreviewEffectBlindsHorizontal() {
    PreviewEffectBlindsHorizontal(PreviewStage());
}
void PreviewEffectBlindsVertical() {
    PreviewEffectBlindsVertical(PreviewStage());
}
void PreviewEffectSpinZoomCentre() {
    PreviewEffectSpinZoomCentre(PreviewStage());
}
void PreviewEffectDiagonalCurtain() {
    PreviewEffectDiagonalCurtain(PreviewStage());
}
void PreviewEffectSpinZoomCorner() {
    PreviewEffectSpinZoomCorner(PreviewStage());
}
void PreviewEffectSplitOpen() {
    PreviewEffectSplitOpen(PreviewStage());
}
void PreviewEffectThrowIn() {
    PreviewEffectThrowIn(PreviewStage());
}
void PreviewEffectDissolve() {
    PreviewEffectDissolve(PreviewStage());
}
void PreviewEffectBounce() {
    PreviewEffectBounce(PreviewStage());
}
void PreviewEffectAxisTurn() {
    PreviewEffectAxisTurn(PreviewStage());
}
