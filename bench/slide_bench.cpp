// From writing the canvas's background picture to the picture in the canvas's off-screen image: a
// camera-sized JPEG and a full-HD PNG on the player's canvas and on a full-HD canvas, next to libjpeg-turbo
// decoding the same JPEG by itself at the reduction that fits; and pictures whose headers claim far more
// pixels than their bytes hold, which must give a white slide at once (target: at most 5 ms each).
#include <cstddef>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include <QImageReader>
#include <csetjmp>
#include <vector>

#include "../tests/canvas/claimed_size_pictures.h"
#include "bench_support.h"
#include "platform/canvas.h"
#include "platform/qt/picture_decoder.h"

using namespace platform;

namespace {

const ByteSet& CameraJpeg() {
    static const ByteSet bytes = EncodeFor(PhotoLike(6000, 4000), "JPEG", 92);
    return bytes;
}

const ByteSet& FullHdPng() {
    static const ByteSet bytes = EncodeFor(PhotoLike(1920, 1080), "PNG");
    return bytes;
}

const ByteSet& Picture(int kind) {
    return kind == 0 ? CameraJpeg() : FullHdPng();
}

void WriteBackgroundPicture(benchmark::State& state) {
    const ByteSet& picture = Picture(static_cast<int>(state.range(0)));
    const int width = static_cast<int>(state.range(1));
    const int height = static_cast<int>(state.range(2));
    static Window window = BenchWindow(1940, 1100);
    Canvas canvas = CreateCanvas(window, {.place = {0, 0, width, height}});
    for (auto _ : state) SetCanvasPicture(canvas, picture);
    state.counters["file_MB"] = static_cast<double>(picture.size()) / 1e6;
    DestroyComponent(canvas);
}
BENCHMARK(WriteBackgroundPicture)
    ->ArgNames({"png", "w", "h"})
    ->Args({0, 655, 470})
    ->Args({0, 1920, 1080})
    ->Args({1, 655, 470})
    ->Args({1, 1920, 1080})
    ->Unit(benchmark::kMillisecond);

// A 704-byte JPEG claiming 64545 x 30876 pixels, a 35-byte GIF claiming 257 x 65535 and an uncompressed
// 258,254-byte BMP claiming 16129 x 2049 pixels of 24 bits (two pixels a byte would pass a run-length bound),
// written as the background picture of the player's canvas: the slide turns white. Target: at most 5 ms each;
// the BMP well under a millisecond.
void RejectHeaderClaims(benchmark::State& state) {
    const auto kind = state.range(0);
    const ByteSet picture = kind == 1   ? claimed_size::GifClaiming(257, 65535)
                            : kind == 2 ? claimed_size::BmpClaiming(16129, 2049, 24, 258254)
                                        : claimed_size::JpegClaiming(64545, 30876);
    static Window window = BenchWindow(1940, 1100);
    Canvas canvas = CreateCanvas(window, {.place = {0, 0, 655, 470}});
    for (auto _ : state) SetCanvasPicture(canvas, picture);
    if (!GetCanvasPicture(canvas).empty()) state.SkipWithError("the picture was not refused");
    state.counters["file_bytes"] = static_cast<double>(picture.size());
    state.counters["target_ms"] = 5;
    DestroyComponent(canvas);
}
BENCHMARK(RejectHeaderClaims)
    ->ArgNames({"kind"})  // 0 JPEG, 1 GIF, 2 BMP
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

// The parts of the way: Qt's reader decoding at the reduction alone, and the smooth scale after it.
void ReaderAtReduction(benchmark::State& state) {
    const ByteSet& jpeg = CameraJpeg();
    const QSize canvas(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const QSize fitted = detail::FitInside(QSize(6000, 4000), canvas);
    const int reduction = detail::DctReduction(QSize(6000, 4000), fitted);
    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(jpeg.data()),
                                                    static_cast<qsizetype>(jpeg.size()));
    QImage reduced;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setScaledSize(QSize(6000 / reduction, 4000 / reduction));
        reduced = reader.read();
        benchmark::DoNotOptimize(reduced.constBits());
    }
}
BENCHMARK(ReaderAtReduction)
    ->ArgNames({"w", "h"})
    ->Args({655, 470})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);

void ScaleToFit(benchmark::State& state) {
    const QSize canvas(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const QSize fitted = detail::FitInside(QSize(6000, 4000), canvas);
    const int reduction = detail::DctReduction(QSize(6000, 4000), fitted);
    const QImage reduced = PhotoLike(6000 / reduction, 4000 / reduction);
    for (auto _ : state) {
        QImage scaled = reduced.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(scaled.constBits());
    }
}
BENCHMARK(ScaleToFit)
    ->ArgNames({"w", "h"})
    ->Args({655, 470})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg-turbo alone: the same file decoded from memory at the reduction that fits the canvas, into 32-bit
// pixels as the canvas holds them.
void LibjpegAlone(benchmark::State& state) {
    const ByteSet& jpeg = CameraJpeg();
    const QSize canvas(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const int reduction =
        detail::DctReduction(QSize(6000, 4000), detail::FitInside(QSize(6000, 4000), canvas));
    std::vector<unsigned char> pixels;
    for (auto _ : state) {
        jpeg_decompress_struct info{};
        JpegError error{};
        info.err = jpeg_std_error(&error.manager);
        error.manager.error_exit = [](j_common_ptr common) {
            std::longjmp(reinterpret_cast<JpegError*>(common->err)->jump, 1);
        };
        if (setjmp(error.jump)) {
            jpeg_destroy_decompress(&info);
            state.SkipWithError("libjpeg failed");
            break;
        }
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
        jpeg_read_header(&info, TRUE);
        info.scale_num = 1;
        info.scale_denom = static_cast<unsigned int>(reduction);
        info.out_color_space = JCS_EXT_BGRX;
        jpeg_start_decompress(&info);
        const std::size_t stride = static_cast<std::size_t>(info.output_width) * 4;
        pixels.resize(stride * info.output_height);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = pixels.data() + stride * info.output_scanline;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["reduction"] = reduction;
}
BENCHMARK(LibjpegAlone)
    ->ArgNames({"w", "h"})
    ->Args({655, 470})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);

}  // namespace

ALBUM_BENCHMARK_MAIN()
