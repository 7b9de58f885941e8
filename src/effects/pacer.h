#pragma once
// The pacing between the frames of an effect: sleeping, handling the window's pending events, painting the
// stage window. Every stage carries a pacer; the real one blocks, dispatches and paints through the platform.
#include "platform/component.h"

namespace effects {

class Pacer {
  public:
    virtual ~Pacer() = default;
    // Blocks for ms milliseconds (none for a negative value); nothing is painted or handled meanwhile.
    virtual void Sleep(int ms) = 0;
    // Dispatches every event already waiting (input, timers, paints) and returns.
    virtual void ProcessEvents() = 0;
    // Paints what waits to be painted in the window and its components; handles no input.
    virtual void Repaint(const platform::Window& window) = 0;

  protected:
    Pacer() = default;
    Pacer(const Pacer&) = default;
    Pacer& operator=(const Pacer&) = default;
};

// The pacer that really sleeps, handles events and paints (platform::SleepMs, ProcessPendingEvents and
// RepaintNow); one for the whole program.
Pacer& RealPacer();

}  // namespace effects
