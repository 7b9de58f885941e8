#pragma once
// A stage taken again before an effect runs: the stage carries the pacer in use when it was taken, and a
// recorder made after that puts its own pacer in place on the window.
#include "effects/stage.h"
#include "maker/preview_stage.h"
#include "player/player_stage.h"
#include "player/player_window.h"

// The player's or the maker's stage, whichever window `stage` is on, with the pacer in use now.
inline effects::Stage CurrentStage(const effects::Stage& stage) {
    return stage.window == Player().window ? PlayerStage() : PreviewStage();
}
