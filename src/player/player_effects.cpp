/*
 * Gives each of the ten effects a form that takes no arguments. Each one builds the stage from the
 * player window with PlayerStage() at the moment of the call and passes it to the effect's
 * overload that takes a stage. An effect therefore always runs on the player window's components
 * as they are then.
 */
#include "player/player_effects.h"

#include "effects/axis_turn.h"
#include "effects/blinds.h"
#include "effects/bounce.h"
#include "effects/curtains.h"
#include "effects/dissolve.h"
#include "effects/spin_zoom.h"
#include "effects/throw_in.h"
#include "player/player_stage.h"

void PlayEffectBlindsHorizontal() {
    PlayEffectBlindsHorizontal(PlayerStage());
}
void PlayEffectBlindsVertical() {
    PlayEffectBlindsVertical(PlayerStage());
}
void PlayEffectSpinZoomCentre() {
    PlayEffectSpinZoomCentre(PlayerStage());
}
void PlayEffectDiagonalCurtain() {
    PlayEffectDiagonalCurtain(PlayerStage());
}
void PlayEffectSpinZoomCorner() {
    PlayEffectSpinZoomCorner(PlayerStage());
}
void PlayEffectSplitOpen() {
    PlayEffectSplitOpen(PlayerStage());
}
void PlayEffectThrowIn() {
    PlayEffectThrowIn(PlayerStage());
}
void PlayEffectDissolve() {
    PlayEffectDissolve(PlayerStage());
}
void PlayEffectBounce() {
    PlayEffectBounce(PlayerStage());
}
void PlayEffectAxisTurn() {
    PlayEffectAxisTurn(PlayerStage());
}
