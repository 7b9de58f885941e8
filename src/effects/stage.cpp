#include "effects/stage.h"

#include "maker/maker_window.h"
#include "platform/pacing.h"
#include "player/player_window.h"

namespace effects {

Stage PlayerStage() {
    const PlayerWindow& p = Player();
    return {StageKind::Player, p.window, p.canvas, p.coverTemplate, p.box, p.objectTemplate};
}

Stage PreviewStage() {
    const MakerWindow& m = Maker();
    return {StageKind::Preview, m.window, m.canvas, m.coverTemplate, m.box, m.objectTemplate};
}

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
    return 0;
}

bool PaceSleep(const Stage& stage, int ms) {
    platform::SleepMs(ms);
    return stage.window.Exists();
}

bool PaceProcessEvents(const Stage& stage) {
    platform::ProcessPendingEvents();
    return stage.window.Exists();
}

bool PaceRepaint(const Stage& stage) {
    platform::RepaintNow(stage.window);
    return stage.window.Exists();
}

bool PaceFrameStep(const Stage& stage, FrameStep step) {
    return step == FrameStep::ProcessEvents ? PaceProcessEvents(stage) : PaceRepaint(stage);
}

}  // namespace effects
