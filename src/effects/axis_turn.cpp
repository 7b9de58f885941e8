// The axis turn. A capture of the canvas is drawn onto the cleared canvas ever narrower about the vertical
// centre line, then mirrored and ever wider, until it covers the canvas mirrored (one phase). A second phase
// does the same with a capture of that last frame, so the picture faces the right way again; finally the
// first capture becomes the canvas's background picture, showing exactly what the canvas showed before.
#include "effects/axis_turn.h"

#include "effects/real_math.h"
#include "effects/stage.h"
#include "platform/bytes.h"
#include "platform/canvas.h"
#include "platform/component.h"

namespace effects {
namespace {

struct AxisTurnVariant {
    // After each frame but the last of a phase: this step, then a pause (0 for none).
    FrameStep afterFrame;
    int pauseMs;
};

constexpr AxisTurnVariant kPlayer{FrameStep::ProcessEvents, 0};
constexpr AxisTurnVariant kPreview{FrameStep::Repaint, 15};

constexpr int kMaxFrames = 100000;

// A decoded capture, released when it goes out of scope.
class Picture {
  public:
    explicit Picture(const platform::ByteSet& bytes) : handle_(platform::LoadPicture(bytes)) {}
    ~Picture() { platform::FreePicture(handle_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    platform::PictureHandle handle() const { return handle_; }

  private:
    platform::PictureHandle handle_;
};

// One phase: each frame draws the picture 10 pixels further in from both edges of the canvas than the frame
// before, squeezed toward the centre line until it has no width and mirrored beyond; the phase ends with the
// first frame wider than the canvas, which stays hidden. False when the
// window was closed in a pacing step.
bool Squeeze(const Stage& stage, const AxisTurnVariant& variant, const Picture& picture) {
    for (int frame = 1; frame <= kMaxFrames; ++frame) {
        platform::SetVisible(stage.canvas, false);
        platform::SetCanvasPicture(stage.canvas, {});
        const double width = CanvasWidth(stage);
        const double drawnWidth = width - 20.0 * frame;
        platform::DrawPicture(stage.canvas, picture.handle(), Trunc(10.0 * frame), 0, Trunc(drawnWidth));
        if (RealLess(drawnWidth, -width)) return true;
        platform::SetVisible(stage.canvas, true);
        if (!StepThenPause(stage, variant.afterFrame, variant.pauseMs)) return false;
    }
    return true;
}

void RunAxisTurn(const Stage& stage, const AxisTurnVariant& variant) {
    // The first phase turns a capture of the canvas over.
    const platform::ByteSet firstCapture = platform::CaptureCanvasImage(stage.canvas);
    {
        const Picture picture(firstCapture);
        if (!Squeeze(stage, variant, picture)) return;
    }
    platform::SetVisible(stage.canvas, true);

    // The second phase turns the last frame of the first back.
    {
        const Picture picture(platform::CaptureCanvasImage(stage.canvas));
        if (!Squeeze(stage, variant, picture)) return;
    }
    platform::SetVisible(stage.canvas, true);

    // The canvas shows what it showed before the turn.
    platform::SetCanvasPicture(stage.canvas, firstCapture);
}

}  // namespace

void PlayEffectAxisTurn(const Stage& stage) {
    RunAxisTurn(stage, kPlayer);
}
void PreviewEffectAxisTurn(const Stage& stage) {
    RunAxisTurn(stage, kPreview);
}

}  // namespace effects
