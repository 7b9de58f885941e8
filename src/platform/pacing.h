#pragma once
// The steps between two frames of an effect.
#include "platform/component.h"

namespace platform {

// Blocks the thread; nothing is painted or handled meanwhile. A negative value sleeps 0.
void SleepMs(int ms);
// Dispatches every event already waiting (input, timers, paints) and returns.
void ProcessPendingEvents();
// Paints what waits to be painted in the window and its components; handles no input.
void RepaintNow(const Window& window);

}  // namespace platform
