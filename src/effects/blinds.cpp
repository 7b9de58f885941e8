// The blinds effects. As many strips as each is pixels thick, copies of the white cover template, are laid
// over the canvas; in every pass each strip loses one pixel of thickness and moves one pixel toward the start
// edge (the top for horizontal strips, the left for vertical ones), so the gaps between them widen until
// every strip is gone.
#include "effects/blinds.h"

#include <optional>
#include <vector>

#include "effects/real_math.h"
#include "effects/stage.h"
#include "platform/component.h"

namespace effects {
namespace {

using platform::kOmit;
using platform::Label;

// Horizontal strips lie one below the other, vertical strips side by side.
enum class Axis { Horizontal, Vertical };

struct BlindsVariant {
    Axis axis;
    int divisor;           // strip count (and thickness) := the canvas's extent across the strips / divisor
    Measure firstStripAt;  // where the first strip starts across the strips (then one thickness apart)
    Measure lengthStart;   // where every strip starts along its length
    Measure lengthSize;    // every strip's length, read for every strip in every pass
    int sleepMs;
    // After the sleep: the player's "a" handles the window's events, so the user can pause, resize or close
    // the window; the others only paint.
    FrameStep afterSleep;
};

using enum Axis;
using enum FrameStep;
using M = Measure;

// clang-format off
constexpr BlindsVariant
    //                  axis        div strip 1 at     length from    length          sleep then
    kPlayHorizontal    {Horizontal, 20, M::Zero,       M::CanvasLeft, M::CanvasWidth,  10,   ProcessEvents},
    kPlayVertical      {Vertical,   20, M::CanvasLeft, M::CanvasTop,  M::CanvasHeight, 30,   Repaint},
    kPreviewHorizontal {Horizontal, 10, M::Zero,       M::Zero,       M::WindowWidth,  20,   Repaint},
    kPreviewVertical   {Vertical,   15, M::CanvasLeft, M::CanvasTop,  M::CanvasHeight, 30,   Repaint};
// clang-format on

// A strip's place and thickness across the strips: top and height of a horizontal strip, left and width of a
// vertical one.
struct Across {
    int at;
    int thickness;
};

Across AcrossOf(const Label& strip, Axis axis) {
    if (axis == Axis::Horizontal) return {platform::GetTop(strip), platform::GetHeight(strip)};
    return {platform::GetLeft(strip), platform::GetWidth(strip)};
}

// Moves a strip in one call; an omitted start along its length keeps the current one.
void MoveStrip(const Label& strip, Axis axis, Across across, std::optional<int> lengthStart, int length) {
    if (axis == Axis::Horizontal) {
        platform::MoveComponent(strip, lengthStart, across.at, length, across.thickness);
    } else {
        platform::MoveComponent(strip, across.at, lengthStart, across.thickness, length);
    }
}

void RunBlinds(const Stage& stage, const BlindsVariant& variant) {
    // The count of strips is also their thickness. Under one strip's worth of canvas there is nothing to lay
    // and no pass could end the effect: the picture already shows whole.
    const double extent = variant.axis == Axis::Horizontal ? CanvasHeight(stage) : CanvasWidth(stage);
    const int count = Trunc(extent / variant.divisor);
    if (count <= 0) return;
    std::vector<Label> strips;
    strips.reserve(static_cast<std::size_t>(count));

    // Make the strips, every measure read again for each one; each is shown as soon as it is placed.
    for (int i = 1; i <= count; ++i) {
        strips.push_back(platform::CopyComponent(stage.coverTemplate));
        const Across across{
            Trunc(ReadMeasure(stage, variant.firstStripAt) + static_cast<double>(count) * i - count), count};
        MoveStrip(strips.back(), variant.axis, across, Trunc(ReadMeasure(stage, variant.lengthStart)),
                  Trunc(ReadMeasure(stage, variant.lengthSize)));
        platform::SetVisible(strips.back(), true);
    }

    // Passes: each strip one pixel thinner and one pixel nearer the start edge; its length follows the
    // stage. No pause after the last pass.
    for (int pass = 1;; ++pass) {
        for (const Label& strip : strips) {
            const Across now = AcrossOf(strip, variant.axis);
            const int length = Trunc(ReadMeasure(stage, variant.lengthSize));
            MoveStrip(strip, variant.axis, {Trunc(now.at - 1.0), Trunc(now.thickness - 1.0)}, kOmit, length);
        }
        if (pass == count) break;
        // A closed window took its strips with it; nothing of it may be touched again.
        if (!PauseThenStep(stage, variant.sleepMs, variant.afterSleep)) return;
    }

    // Every strip made is destroyed, in the order made.
    for (const Label& strip : strips) platform::DestroyComponent(strip);
}

}  // namespace

void PlayEffectBlindsHorizontal(const Stage& stage) {
    RunBlinds(stage, kPlayHorizontal);
}
void PlayEffectBlindsVertical(const Stage& stage) {
    RunBlinds(stage, kPlayVertical);
}
void PreviewEffectBlindsHorizontal(const Stage& stage) {
    RunBlinds(stage, kPreviewHorizontal);
}
void PreviewEffectBlindsVertical(const Stage& stage) {
    RunBlinds(stage, kPreviewVertical);
}

}  // namespace effects
