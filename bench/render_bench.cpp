// Making sprite frames (the captured picture zoomed and turned, as the spin zoom does every frame, and the
// throw-in's turn steps) and drawing on the canvas (the axis turn's squeezed and mirrored pictures, the
// dissolve's block copies), at the player's design canvas and at a full-HD canvas, each frame or block put on
// the screen as the effects do. At the end the costs per pixel (sprites, axis turn) and per block (dissolve)
// at full HD are reported against those at the design size, with their targets.
//
// On a real X server the blocks and frames go to the display: run it as bench/render_bench_on_x.sh does.
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "platform/animation_box.h"
#include "platform/canvas.h"
#include "platform/component.h"
#include "platform/pacing.h"
#include "platform/qt/component_record.h"
#include "platform/qt/sprite_image.h"

using namespace platform;

namespace {

struct Stage {
    Window window;
    Canvas canvas;
    SpriteTemplate objectTemplate;
    AnimationBox box;
    ByteSet capture;
};

// Handles events until the window can be painted on (on a real display: until it is mapped and exposed).
void WaitUntilExposed(const Window& window) {
    QWidget* widget = detail::WidgetOf(window);
    QElapsedTimer waited;
    waited.start();
    while (widget && !(widget->windowHandle() && widget->windowHandle()->isExposed()) &&
           waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QCoreApplication::processEvents();
}

Stage MakeStage(int width, int height) {
    Stage s;
    s.window = BenchWindow(width + 20, height + 20);
    s.canvas = CreateCanvas(s.window, {.place = {0, 0, width, height}});
    s.objectTemplate = CreateSpriteTemplate(s.window, {.place = {0, 0, 50, 50}});
    s.box = CreateAnimationBox(s.window, {.place = {0, 0, width, height}, .visible = true});
    SetCanvasPicture(s.canvas, EncodeFor(PhotoLike(width * 9 / 10, height * 9 / 10), "JPEG", 90));
    s.capture = CaptureCanvasImage(s.canvas);
    SetTemplatePicture(s.objectTemplate, s.capture);
    WaitUntilExposed(s.window);
    return s;
}

void Close(Stage& s) {
    DestroyComponent(s.window);
    QCoreApplication::processEvents();
}

// The processor time of the whole process so far, every thread counted: a measure of the work done that a
// busy machine disturbs less than the time on the clock.
double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Starts counting the process's processor time of a benchmark's loop; Stop gives it per iteration.
class ProcessCpu {
  public:
    ProcessCpu() : start_(ProcessCpuSeconds()) {}
    void Stop(benchmark::State& state) const {
        state.counters["proc_cpu_s"] =
            (ProcessCpuSeconds() - start_) /
            static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    }

  private:
    double start_;
};

double Area(const std::optional<SpriteState>& sprite) {
    return sprite ? static_cast<double>(sprite->width) * sprite->height : 0.0;
}

// One frame of the spin zoom: the previous object destroyed, a new one made at the frame's zoom and turned,
// and the box painted.
void SpriteFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const int zoom = static_cast<int>(state.range(2));
    Stage s = MakeStage(width, height);
    SetVisible(s.canvas, false);  // as the effects do: the canvas would hide the box
    int id = 0;
    const ProcessCpu cpu;
    for (auto _ : state) {
        DestroySpriteObjects(s.box, id);
        SetTemplateZoom(s.objectTemplate, zoom);
        id = CreateSpriteObject(s.box, s.objectTemplate, 0, 0);
        SetSpriteAngle(s.box, id, static_cast<int>(zoom / 2.7));
        ProcessPendingEvents();
    }
    cpu.Stop(state);
    const auto sprite = GetSpriteState(s.box, id);
    state.counters["shown_w"] = sprite ? sprite->width : 0;
    state.counters["shown_h"] = sprite ? sprite->height : 0;
    state.counters["pixels"] = Area(sprite);
    Close(s);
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

// One turn step of the throw-in: the natural-size picture turned to another angle, and the box painted.
void ThrowInTurn(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    Stage s = MakeStage(width, height);
    SetVisible(s.canvas, false);
    SetTemplateZoom(s.objectTemplate, 0);
    const int id = CreateSpriteObject(s.box, s.objectTemplate, 0, 0);
    // The pixels of the turned pictures over the steps' cycle.
    double cyclePixels = 0;
    for (int j = 1; j <= 29; ++j) {
        SetSpriteAngle(s.box, id, 90 - 3 * j);
        cyclePixels += Area(GetSpriteState(s.box, id));
    }
    ProcessPendingEvents();
    int j = 0;
    const ProcessCpu cpu;
    for (auto _ : state) {
        j = j % 29 + 1;
        SetSpriteAngle(s.box, id, 90 - 3 * j);
        ProcessPendingEvents();
    }
    cpu.Stop(state);
    state.counters["pixels"] = cyclePixels / 29;
    Close(s);
}
BENCHMARK(ThrowInTurn)
    ->ArgNames({"w", "h"})
    ->Args({655, 470})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);

// The turned picture alone, as a throw-in turn step makes it at the picture's natural size, without painting.
void TurnPicture(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const QImage picture = PhotoLike(width, height);
    double cyclePixels = 0;
    for (int j = 1; j <= 29; ++j) {
        const QSize turned = detail::TurnedSize(picture.size(), 90 - 3 * j);
        cyclePixels += static_cast<double>(turned.width()) * turned.height();
    }
    int j = 0;
    const ProcessCpu cpu;
    for (auto _ : state) {
        j = j % 29 + 1;
        const QImage image = detail::MakeSpriteImage(picture, 90 - 3 * j, 0);
        benchmark::DoNotOptimize(image.constBits());
    }
    cpu.Stop(state);
    state.counters["pixels"] = cyclePixels / 29;
}
BENCHMARK(TurnPicture)
    ->ArgNames({"w", "h"})
    ->Args({655, 470})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);

// A frame of the axis turn: the canvas cleared and the capture drawn squeezed or mirrored, straight onto the
// screen.
void AxisTurnFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    Stage s = MakeStage(width, height);
    SetVisible(s.box, false);
    const PictureHandle picture = LoadPicture(s.capture);
    ProcessPendingEvents();
    const int steps = width / 10;
    double cyclePixels = 0;
    for (int i = 1; i <= steps; ++i) cyclePixels += static_cast<double>(std::abs(width - 20 * i)) * height;
    int i = 0;
    const ProcessCpu cpu;
    for (auto _ : state) {
        i = i % steps + 1;
        SetCanvasPicture(s.canvas, {});
        DrawPicture(s.canvas, picture, 10 * i, 0, width - 20 * i);
        ProcessPendingEvents();
    }
    cpu.Stop(state);
    state.counters["pixels"] = cyclePixels / steps;
    FreePicture(picture);
    Close(s);
}
BENCHMARK(AxisTurnFrame)
    ->ArgNames({"w", "h"})
    ->Args({655, 470})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);

// The dissolve's block loop: every 4 x 4 block copied, in a shuffled order, from a hidden copy onto the
// shown canvas, each put on the screen as it is copied. Clearing the canvas between runs is not timed.
void DissolveBlocks(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    Stage s = MakeStage(width, height);
    SetVisible(s.box, false);
    Canvas copy = CopyComponent(s.canvas);
    SetCanvasPicture(copy, s.capture);
    std::vector<std::pair<int, int>> blocks;
    for (int y = 0; y + 4 <= height; y += 4) {
        for (int x = 0; x + 4 <= width; x += 4) blocks.emplace_back(x, y);
    }
    double blockCpu = 0;
    QRandomGenerator random(4711);
    for (std::size_t i = blocks.size(); i > 1; --i)
        std::swap(blocks[i - 1], blocks[static_cast<std::size_t>(random.bounded(static_cast<quint64>(i)))]);
    for (auto _ : state) {
        state.PauseTiming();
        SetCanvasPicture(s.canvas, {});
        ProcessPendingEvents();
        state.ResumeTiming();
        const double before = ProcessCpuSeconds();
        for (const auto& [x, y] : blocks) CopyCanvasArea(copy, x, y, 4, 4, s.canvas, x, y);
        blockCpu += ProcessCpuSeconds() - before;
    }
    state.counters["proc_cpu_s"] = blockCpu / static_cast<double>(state.iterations());
    state.counters["blocks"] = static_cast<double>(blocks.size());
    DestroyComponent(copy);
    Close(s);
}
BENCHMARK(DissolveBlocks)
    ->ArgNames({"w", "h"})
    ->Args({655, 470})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);

// Keeps the time per iteration and the counters of every run, to set the sizes side by side at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& reports) override {
        for (const Run& run : reports) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            Result& r = results_[run.benchmark_name()];
            r.seconds.push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
            for (const auto& [name, counter] : run.counters) r.counters[name] = counter.value;
            if (const auto cpu = run.counters.find("proc_cpu_s"); cpu != run.counters.end())
                r.cpu.push_back(cpu->second.value);
        }
        ConsoleReporter::ReportRuns(reports);
    }

    // Cost of one unit (a pixel, a block) at full HD against the design canvas, by the counter that counts
    // the units of an iteration. Each side is taken from its fastest repetition: on a shared machine the
    // slower ones measure what else the machine was doing.
    void PrintRatio(const char* what, const std::string& small, const std::string& large, const char* unit,
                    double target) const {
        const auto a = results_.find(small);
        const auto b = results_.find(large);
        if (a == results_.end() || b == results_.end()) return;
        const double perSmall = Fastest(a->second.seconds) / a->second.counters.at(unit);
        const double perLarge = Fastest(b->second.seconds) / b->second.counters.at(unit);
        const double ratio = perLarge / perSmall;
        std::printf("%-44s %9.3f ns/%s -> %9.3f ns/%s  ratio %.2f (target <= %.1f) %s\n", what,
                    perSmall * 1e9, unit, perLarge * 1e9, unit, ratio, target,
                    ratio <= target ? "met" : "NOT MET");
        // The same by the processor time of all the process's threads.
        const auto cpuPer = [unit](const Result& r) { return Fastest(r.cpu) / r.counters.at(unit); };
        if (!a->second.cpu.empty() && !b->second.cpu.empty()) {
            std::printf("%-44s %9.3f ns/%s -> %9.3f ns/%s  ratio %.2f (processor time of all threads)\n", "",
                        cpuPer(a->second) * 1e9, unit, cpuPer(b->second) * 1e9, unit,
                        cpuPer(b->second) / cpuPer(a->second));
        }
    }

  private:
    struct Result {
        std::vector<double> seconds;
        std::vector<double> cpu;
        std::map<std::string, double> counters;
    };
    static double Fastest(const std::vector<double>& values) {
        return *std::min_element(values.begin(), values.end());
    }
    std::map<std::string, Result> results_;
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    platform::InitRuntime(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nFull HD (1920 x 1080) against the design canvas (655 x 470), %s display:\n",
                std::getenv("QT_QPA_PLATFORM"));
    reporter.PrintRatio("dissolve, per block", "DissolveBlocks/w:655/h:470", "DissolveBlocks/w:1920/h:1080",
                        "blocks", 1.2);
    reporter.PrintRatio("throw-in turn step, per pixel", "ThrowInTurn/w:655/h:470",
                        "ThrowInTurn/w:1920/h:1080", "pixels", 1.2);
    for (const char* zoom : {"510", "918", "952"}) {
        const std::string what = std::string("spin-zoom frame at zoom ") + zoom + ", per pixel";
        reporter.PrintRatio(what.c_str(), std::string("SpriteFrame/w:655/h:470/zoom:") + zoom,
                            std::string("SpriteFrame/w:1920/h:1080/zoom:") + zoom, "pixels", 1.2);
    }
    reporter.PrintRatio("turned picture alone, per pixel", "TurnPicture/w:655/h:470",
                        "TurnPicture/w:1920/h:1080", "pixels", 1.2);
    reporter.PrintRatio("axis-turn frame, per pixel", "AxisTurnFrame/w:655/h:470",
                        "AxisTurnFrame/w:1920/h:1080", "pixels", 1.2);
    benchmark::Shutdown();
    platform::ShutdownRuntime();
    return 0;
}
