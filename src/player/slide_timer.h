#pragma once
// The slide timer "时钟播放": each tick shows the next picture and runs a randomly drawn effect.

void OnPlayTimerTick();
