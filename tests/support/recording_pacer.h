#pragma once
// A pacer for tests: it records every pacing step of an effect, returns from sleeps at once, and really
// handles events and paints, so that everything the effect relies on happens as in the program. While a
// PacerInUse lives, it paces the player's or the maker's stage.
#include <functional>
#include <utility>
#include <vector>

#include "effects/pacer.h"
#include "platform/component.h"

enum class PacingKind { Sleep, ProcessEvents, Repaint };

class RecordingPacer : public effects::Pacer {
  public:
    // Called after every step (the milliseconds for a sleep, else 0).
    using Observer = std::function<void(PacingKind kind, int ms)>;

    explicit RecordingPacer(Observer observer = {}) : observer_(std::move(observer)) {}

    void Sleep(int ms) override;
    void ProcessEvents() override;
    void Repaint(const platform::Window& window) override;

    // Every step so far, as (kind, milliseconds).
    const std::vector<std::pair<PacingKind, int>>& steps() const { return steps_; }

    // Sleeps block for their time when set; they return at once by default.
    bool realSleeps = false;

  private:
    void Note(PacingKind kind, int ms);

    Observer observer_;
    std::vector<std::pair<PacingKind, int>> steps_;
};

// Makes the pacer the one of the stage whose window is given (the player window or the maker window, as last
// loaded) while it lives; the window's own pacer comes back afterwards.
class PacerInUse {
  public:
    PacerInUse(const platform::Window& stageWindow, effects::Pacer& pacer);
    ~PacerInUse();
    PacerInUse(const PacerInUse&) = delete;
    PacerInUse& operator=(const PacerInUse&) = delete;

  private:
    effects::Pacer** slot_ = nullptr;
    effects::Pacer* previous_ = nullptr;
};
