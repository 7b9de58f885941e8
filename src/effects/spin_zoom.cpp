#include "effects/spin_zoom.h"

#include "effects/real_math.h"
#include "effects/stage.h"
#include "platform/animation_box.h"
#include "platform/canvas.h"
#include "platform/component.h"

namespace effects {
namespace {

// Where the frames grow from: the placement of the frames belongs to the effect.
enum class Growth {
    // Out of the middle of the box. A frame is shown after the zoom test, so the last frame (zoom above full)
    // is made and destroyed without being shown.
    FromCentre,
    // Out of the box's top-left corner. A frame is shown before the zoom test, so the last frame is shown
    // once.
    FromCorner,
};

struct SpinZoomVariant {
    Growth growth;
    FrameStep frameStep;  // shows a frame
    int pauseMs;          // after the zoom test of every frame that does not end the run; 0 for none
};

// The four routines: placement by effect, pacing by variant.
constexpr SpinZoomVariant kPlayCentre{Growth::FromCentre, FrameStep::ProcessEvents, 0};
constexpr SpinZoomVariant kPreviewCentre{Growth::FromCentre, FrameStep::Repaint, 0};
constexpr SpinZoomVariant kPlayCorner{Growth::FromCorner, FrameStep::ProcessEvents, 0};
constexpr SpinZoomVariant kPreviewCorner{Growth::FromCorner, FrameStep::Repaint, 10};

// The zoom (per mille) that the picture grows to: the first frame above it is the last.
constexpr double kFullZoom = 950;
// The zoom step is the canvas's width and height together divided by this.
constexpr double kZoomStepDivisor = 33;
// The turn grows with the zoom: one degree for every 2.7 per mille.
constexpr double kZoomPerDegree = 2.7;

void ShowCanvasAgain(const Stage& stage) {
    platform::SetVisible(stage.box, false);
    platform::SetVisible(stage.canvas, true);
}

void RunSpinZoom(const Stage& stage, const SpinZoomVariant& variant) {
    // Set-up: the template holds the canvas's whole image at its natural size.
    platform::MoveComponent(stage.objectTemplate, platform::kOmit, platform::kOmit, CanvasWidth(stage),
                            CanvasHeight(stage));
    platform::SetTemplateZoom(stage.objectTemplate, 0);
    platform::SetTemplatePicture(stage.objectTemplate, platform::CaptureCanvasImage(stage.canvas));
    // It covers the box exactly as the canvas shows the picture; the first frame replaces it before anything
    // is painted.
    int object = platform::CreateSpriteObject(stage.box, stage.objectTemplate, 0, 0);
    platform::SetVisible(stage.canvas, false);
    platform::SetVisible(stage.box, true);

    const double width = CanvasWidth(stage);
    const double height = CanvasHeight(stage);
    const int zoomStep = Trunc((width + height) / kZoomStepDivisor);
    if (zoomStep == 0) {
        // A canvas less than 33 pixels wide and high together: no frame would ever grow past full size. The
        // picture already stands on the canvas, so the run ends at once.
        platform::DestroySpriteObjects(stage.box, object);
        ShowCanvasAgain(stage);
        return;
    }
    // From the centre: the frame's top-left corner starts at the middle of the box and reaches its origin
    // when the zoom reaches full size, moving up by `rise` and left by `rise` times the canvas's aspect per
    // frame.
    const double aspect = width / height;
    const double rise = (height / 2) / (kFullZoom / zoomStep);
    double left = width / 2;

    const bool shownBeforeTest = variant.growth == Growth::FromCorner;

    // With a zoom step of at least 1 the zoom passes full size by frame 951: the zoom test bounds the frames.
    for (int k = 1;; ++k) {
        const double zoom = static_cast<double>(k) * zoomStep;
        platform::DestroySpriteObjects(stage.box, object);
        platform::SetTemplateZoom(stage.objectTemplate, Trunc(zoom));
        if (variant.growth == Growth::FromCentre) {
            left -= rise * aspect;
            object = platform::CreateSpriteObject(stage.box, stage.objectTemplate, Trunc(left),
                                                  Trunc(CanvasHeight(stage) / 2.0 - k * rise));
        } else {
            object = platform::CreateSpriteObject(stage.box, stage.objectTemplate, 0, 0);
        }
        platform::SetSpriteAngle(stage.box, object, Trunc(zoom / kZoomPerDegree));

        // A closed window has taken the box and its object with it.
        if (shownBeforeTest && !PaceFrameStep(stage, variant.frameStep)) return;
        if (RealGreater(zoom, kFullZoom)) {
            platform::DestroySpriteObjects(stage.box, object);
            break;
        }
        if (!shownBeforeTest && !PaceFrameStep(stage, variant.frameStep)) return;
        if (!PaceSleep(stage, variant.pauseMs)) return;
    }

    ShowCanvasAgain(stage);
}

}  // namespace

void PlayEffectSpinZoomCentre(const Stage& stage) {
    RunSpinZoom(stage, kPlayCentre);
}
void PreviewEffectSpinZoomCentre(const Stage& stage) {
    RunSpinZoom(stage, kPreviewCentre);
}
void PlayEffectSpinZoomCorner(const Stage& stage) {
    RunSpinZoom(stage, kPlayCorner);
}
void PreviewEffectSpinZoomCorner(const Stage& stage) {
    RunSpinZoom(stage, kPreviewCorner);
}

}  // namespace effects
