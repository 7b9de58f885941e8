#pragma once
// The player variants of the ten effects, each run on the player window's stage.

void PlayEffectBlindsHorizontal();
void PlayEffectBlindsVertical();
void PlayEffectSpinZoomCentre();
void PlayEffectDiagonalCurtain();
void PlayEffectSpinZoomCorner();
void PlayEffectSplitOpen();
void PlayEffectThrowIn();
void PlayEffectDissolve();
void PlayEffectBounce();
void PlayEffectAxisTurn();
