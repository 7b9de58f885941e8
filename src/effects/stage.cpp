/*
 * Reads the stage's measures from its components at the moment of each call, and paces frames
 * through the stage's pacer. After each pause or step it reports whether the window still exists,
 * and the two combined forms stop at the first false.
 */
#include "effects/stage.h"

namespace effects {

int CanvasWidth(const Stage& stage) {
    return platform::GetWidth(stage.canvas);
}
int CanvasHeight(const Stage& stage) {
    return platform::GetHeight(stage.canvas);
}
int CanvasLeft(const Stage& stage) {
    return platform::GetLeft(stage.canvas);
}
int CanvasTop(const Stage& stage) {
    return platform::GetTop(stage.canvas);
}
int WindowWidth(const Stage& stage) {
    return platform::GetWidth(stage.window);
}

double ReadMeasure(const Stage& stage, Measure measure) {
    switch (measure) {
        case Measure::Zero:
            return 0;
        case Measure::CanvasLeft:
            return CanvasLeft(stage);
        case Measure::CanvasTop:
            return CanvasTop(stage);
        case Measure::CanvasWidth:
            return CanvasWidth(stage);
        case Measure::CanvasHeight:
            return CanvasHeight(stage);
        case Measure::WindowWidth:
            return WindowWidth(stage);
    }
    // Reached only for a value outside the enumerators, which reads as zero.
    return 0;
}

bool PaceSleep(const Stage& stage, int pauseMs) {
    if (pauseMs > 0) stage.pacer->Sleep(pauseMs);
    // Checked even when no pause is taken, so a window closed during an earlier step is still
    // caught here.
    return stage.window.Exists();
}

bool PaceFrameStep(const Stage& stage, FrameStep step) {
    if (step == FrameStep::ProcessEvents) {
        stage.pacer->ProcessEvents();
    } else {
        stage.pacer->Repaint(stage.window);
    }
    return stage.window.Exists();
}

bool PauseThenStep(const Stage& stage, int pauseMs, FrameStep step) {
    // Short-circuits: once the window is gone, the frame step never runs.
    return PaceSleep(stage, pauseMs) && PaceFrameStep(stage, step);
}

bool StepThenPause(const Stage& stage, FrameStep step, int pauseMs) {
    return PaceFrameStep(stage, step) && PaceSleep(stage, pauseMs);
}

}  // namespace effects
