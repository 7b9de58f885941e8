// The bounce. The canvas is lifted until its bottom edge lies at the top of the window's client area, falls
// faster at every step, overshoots its rest top, is thrown back up with a speed that decays at every step,
// and falls again until a rise ends exactly at the rest top. Only the canvas's top changes; the picture is
// not redrawn.
#include "effects/bounce.h"

#include "effects/real_math.h"
#include "effects/stage.h"
#include "platform/component.h"

namespace effects {
namespace {

struct BounceVariant {
    int restTop;
    // After every move: this step, then a pause.
    FrameStep afterMove;
    int pauseMs;
};

constexpr BounceVariant kPlayer{0, FrameStep::ProcessEvents, 25};
constexpr BounceVariant kPreview{175, FrameStep::Repaint, 25};

// Moves the canvas to a new top (nothing else changes) and paces; false when the window was closed meanwhile.
bool MoveTop(const Stage& stage, const BounceVariant& variant, int top) {
    platform::MoveComponent(stage.canvas, platform::kOmit, top);
    return StepThenPause(stage, variant.afterMove, variant.pauseMs);
}

void RunBounce(const Stage& stage, const BounceVariant& variant) {
    // Lift the canvas above the client area.
    const int height = CanvasHeight(stage);
    platform::MoveComponent(stage.canvas, platform::kOmit, Trunc(-static_cast<double>(height)));
    int speed = 1;

    // The top is read from the canvas at every step: a resize in a pacing step may have laid it out anew.
    // A rise always ends with speed 0, so every pass after the first falls from speed 4. A pass that starts
    // with the canvas lower than the rest top has no fall and lifts it by one pixel.
    for (;;) {
        // Fall, faster at every step, until the canvas reaches or passes the rest top.
        while (CanvasTop(stage) < variant.restTop) {
            speed = Trunc(1.5 * speed + 1);
            if (!MoveTop(stage, variant, Trunc(CanvasTop(stage) + static_cast<double>(speed)))) return;
        }
        // Rise, slower at every step; the last move, by 0 pixels, is paced like every other.
        while (speed > 0) {
            speed = Trunc(0.55 * speed - 1);
            if (!MoveTop(stage, variant, Trunc(CanvasTop(stage) - static_cast<double>(speed)))) return;
        }
        // Every later fall starts from speed 4.
        if (speed == 0) speed = 4;
        // Only a rise that ends exactly at the rest top ends the bounce.
        if (CanvasTop(stage) == variant.restTop) return;
    }
}

}  // namespace

void PlayEffectBounce(const Stage& stage) {
    RunBounce(stage, kPlayer);
}
void PreviewEffectBounce(const Stage& stage) {
    RunBounce(stage, kPreview);
}

}  // namespace effects
