#include "player/slide_timer.h"

void OnPlayTimerTick() {}
