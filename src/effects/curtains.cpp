// The curtain effects. Each run makes two copies of the white cover template over the canvas, moves them step
// by step until both have left the canvas, and destroys them; the canvas itself is not touched.
#include "effects/curtains.h"

#include "effects/real_math.h"
#include "effects/stage.h"
#include "platform/component.h"

namespace effects {
namespace {

using platform::kOmit;
using platform::Label;

using enum FrameStep;
using M = Measure;

struct Pacing {
    int sleepMs;
    // After the sleep: the player's diagonal curtain handles the window's events, so the user can pause,
    // resize or close the window; the others only paint.
    FrameStep afterSleep;
};

// A copy of the cover template, placed; it stays hidden until shown.
Label MakeCover(const Stage& stage, int left, int top, int width, int height) {
    const Label cover = platform::CopyComponent(stage.coverTemplate);
    platform::MoveComponent(cover, left, top, width, height);
    return cover;
}

// ---- Diagonal curtain ----

struct DiagonalCurtainVariant {
    int step;                  // pixels the down-moving cover moves and the counter grows per step
    Measure accumulatorStart;  // where the right-moving cover's left edge starts counting
    Pacing pacing;
};

// clang-format off
constexpr DiagonalCurtainVariant
    //                step  left from     sleep then
    kPlayDiagonal    {3,    M::Zero,       {10,  ProcessEvents}},
    kPreviewDiagonal {1,    M::CanvasLeft, {1,   Repaint}};
// clang-format on

void RunDiagonalCurtain(const Stage& stage, const DiagonalCurtainVariant& variant) {
    // Two covers over the whole canvas, both placed before either is shown.
    const Label rightMoving =
        MakeCover(stage, CanvasLeft(stage), CanvasTop(stage), CanvasWidth(stage), CanvasHeight(stage));
    const Label downMoving =
        MakeCover(stage, CanvasLeft(stage), CanvasTop(stage), CanvasWidth(stage), CanvasHeight(stage));
    platform::SetVisible(rightMoving, true);
    platform::SetVisible(downMoving, true);

    // The right-moving cover keeps pace with the down-moving one in the canvas's proportions. A canvas
    // without height gives no ratio: the right-moving cover then stays where it is.
    const double width = CanvasWidth(stage);
    const double height = CanvasHeight(stage);
    const double ratio = height == 0 ? 0.0 : width / height;
    double rightCoverLeft = ReadMeasure(stage, variant.accumulatorStart);
    int moved = 0;

    // Steps until the counter has passed the canvas's height, read again at every step (a resize in a
    // pacing step moves the end); no pause after the last step.
    for (;;) {
        rightCoverLeft += ratio * variant.step;
        moved += variant.step;
        platform::MoveComponent(rightMoving, Trunc(rightCoverLeft));
        const double downCoverTop = platform::GetTop(downMoving);
        platform::MoveComponent(downMoving, kOmit, Trunc(downCoverTop + variant.step));
        if (moved > CanvasHeight(stage)) break;
        // A closed window took its covers with it; nothing of it may be touched again.
        if (!PauseThenStep(stage, variant.pacing.sleepMs, variant.pacing.afterSleep)) return;
    }

    // Both covers are destroyed right after the last move, in the order made.
    platform::DestroyComponent(rightMoving);
    platform::DestroyComponent(downMoving);
}

// ---- Split open ----

struct SplitOpenVariant {
    Measure coverWidth;
    Pacing pacing;
};

// clang-format off
constexpr SplitOpenVariant
    //             cover width     sleep then
    kPlaySplit    {M::CanvasWidth, {10,  Repaint}},
    kPreviewSplit {M::WindowWidth, {10,  Repaint}};
// clang-format on

void RunSplitOpen(const Stage& stage, const SplitOpenVariant& variant) {
    // One cover over the upper half and one over the lower half; an odd height leaves the canvas's bottom
    // row uncovered.
    const Label upper =
        MakeCover(stage, CanvasLeft(stage), CanvasTop(stage), Trunc(ReadMeasure(stage, variant.coverWidth)),
                  Trunc(CanvasHeight(stage) / 2.0));
    const Label lower =
        MakeCover(stage, CanvasLeft(stage), Trunc(CanvasTop(stage) + CanvasHeight(stage) / 2.0),
                  Trunc(ReadMeasure(stage, variant.coverWidth)), Trunc(CanvasHeight(stage) / 2.0));
    platform::SetVisible(upper, true);
    platform::SetVisible(lower, true);

    // Both covers part by 2 px a step, from the window's left edge on, until each has moved more
    // than half the canvas's height (read again at every step); no pause after the last step.
    int parted = 0;
    for (;;) {
        parted += 2;
        const double upperTop = platform::GetTop(upper);
        platform::MoveComponent(upper, 0, Trunc(upperTop - 2));
        const double lowerTop = platform::GetTop(lower);
        platform::MoveComponent(lower, 0, Trunc(lowerTop + 2));
        if (RealGreater(parted, CanvasHeight(stage) / 2.0)) break;
        if (!PauseThenStep(stage, variant.pacing.sleepMs, variant.pacing.afterSleep)) return;
    }

    // Both covers are destroyed right after the last move, in the order made.
    platform::DestroyComponent(upper);
    platform::DestroyComponent(lower);
}

}  // namespace

void PlayEffectDiagonalCurtain(const Stage& stage) {
    RunDiagonalCurtain(stage, kPlayDiagonal);
}
void PreviewEffectDiagonalCurtain(const Stage& stage) {
    RunDiagonalCurtain(stage, kPreviewDiagonal);
}
void PlayEffectSplitOpen(const Stage& stage) {
    RunSplitOpen(stage, kPlaySplit);
}
void PreviewEffectSplitOpen(const Stage& stage) {
    RunSplitOpen(stage, kPreviewSplit);
}

}  // namespace effects
