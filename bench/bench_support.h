/*
 * Pictures are drawn in memory and turned into file bytes by Qt's image writers, while the window
 * helper and the main macro bring the platform up around the benchmark run. PhotoLike seeds its
 * generator with a fixed number, so each call with the same size gives the same pixels. The main
 * macro sets its environment variables before InitRuntime and shuts the runtime down only after
 * the benchmark library has finished.
 */
#pragma once
// What the benchmarks share: the platform started on the offscreen display, a shown window, pictures made in
// code.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <cmath>
#include <cstdlib>

#include "platform/bytes.h"
#include "platform/runtime.h"
#include "platform/window.h"

// A quality of -1 leaves the choice to Qt's default for the format.
inline platform::ByteSet EncodeFor(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return platform::ByteSet(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// Something like a photograph: soft gradients and shapes with fine grain, so that a JPEG of it is about as
// large as a camera's.
inline QImage PhotoLike(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(1234);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / width;
            const double v = static_cast<double>(y) / height;
            // bounded(17) gives 0..16, so grain runs from -8 to 8, and the same value is added to
            // all three channels of the pixel.
            const int grain = static_cast<int>(random.bounded(17)) - 8;
            const auto channel = [grain](double value) {
                return std::clamp(static_cast<int>(value) + grain, 0, 255);
            };
            // Each base stays inside its amplitude, e.g. red is 128 plus or minus at most 100, so
            // 28..228 before the grain.
            line[x] = qRgb(channel(128 + 100 * std::sin(9 * u + 3 * v) * std::cos(5 * v)),
                           channel(120 + 90 * std::sin(13 * v - 4 * u)),
                           channel(110 + 80 * std::cos(7 * u * v + 11 * u)));
        }
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 60; ++i) {
        painter.setBrush(QColor::fromHsv(static_cast<int>(random.bounded(360)), 160, 200, 90));
        painter.setPen(Qt::NoPen);
        // The bound is kept at least 2, so a narrow picture still gets radii of 0 or 1, e.g. at
        // width 10.
        const int r = static_cast<int>(random.bounded(std::max(2, width / 8)));
        painter.drawEllipse(
            QPoint(static_cast<int>(random.bounded(width)), static_cast<int>(random.bounded(height))), r, r);
    }
    return image;
}

inline platform::Window BenchWindow(int width, int height) {
    platform::Window window =
        platform::CreateWindowFromDesign({.caption = "bench", .outerWidth = width, .outerHeight = height});
    platform::ShowLoadedWindow(window, false);
    return window;
}

// setenv's last argument 0 keeps any value already set, so a run can still choose a real display
// or audio driver.
#define ALBUM_BENCHMARK_MAIN()                     \
    int main(int argc, char** argv) {              \
        setenv("QT_QPA_PLATFORM", "offscreen", 0); \
        setenv("SDL_AUDIODRIVER", "dummy", 0);     \
        platform::InitRuntime(argc, argv);         \
        ::benchmark::Initialize(&argc, argv);      \
        ::benchmark::RunSpecifiedBenchmarks();     \
        ::benchmark::Shutdown();                   \
        platform::ShutdownRuntime();               \
        return 0;                                  \
    }
