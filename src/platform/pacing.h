#pragma once
// The steps between two frames of an effect, and a hook through which tests observe every step.
#include <functional>

#include "platform/component.h"

namespace platform {

// Blocks the thread; nothing is painted or handled meanwhile. A negative value sleeps 0.
void SleepMs(int ms);
// Dispatches every event already waiting (input, timers, paints) and returns.
void ProcessPendingEvents();
// Paints what waits to be painted in the window and its components; handles no input.
void RepaintNow(const Window& window);

enum class PacingKind { Sleep, ProcessEvents, Repaint };
// Called after every pacing step (the milliseconds for a sleep, else 0).
using PacingObserver = std::function<void(PacingKind kind, int ms)>;
// Installs an observer (an empty function removes it); gives the one it replaces.
PacingObserver SetPacingObserver(PacingObserver observer);
// Makes sleeps return at once (tests); they are still observed.
void SetInstantSleeps(bool instant);

}  // namespace platform
