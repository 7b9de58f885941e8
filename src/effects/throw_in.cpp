#include "effects/throw_in.h"

#include "effects/real_math.h"
#include "effects/stage.h"
#include "platform/animation_box.h"
#include "platform/canvas.h"
#include "platform/component.h"

namespace effects {
namespace {

struct ThrowInVariant {
    int slideStep;          // pixels per slide step
    int slideStepsDivisor;  // the slide has trunc(canvas height / this) steps
    FrameStep frameStep;    // after every slide step and every turn step
    int slidePauseMs;       // after the frame step of a slide step; 0 for none
    int turnPauseMs;        // after the frame step of a turn step; 0 for none
};

constexpr ThrowInVariant kPlay{1, 1, FrameStep::ProcessEvents, 0, 0};
constexpr ThrowInVariant kPreview{5, 5, FrameStep::Repaint, 1, 10};

// The picture comes in turned a quarter turn clockwise and turns back upright in 30 steps of 3 degrees.
constexpr int kQuarterTurn = 90;
constexpr int kTurnSteps = 30;
constexpr double kTurnStepDegrees = 3;

void RunThrowIn(const Stage& stage, const ThrowInVariant& variant) {
    // The template holds the canvas's whole image at its natural size.
    platform::MoveComponent(stage.objectTemplate, platform::kOmit, platform::kOmit, CanvasWidth(stage),
                            CanvasHeight(stage));
    platform::SetTemplateZoom(stage.objectTemplate, 0);
    platform::SetTemplatePicture(stage.objectTemplate, platform::CaptureCanvasImage(stage.canvas));

    // Made one canvas height left of the box and turned about its centre to point right: the turned picture's
    // centre then lies a canvas height left of where the canvas shows the picture's centre.
    const int object =
        platform::CreateSpriteObject(stage.box, stage.objectTemplate, Trunc(-CanvasHeight(stage)), 0);
    platform::SetSpriteAngle(stage.box, object, kQuarterTurn);
    platform::SetVisible(stage.box, true);
    platform::SetVisible(stage.canvas, false);

    // Slide right along its direction. The steps cover the canvas's height when the step length divides it,
    // else fall short by the remainder.
    const int slideSteps = Trunc(static_cast<double>(CanvasHeight(stage)) / variant.slideStepsDivisor);
    for (int i = 1; i <= slideSteps; ++i) {
        platform::MoveSpriteForward(stage.box, object, variant.slideStep);
        // A closed window has taken the box and its object with it.
        if (!StepThenPause(stage, variant.frameStep, variant.slidePauseMs)) return;
    }

    // Turn back upright about the centre: 87, 84, ..., 0 degrees.
    for (int j = 1; j <= kTurnSteps; ++j) {
        platform::SetSpriteAngle(stage.box, object, Trunc(kQuarterTurn - kTurnStepDegrees * j));
        if (!StepThenPause(stage, variant.frameStep, variant.turnPauseMs)) return;
    }

    platform::DestroySpriteObjects(stage.box, object);
    platform::SetVisible(stage.canvas, true);
    platform::SetVisible(stage.box, false);
}

}  // namespace

void PlayEffectThrowIn(const Stage& stage) {
    RunThrowIn(stage, kPlay);
}
void PreviewEffectThrowIn(const Stage& stage) {
    RunThrowIn(stage, kPreview);
}

}  // namespace effects
