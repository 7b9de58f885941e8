// Making sprite frames (the captured picture zoomed and turned, as the spin zoom does every frame) and
// drawing on the canvas (the axis turn's squeezed and mirrored pictures, the dissolve's block copies), at the
// player's design canvas and at a full-HD canvas.
#include "bench_support.h"
#include "platform/animation_box.h"
#include "platform/canvas.h"

using namespace platform;

namespace {

struct Stage {
    Window window;
    Canvas canvas;
    SpriteTemplate objectTemplate;
    AnimationBox box;
    ByteSet capture;
};

Stage MakeStage(int width, int height) {
    Stage s;
    s.window = BenchWindow(width + 20, height + 20);
    s.canvas = CreateCanvas(s.window, {.place = {0, 0, width, height}});
    s.objectTemplate = CreateSpriteTemplate(s.window, {.place = {0, 0, 50, 50}});
    s.box = CreateAnimationBox(s.window, {.place = {0, 0, width, height}, .visible = true});
    SetCanvasPicture(s.canvas, EncodeFor(PhotoLike(width * 9 / 10, height * 9 / 10), "JPEG", 90));
    s.capture = CaptureCanvasImage(s.canvas);
    SetTemplatePicture(s.objectTemplate, s.capture);
    return s;
}

// One frame of the spin zoom: the previous object destroyed, a new one made at the frame's zoom and turned.
void SpriteFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const int zoom = static_cast<int>(state.range(2));
    Stage s = MakeStage(width, height);
    int id = 0;
    for (auto _ : state) {
        DestroySpriteObjects(s.box, id);
        SetTemplateZoom(s.objectTemplate, zoom);
        id = CreateSpriteObject(s.box, s.objectTemplate, 0, 0);
        SetSpriteAngle(s.box, id, static_cast<int>(zoom / 2.7));
    }
    const auto sprite = GetSpriteState(s.box, id);
    state.counters["shown_w"] = sprite ? sprite->width : 0;
    state.counters["shown_h"] = sprite ? sprite->height : 0;
}
BENCHMARK(SpriteFrame)
    ->ArgNames({"w", "h", "zoom"})
    ->Args({655, 470, 34})
    ->Args({655, 470, 510})
    ->Args({655, 470, 918})
    ->Args({655, 470, 952})
    ->Args({1920, 1080, 510})
    ->Args({1920, 1080, 918})
    ->Args({1920, 1080, 952})
    ->Unit(benchmark::kMillisecond);

// One turn step of the throw-in: the natural-size picture turned to another angle.
void ThrowInTurn(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    Stage s = MakeStage(width, height);
    SetTemplateZoom(s.objectTemplate, 0);
    const int id = CreateSpriteObject(s.box, s.objectTemplate, 0, 0);
    int j = 0;
    for (auto _ : state) {
        j = j % 29 + 1;
        SetSpriteAngle(s.box, id, 90 - 3 * j);
    }
}
BENCHMARK(ThrowInTurn)
    ->ArgNames({"w", "h"})
    ->Args({655, 470})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);

// A frame of the axis turn: the canvas cleared and the capture drawn squeezed or mirrored.
void AxisTurnFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    Stage s = MakeStage(width, height);
    const PictureHandle picture = LoadPicture(s.capture);
    SetVisible(s.canvas, false);
    int i = 0;
    for (auto _ : state) {
        i = i % (width / 10) + 1;
        SetCanvasPicture(s.canvas, {});
        DrawPicture(s.canvas, picture, 10 * i, 0, width - 20 * i);
    }
    FreePicture(picture);
}
BENCHMARK(AxisTurnFrame)
    ->ArgNames({"w", "h"})
    ->Args({655, 470})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);

// The dissolve's block loop: every 4 x 4 block copied from a hidden copy onto the shown canvas.
void DissolveBlocks(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    Stage s = MakeStage(width, height);
    SetVisible(s.box, false);
    Canvas copy = CopyComponent(s.canvas);
    SetCanvasPicture(copy, s.capture);
    for (auto _ : state) {
        SetCanvasPicture(s.canvas, {});
        for (int y = 0; y + 4 <= height; y += 4) {
            for (int x = 0; x + 4 <= width; x += 4) CopyCanvasArea(copy, x, y, 4, 4, s.canvas, x, y);
        }
    }
    state.counters["blocks"] = (width / 4) * (height / 4);
}
BENCHMARK(DissolveBlocks)
    ->ArgNames({"w", "h"})
    ->Args({655, 470})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);

}  // namespace

ALBUM_BENCHMARK_MAIN()
