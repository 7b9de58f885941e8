// The canvas's background picture: decoding, layout (centred, shrunk to fit, never enlarged), white
// otherwise.
#include <QRect>

#include "canvas_fixture.h"

using namespace platform;

namespace {

struct LayoutCase {
    const char* name;
    QSize picture;
    QSize canvas;
    QRect expected;  // where the picture lies on the canvas
};

class BackgroundLayout : public CanvasTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(BackgroundLayout, CentredShrunkNeverEnlargedOnWhite) {
    const auto& c = GetParam();
    // The canvas sits at (10, 10) on the window, but the captured image is asserted to be exactly
    // the canvas size, so every expected rectangle is in canvas coordinates. For example, 390 x
    // 220 shrinks 390 x 248 by 220/248, giving 346 x 220, which is centred at x = (390 - 346) / 2
    // = 22.
    Canvas canvas = MakeCanvas({10, 10, c.canvas.width(), c.canvas.height()});
    SetCanvasPicture(canvas, Encode(Solid(c.picture.width(), c.picture.height(), Qt::red), "PNG"));
    const QImage image = Captured(canvas);
    ASSERT_EQ(image.size(), c.canvas);
    const QRect& r = c.expected;
    // QRect's right() and bottom() are inclusive, so all four corners lie on the picture's last
    // pixels. For {50, 25, 100, 50}, the corners are (149, 25), (50, 74) and (149, 74).
    for (const QPoint inside : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight(), r.center()}) {
        EXPECT_PIXEL(image, inside.x(), inside.y(), QColor(Qt::red));
    }
    // Just outside each edge: white margin (where the canvas has room for one).
    if (r.left() > 0) {
        EXPECT_PIXEL(image, r.left() - 1, r.center().y(), QColor(Qt::white));
    }
    if (r.right() < c.canvas.width() - 1) {
        EXPECT_PIXEL(image, r.right() + 1, r.center().y(), QColor(Qt::white));
    }
    if (r.top() > 0) {
        EXPECT_PIXEL(image, r.center().x(), r.top() - 1, QColor(Qt::white));
    }
    if (r.bottom() < c.canvas.height() - 1) {
        EXPECT_PIXEL(image, r.center().x(), r.bottom() + 1, QColor(Qt::white));
    }
}

// An odd leftover is truncated: 100 x 400 shrinks to 25 x 100 and is placed at x = (200 - 25) / 2
// = 87.5, which becomes 87. The name lambda turns each case's name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Layouts, BackgroundLayout,
    ::testing::Values(LayoutCase{"smaller_is_not_enlarged", {100, 50}, {200, 100}, {50, 25, 100, 50}},
                      LayoutCase{"exact_fit", {200, 100}, {200, 100}, {0, 0, 200, 100}},
                      LayoutCase{"wider_shrunk_to_width", {400, 100}, {200, 100}, {0, 25, 200, 50}},
                      LayoutCase{"taller_shrunk_to_height", {100, 400}, {200, 100}, {87, 0, 25, 100}},
                      LayoutCase{"player_canvas_splash", {650, 450}, {655, 470}, {2, 10, 650, 450}},
                      LayoutCase{"maker_sample_photo", {390, 248}, {390, 220}, {22, 0, 346, 220}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(CanvasTest, EmptyBytesLeaveThePlainWhiteCanvas) {
    // The canvas starts with a green picture, so white afterwards shows that empty bytes remove
    // the old picture rather than being ignored.
    Canvas canvas = MakeCanvas({0, 0, 40, 30}, Encode(Solid(40, 30, Qt::green), "PNG"));
    SetCanvasPicture(canvas, {});
    const QImage image = Captured(canvas);
    EXPECT_PIXEL(image, 20, 15, QColor(Qt::white));
    EXPECT_TRUE(GetCanvasPicture(canvas).empty());
}

TEST_F(CanvasTest, UndecodableBytesGiveWhiteAndReadBackEmpty) {
    Canvas canvas = MakeCanvas({0, 0, 40, 30}, Encode(Solid(40, 30, Qt::green), "PNG"));
    const ByteSet truncatedPng = Encode(Solid(40, 30, Qt::red), "PNG").Slice(0, 20);
    // The bad inputs are written one after another, so the second and third replace a canvas whose
    // picture was already refused. Each must still read back empty and stay white at a corner and
    // at the centre.
    for (const ByteSet& bad : {ByteSet::FromString("not a picture at all"), truncatedPng,
                               ByteSet::FromString(std::string("\xFF\xD8\xFF\xE0", 4))}) {
        SetCanvasPicture(canvas, bad);
        EXPECT_TRUE(GetCanvasPicture(canvas).empty());
        const QImage image = Captured(canvas);
        EXPECT_PIXEL(image, 0, 0, QColor(Qt::white));
        EXPECT_PIXEL(image, 20, 15, QColor(Qt::white));
    }
}

TEST_F(CanvasTest, ReadsBackTheBytesLastWritten) {
    Canvas canvas = MakeCanvas({0, 0, 40, 30});
    const ByteSet picture = Encode(Solid(10, 10, Qt::red), "BMP");
    SetCanvasPicture(canvas, picture);
    // The read-back equals the written BMP bytes, so the canvas returns the bytes it was given.
    EXPECT_EQ(GetCanvasPicture(canvas), picture);
}

TEST_F(CanvasTest, PictureOfAZeroSizedCanvasStillReadsBack) {
    Canvas canvas = MakeCanvas({0, 0, 0, 0});
    const ByteSet picture = Encode(Solid(10, 10, Qt::red), "PNG");
    SetCanvasPicture(canvas, picture);
    EXPECT_EQ(GetCanvasPicture(canvas), picture);
    // Growing the canvas to 20 x 20 lays out the kept 10 x 10 picture at (5, 5), so (10, 10) is
    // inside it.
    MoveComponent(canvas, kOmit, kOmit, 20, 20);
    EXPECT_PIXEL(Captured(canvas), 10, 10, QColor(Qt::red));
}

// A GIF of two frames, each one colour; written by hand as Qt has no GIF writer. Every pixel's code follows a
// clear code, so that the codes stay 3 bits wide.
ByteSet TwoFrameGif(int width, int height) {
    std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    // This writes a 16-bit value low byte first, as GIF stores its sizes.
    const auto word = [&out](int v) {
        out.push_back(static_cast<std::uint8_t>(v & 0xFF));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    word(width);
    word(height);
    out.insert(out.end(), {0xF1, 0, 0});                                   // global table of 4 colours
    out.insert(out.end(), {0, 0xC0, 0, 0xFF, 0, 0xFF, 0, 0, 0, 0, 0, 0});  // green, magenta, black, black
    // Two frames are written: the first filled with palette entry 0 (green) and the second with
    // entry 1 (magenta).
    for (const std::uint32_t colour : {0u, 1u}) {
        // This is the image separator, followed by left, top, width and height. The packed byte 0
        // means no local colour table and no interlace.
        out.push_back(0x2C);
        word(0);
        word(0);
        word(width);
        word(height);
        out.push_back(0);
        out.push_back(2);  // minimum code size
        std::vector<std::uint8_t> data;
        std::uint32_t bits = 0;
        int count = 0;
        // Codes are packed least significant bit first, and only whole bytes are flushed. Tracing
        // clear (4), colour 0, clear (4): after 9 bits, bits is 260, so the byte 4 is written and
        // 1 bit is left over.
        const auto code = [&](std::uint32_t c) {
            bits |= c << count;
            count += 3;
            while (count >= 8) {
                data.push_back(static_cast<std::uint8_t>(bits & 0xFF));
                bits >>= 8;
                count -= 8;
            }
        };
        // Each pixel costs 6 bits. For 6 x 4, that is 24 pixels, or 144 bits; with the end code it
        // makes 147 bits, which is 19 bytes in one sub-block.
        for (int i = 0; i < width * height; ++i) {
            code(4);  // clear
            code(colour);
        }
        code(5);  // end
        if (count > 0) data.push_back(static_cast<std::uint8_t>(bits & 0xFF));
        // Image data is split into sub-blocks of at most 255 bytes, each preceded by its length. A
        // zero-length block ends the frame, and 0x3B ends the file.
        for (std::size_t at = 0; at < data.size(); at += 255) {
            const std::size_t n = std::min<std::size_t>(255, data.size() - at);
            out.push_back(static_cast<std::uint8_t>(n));
            out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                       data.begin() + static_cast<std::ptrdiff_t>(at + n));
        }
        out.push_back(0);
    }
    out.push_back(0x3B);
    return ByteSet(std::move(out));
}

struct FormatCase {
    const char* format;
    // This is the per-channel slack passed to Near. JPEG is lossy, so it gets 40; the other
    // formats must match exactly.
    int tolerance;
};

class BackgroundFormats : public CanvasTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(BackgroundFormats, DecodesAndKeepsTheWayThePictureLies) {
    const auto& c = GetParam();
    Canvas canvas = MakeCanvas({0, 0, 100, 60});
    SetCanvasPicture(canvas, Encode(RedBlue(48, 32), c.format));
    ASSERT_FALSE(GetCanvasPicture(canvas).empty()) << c.format;
    const QImage image = Captured(canvas);
    // 48 x 32 centred on 100 x 60: from (26, 14) to (73, 45).
    EXPECT_TRUE(Near(image.pixelColor(30, 30), Qt::red, c.tolerance)) << Describe(image.pixelColor(30, 30));
    EXPECT_TRUE(Near(image.pixelColor(70, 30), Qt::blue, c.tolerance)) << Describe(image.pixelColor(70, 30));
    EXPECT_PIXEL(image, 24, 30, QColor(Qt::white));
    EXPECT_PIXEL(image, 50, 12, QColor(Qt::white));
}

INSTANTIATE_TEST_SUITE_P(Formats, BackgroundFormats,
                         ::testing::Values(FormatCase{"JPEG", 40}, FormatCase{"PNG", 0}, FormatCase{"BMP", 0},
                                           FormatCase{"ICO", 0}),
                         [](const auto& p) { return std::string(p.param.format); });

TEST_F(CanvasTest, GifShowsItsFirstImage) {
    Canvas canvas = MakeCanvas({0, 0, 20, 10});
    SetCanvasPicture(canvas, TwoFrameGif(6, 4));
    ASSERT_FALSE(GetCanvasPicture(canvas).empty());
    const QImage image = Captured(canvas);
    // The 6 x 4 picture is centred at (7, 3) on 20 x 10, so (10, 5) is inside it and (2, 5) is in
    // the left margin.
    EXPECT_PIXEL(image, 10, 5, QColor(0, 0xC0, 0));  // the first frame's green, not the second's magenta
    EXPECT_PIXEL(image, 2, 5, QColor(Qt::white));
}

TEST_F(CanvasTest, TransparentPixelsShowWhite) {
    QImage picture(20, 20, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter(&picture).fillRect(0, 0, 10, 20, Qt::red);
    Canvas canvas = MakeCanvas({0, 0, 20, 20});
    SetCanvasPicture(canvas, Encode(picture, "PNG"));
    const QImage image = Captured(canvas);
    EXPECT_PIXEL(image, 5, 10, QColor(Qt::red));
    // The picture's right half is fully transparent. White there shows the picture is composed
    // over white, not over black or whatever was drawn before.
    EXPECT_PIXEL(image, 15, 10, QColor(Qt::white));
}

// A large JPEG is decoded at a reduced scale; what shows must still be the whole picture, fitted.
TEST_F(CanvasTest, LargeJpegShowsWholeAndFitted) {
    Canvas canvas = MakeCanvas({0, 0, 655, 470});
    // 3001 x 2000: not a multiple of the reduction, so the reduced decode drops a partial pixel at the right.
    SetCanvasPicture(canvas, Encode(RedBlue(3001, 2000), "JPEG"));
    const QImage image = Captured(canvas);
    // Fitted to 655 x 437 at (0, 16).
    EXPECT_PIXEL(image, 2, 100, QColor(Qt::red));
    EXPECT_PIXEL(image, 652, 100, QColor(Qt::blue));
    EXPECT_PIXEL(image, 320, 17, QColor(Qt::red));
    EXPECT_PIXEL(image, 345, 451, QColor(Qt::blue));
    EXPECT_PIXEL(image, 320, 14, QColor(Qt::white));
    EXPECT_PIXEL(image, 320, 454, QColor(Qt::white));
}

TEST_F(CanvasTest, WritingTheSamePictureAgainDiscardsDrawings) {
    const ByteSet picture = Encode(Solid(20, 20, Qt::red), "PNG");
    Canvas canvas = MakeCanvas({0, 0, 40, 40}, picture);
    const PictureHandle green = LoadPicture(Encode(Solid(40, 40, Qt::green), "PNG"));
    DrawPicture(canvas, green, 0, 0);
    EXPECT_PIXEL(Captured(canvas), 20, 20, QColor(Qt::green));
    // Writing bytes equal to the current picture still lays the canvas out again. The green
    // drawing over the whole canvas gives way to the 20 x 20 picture at (10, 10).
    SetCanvasPicture(canvas, picture);
    const QImage image = Captured(canvas);
    EXPECT_PIXEL(image, 20, 20, QColor(Qt::red));
    EXPECT_PIXEL(image, 2, 2, QColor(Qt::white));
    FreePicture(green);
}

TEST_F(CanvasTest, ResizeLaysThePictureOutAgainAndLosesDrawings) {
    Canvas canvas = MakeCanvas({0, 0, 200, 100}, Encode(Solid(100, 100, Qt::red), "PNG"));
    const PictureHandle green = LoadPicture(Encode(Solid(10, 10, Qt::green), "PNG"));
    DrawPicture(canvas, green, 0, 0);
    // The 100 x 100 picture is first placed at (50, 0), so the drawing and the picture both start
    // from that layout.
    MoveComponent(canvas, kOmit, kOmit, 50, 40);  // now the picture must shrink to 40 x 40 at (5, 0)
    QImage image = Captured(canvas);
    ASSERT_EQ(image.size(), QSize(50, 40));
    EXPECT_PIXEL(image, 2, 20, QColor(Qt::white));
    EXPECT_PIXEL(image, 6, 1, QColor(Qt::red));
    EXPECT_PIXEL(image, 47, 20, QColor(Qt::white));
    MoveComponent(canvas, kOmit, kOmit, 300, 200);  // grown again: natural size, centred, never enlarged
    image = Captured(canvas);
    EXPECT_PIXEL(image, 100, 50, QColor(Qt::red));
    // At 300 x 200, the picture lies from (100, 50) to (199, 149), so (99, 100) is just left of
    // it.
    EXPECT_PIXEL(image, 199, 149, QColor(Qt::red));
    EXPECT_PIXEL(image, 99, 100, QColor(Qt::white));
    // The 10 x 10 green drawing covered (2, 2). White there shows that neither resize kept it.
    EXPECT_PIXEL(image, 2, 2, QColor(Qt::white));  // the drawing is gone
    FreePicture(green);
}

TEST_F(CanvasTest, HiddenCanvasIsRebuiltOnResizeToo) {
    // The canvas is created hidden (the third argument is false).
    Canvas canvas = MakeCanvas({0, 0, 100, 100}, Encode(Solid(100, 100, Qt::red), "PNG"), false);
    MoveComponent(canvas, kOmit, kOmit, 100, 50);
    const QImage image = Captured(canvas);
    ASSERT_EQ(image.size(), QSize(100, 50));
    // The 100 x 100 picture shrinks to 50 x 50 at (25, 0) on 100 x 50, so (50, 25) is red and (10,
    // 25) is margin.
    EXPECT_PIXEL(image, 50, 25, QColor(Qt::red));
    EXPECT_PIXEL(image, 10, 25, QColor(Qt::white));
}

}  // namespace
