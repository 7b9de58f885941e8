#pragma once
// A shown window with canvases on it, and small pictures made in code.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <string>

#include "platform/bytes.h"
#include "platform/canvas.h"
#include "platform/component.h"
#include "platform/qt/component_record.h"
#include "platform/window.h"

// The bytes of `image` written in `format` ("PNG", "JPEG", "BMP", "ICO").
inline platform::ByteSet Encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return platform::ByteSet(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

inline QImage Solid(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Left half red, right half blue: shows which way a picture lies.
inline QImage RedBlue(int width, int height) {
    QImage image = Solid(width, height, Qt::red);
    QPainter(&image).fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    return image;
}

inline QImage Decode(const platform::ByteSet& bytes) {
    return QImage::fromData(bytes.data(), static_cast<int>(bytes.size()));
}

// The canvas's off-screen image as CaptureCanvasImage gives it.
inline QImage Captured(const platform::Canvas& canvas) {
    return Decode(platform::CaptureCanvasImage(canvas));
}

// Colours compared with a tolerance (JPEG and smooth scaling change them slightly).
inline bool Near(QColor a, QColor b, int tolerance = 24) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

inline std::string Describe(QColor c) {
    return "rgb(" + std::to_string(c.red()) + "," + std::to_string(c.green()) + "," +
           std::to_string(c.blue()) + ")";
}

#define EXPECT_PIXEL(image, x, y, colour)                                                                   \
    EXPECT_TRUE(Near((image).pixelColor((x), (y)), (colour)))                                               \
        << "at (" << (x) << ", " << (y) << "): " << Describe((image).pixelColor((x), (y))) << ", expected " \
        << Describe(colour)

class CanvasTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window =
            platform::CreateWindowFromDesign({.caption = "canvas", .outerWidth = 700, .outerHeight = 520});
        platform::ShowLoadedWindow(window, false);
    }
    void TearDown() override {
        // The window deletes itself once closed.
        if (QWidget* w = platform::detail::WidgetOf(window)) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    platform::Canvas MakeCanvas(platform::Rect place, const platform::ByteSet& picture = {},
                                bool visible = true) {
        return platform::CreateCanvas(window, {.place = place, .visible = visible, .picture = picture});
    }

    platform::Window window;
};
