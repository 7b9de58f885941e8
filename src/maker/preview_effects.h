#pragma once
// The preview variants of the ten effects, each run on the maker window's stage.

void PreviewEffectBlindsHorizontal();
void PreviewEffectBlindsVertical();
void PreviewEffectSpinZoomCentre();
void PreviewEffectDiagonalCurtain();
void PreviewEffectSpinZoomCorner();
void PreviewEffectSplitOpen();
void PreviewEffectThrowIn();
void PreviewEffectDissolve();
void PreviewEffectBounce();
void PreviewEffectAxisTurn();
