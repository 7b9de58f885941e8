/*
 * Implements the recording pacer, which logs every step and then calls its observer. Also
 * implements PacerInUse, which swaps a pacer into the player's or maker's pacer slot and puts the
 * previous pacer back on destruction.
 */
#include "support/recording_pacer.h"

#include <gtest/gtest.h>

#include "maker/maker_window.h"
#include "platform/pacing.h"
#include "player/player_window.h"

void RecordingPacer::Sleep(int ms) {
    if (realSleeps) platform::SleepMs(ms);
    // A negative time is recorded as 0, so the steps never hold a negative sleep.
    Note(PacingKind::Sleep, std::max(0, ms));
}

void RecordingPacer::ProcessEvents() {
    platform::ProcessPendingEvents();
    Note(PacingKind::ProcessEvents, 0);
}

void RecordingPacer::Repaint(const platform::Window& window) {
    platform::RepaintNow(window);
    Note(PacingKind::Repaint, 0);
}

void RecordingPacer::Note(PacingKind kind, int ms) {
    steps_.emplace_back(kind, ms);
    if (observer_) {
        const Observer observer = observer_;  // it may replace itself
        observer(kind, ms);
    }
}

PacerInUse::PacerInUse(const platform::Window& stageWindow, effects::Pacer& pacer) {
    // The player is checked first. A window without a record matches neither stage and fails the
    // test.
    if (stageWindow.record() && stageWindow.record() == Player().window.record()) {
        slot_ = &Player().pacer;
    } else if (stageWindow.record() && stageWindow.record() == Maker().window.record()) {
        slot_ = &Maker().pacer;
    } else {
        ADD_FAILURE() << "the window is neither the player's nor the maker's";
        return;
    }
    previous_ = *slot_;
    *slot_ = &pacer;
}

PacerInUse::~PacerInUse() {
    // Nothing is restored when the constructor failed, since slot_ then stayed null.
    if (slot_) *slot_ = previous_;
}
