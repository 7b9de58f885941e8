// Drawing on the canvas: pictures by handle, copies between canvases, captures, and what the screen shows.
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include "canvas_fixture.h"
#include "platform/events.h"
#include "platform/window.h"

using namespace platform;

namespace {

// Fixture for the drawing tests. Each test gets a 200 x 60 canvas at the origin and the 100 x 20
// redBlue picture (red on columns 0..49, blue on 50..99). The picture is freed before the base
// fixture tears down.
class DrawingTest : public CanvasTest {
  protected:
    void SetUp() override {
        CanvasTest::SetUp();
        canvas = MakeCanvas({0, 0, 200, 60});
        redBlue = LoadPicture(Encode(RedBlue(100, 20), "PNG"));
        // A handle of 0 means no picture (LoadPicture gives 0 for bytes it cannot read), so the
        // test stops here rather than drawing nothing and failing pixel checks later.
        ASSERT_NE(redBlue, 0);
    }
    void TearDown() override {
        FreePicture(redBlue);
        CanvasTest::TearDown();
    }
    Canvas canvas;
    PictureHandle redBlue = 0;
};

TEST_F(DrawingTest, NegativeWidthDrawsMirroredLeftOfX) {
    DrawPicture(canvas, redBlue, 150, 10, -100);
    const QImage image = Captured(canvas);
    EXPECT_PIXEL(image, 50, 15, QColor(Qt::blue));  // the right half now lies on the left
    EXPECT_PIXEL(image, 99, 15, QColor(Qt::blue));
    EXPECT_PIXEL(image, 100, 15, QColor(Qt::red));
    EXPECT_PIXEL(image, 149, 29, QColor(Qt::red));
    EXPECT_PIXEL(image, 49, 15, QColor(Qt::white));
    EXPECT_PIXEL(image, 150, 15, QColor(Qt::white));
    EXPECT_PIXEL(image, 100, 30, QColor(Qt::white));
}

TEST_F(DrawingTest, NegativeWidthStretchedStaysBetweenItsEdges) {
    // With width -50 and height 40 from (150, 10), the mirrored, stretched picture covers columns
    // 100..149 and rows 10..49. Blue is on its left and red on its right. The pixels just outside
    // each edge stay white.
    DrawPicture(canvas, redBlue, 150, 10, -50, 40);
    const QImage image = Captured(canvas);
    EXPECT_PIXEL(image, 101, 12, QColor(Qt::blue));
    EXPECT_PIXEL(image, 148, 48, QColor(Qt::red));
    EXPECT_PIXEL(image, 99, 30, QColor(Qt::white));
    EXPECT_PIXEL(image, 150, 30, QColor(Qt::white));
    EXPECT_PIXEL(image, 120, 9, QColor(Qt::white));
    EXPECT_PIXEL(image, 120, 50, QColor(Qt::white));
}

// One size case: an empty width or height (kOmit) leaves that argument out of DrawPicture, and
// covered is the exact rectangle expected to be non-white.
struct SizeCase {
    const char* name;
    std::optional<int> width;
    std::optional<int> height;
    QRect covered;  // empty: nothing drawn
};

class DrawingSizes : public DrawingTest, public ::testing::WithParamInterface<SizeCase> {};

// Every pixel is classed as white or not, with a tolerance of 8. Drawn pixels must all lie inside
// covered and white ones outside. The first mismatch is reported and the test returns, so a bad
// case gives one failure, not thousands.
TEST_P(DrawingSizes, CoverTheirRectangle) {
    const auto& c = GetParam();
    DrawPicture(canvas, redBlue, 20, 5, c.width, c.height);
    const QImage image = Captured(canvas);
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool isWhite = Near(image.pixelColor(x, y), Qt::white, 8);
            if (!isWhite) ++drawn;
            if (c.covered.contains(x, y) == isWhite) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << Describe(image.pixelColor(x, y));
                return;
            }
        }
    }
    EXPECT_EQ(drawn, c.covered.width() * c.covered.height());
    if (!c.covered.isEmpty()) {  // never mirrored here: red on the left, blue on the right
        EXPECT_PIXEL(image, c.covered.left(), c.covered.top(), QColor(Qt::red));
        EXPECT_PIXEL(image, c.covered.right(), c.covered.bottom(), QColor(Qt::blue));
    }
}

// The picture is drawn at (20, 5). Own size is 100 x 20. In the clipped case, 300 x 100 on the 200
// x 60 canvas leaves 200 - 20 = 180 by 60 - 5 = 55 visible.
INSTANTIATE_TEST_SUITE_P(Sizes, DrawingSizes,
                         ::testing::Values(SizeCase{"omitted_is_own_size", kOmit, kOmit, {20, 5, 100, 20}},
                                           SizeCase{"minus_one_is_own_size", -1, -1, {20, 5, 100, 20}},
                                           SizeCase{"stretched", 160, 50, {20, 5, 160, 50}},
                                           SizeCase{"squeezed", 30, 8, {20, 5, 30, 8}},
                                           SizeCase{"width_zero_draws_nothing", 0, kOmit, {}},
                                           SizeCase{"height_zero_draws_nothing", 50, 0, {}},
                                           SizeCase{"clipped_by_the_canvas", 300, 100, {20, 5, 180, 55}}),
                         [](const auto& p) { return std::string(p.param.name); });

// A zero handle, a freed handle and a number never handed out all draw nothing. Freeing 0 and
// freeing the same handle a second time must not fail.
TEST_F(DrawingTest, NoPictureDrawsNothing) {
    const PictureHandle freed = LoadPicture(Encode(Solid(4, 4, Qt::red), "PNG"));
    FreePicture(freed);
    for (const PictureHandle handle : {0, freed, 987654}) DrawPicture(canvas, handle, 0, 0, 50, 50);
    EXPECT_PIXEL(Captured(canvas), 10, 10, QColor(Qt::white));
    FreePicture(0);  // ignored
    FreePicture(freed);
}

// Empty bytes and a GIF header with no data give no handle. Loading the same bytes twice gives two
// different positive handles.
TEST_F(DrawingTest, LoadPictureGivesNoHandleForBadBytes) {
    EXPECT_EQ(LoadPicture({}), 0);
    EXPECT_EQ(LoadPicture(ByteSet::FromString("GIF89a but nothing after")), 0);
    const PictureHandle a = LoadPicture(Encode(Solid(4, 4, Qt::red), "BMP"));
    const PictureHandle b = LoadPicture(Encode(Solid(4, 4, Qt::red), "BMP"));
    EXPECT_GT(a, 0);
    EXPECT_NE(a, b);
    FreePicture(a);
    FreePicture(b);
}

// The first draw stretches the picture to the largest int from (10, 10), so the visible part of
// the canvas shows the picture's red left half. In the second draw, x plus the negative width lies
// below the smallest int. That draw must stay off the canvas, so (5, 5) stays white.
TEST_F(DrawingTest, HugeSizesDoNotOverflowOrExhaustMemory) {
    DrawPicture(canvas, redBlue, 10, 10, 2147483647, 2147483647);
    DrawPicture(canvas, redBlue, -2147483647, 0, -2147483647 + 5);
    const QImage image = Captured(canvas);
    EXPECT_PIXEL(image, 100, 40, QColor(Qt::red));  // the stretched picture's far left part
    EXPECT_PIXEL(image, 5, 5, QColor(Qt::white));
}

// The capture starts with a 14-byte file header and a 40-byte info header (hence more than 54
// bytes). The width sits at offset 18, the height at 22 and the bits per pixel at 28. The height's
// sign only gives the row order, so its absolute value is checked. The 100 x 60 canvas picture is
// centred on the 200-wide canvas, leaving white columns 0..49 and 150..199.
TEST_F(DrawingTest, CaptureIsA24BitBmpOfTheWholeCanvasWithWhiteMargins) {
    SetCanvasPicture(canvas, Encode(Solid(100, 60, Qt::red), "PNG"));
    const ByteSet capture = CaptureCanvasImage(canvas);
    ASSERT_GT(capture.size(), 54u);
    const auto* b = capture.data();
    const auto le32 = [b](int at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24; };
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(le32(2), static_cast<int>(capture.size()));
    EXPECT_EQ(le32(18), 200);           // width
    EXPECT_EQ(std::abs(le32(22)), 60);  // height
    EXPECT_EQ(b[28] | b[29] << 8, 24);  // bits per pixel
    const QImage image = Decode(capture);
    ASSERT_EQ(image.size(), QSize(200, 60));
    EXPECT_PIXEL(image, 49, 30, QColor(Qt::white));
    EXPECT_PIXEL(image, 50, 30, QColor(Qt::red));
    EXPECT_PIXEL(image, 149, 30, QColor(Qt::red));
    EXPECT_PIXEL(image, 150, 30, QColor(Qt::white));
    // A capture loads as a picture and draws back pixel for pixel.
    const PictureHandle again = LoadPicture(capture);
    SetCanvasPicture(canvas, {});
    DrawPicture(canvas, again, 0, 0);
    EXPECT_EQ(Captured(canvas), image);
    FreePicture(again);
}

// Drawing goes to the canvas's off-screen image, so a hidden canvas still captures what was drawn.
TEST_F(DrawingTest, HiddenCanvasIsCapturedToo) {
    SetVisible(canvas, false);
    DrawPicture(canvas, redBlue, 0, 0);
    EXPECT_PIXEL(Captured(canvas), 5, 5, QColor(Qt::red));
}

// The widget's own painting is grabbed and must equal the off-screen image pixel for pixel.
TEST_F(DrawingTest, PaintingShowsTheOffScreenImage) {
    DrawPicture(canvas, redBlue, 10, 10);
    QWidget* widget = detail::WidgetOf(canvas);
    const QImage shown = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, Captured(canvas).convertToFormat(QImage::Format_RGB32));
}

// What the window's screen shows of a canvas area now, without handling any event first.
QImage OnScreen(const Canvas& canvas, const QRect& area) {
    // grabWindow takes the top-level window's id, so the area is mapped from canvas to window
    // coordinates first. No events are processed, so only what has already reached the screen is
    // read.
    QWidget* widget = detail::WidgetOf(canvas);
    const QPoint at = widget->mapTo(widget->window(), area.topLeft());
    return QGuiApplication::primaryScreen()
        ->grabWindow(widget->window()->winId(), at.x(), at.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Blocks copied one after another in a scattered order, as the dissolve does: each is on the screen before
// the next is copied, and the blocks not yet copied are still white there.
TEST_F(DrawingTest, EveryCopiedBlockIsOnTheScreenAtOnceInTheOrderCopied) {
    // Screen grabs mean nothing until the window is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(detail::WidgetOf(window)));
    // The stage sits at y 70, below the fixture's 60-high canvas, so the two do not overlap on the
    // screen.
    Canvas stage = MakeCanvas({0, 70, 160, 120});
    Canvas copy = MakeCanvas({0, 0, 160, 120}, Encode(RedBlue(160, 120), "PNG"), false);
    // Pending paints are flushed here, so later grabs show only what each copy put on the screen.
    QCoreApplication::processEvents();
    std::vector<QPoint> blocks;
    // 160 x 120 in 4 x 4 blocks gives 40 x 30 = 1200 blocks.
    for (int y = 0; y < 120; y += 4) {
        for (int x = 0; x < 160; x += 4) blocks.emplace_back(x, y);
    }
    // A fixed scatter: every block once, neighbours far apart in time.
    for (std::size_t i = 0; i < blocks.size(); ++i) std::swap(blocks[i], blocks[(i * 7919) % blocks.size()]);
    const QImage picture = Captured(copy);
    for (std::size_t n = 0; n < blocks.size(); ++n) {
        const QRect block(blocks[n], QSize(4, 4));
        CopyCanvasArea(copy, block.x(), block.y(), 4, 4, stage, block.x(), block.y());
        // ASSERT stops at the first block missing from the screen, so one late paint does not
        // cascade into hundreds of failures.
        ASSERT_EQ(OnScreen(stage, block), picture.copy(block))
            << "block " << n << " at " << block.x() << ", " << block.y() << " is not on the screen";
        if (n + 1 < blocks.size()) {
            const QRect next(blocks[n + 1], QSize(4, 4));
            ASSERT_EQ(OnScreen(stage, next), Solid(4, 4, Qt::white)) << "block " << n + 1 << " came early";
        }
    }
    // After all 1200 copies the whole stage shows the picture.
    EXPECT_EQ(OnScreen(stage, QRect(0, 0, 160, 120)), picture);
    DestroyComponent(copy);
}

TEST_F(DrawingTest, DrawnPictureIsOnTheScreenAtOnce) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(detail::WidgetOf(window)));
    QCoreApplication::processEvents();
    // The draw at x 40 overlaps both earlier ones, so the screen must show the newest drawing over
    // older pixels, not a stale paint.
    for (int x : {0, 100, 40}) {
        DrawPicture(canvas, redBlue, x, 30, 60, 20);
        EXPECT_EQ(OnScreen(canvas, QRect(x, 30, 60, 20)), Captured(canvas).copy(x, 30, 60, 20)) << x;
    }
}

// A copy is made from the canvas's design, not from its current state. It gets the design rect
// rather than the moved one, is not visible, and has the design picture rather than the green one
// set later. The 100 x 40 red picture is centred in 120 x 50, leaving white margins of 10 columns
// at each side.
TEST_F(DrawingTest, CopyOfTheCanvasIsMadeFromItsDesign) {
    const ByteSet design = Encode(Solid(100, 40, Qt::red), "PNG");
    Canvas original = MakeCanvas({30, 40, 120, 50}, design);
    SetCanvasPicture(original, Encode(Solid(10, 10, Qt::green), "PNG"));
    MoveComponent(original, 0, 0, 300, 200);
    Canvas copy = CopyComponent(original);
    ASSERT_TRUE(copy.Exists());
    EXPECT_EQ(GetRect(copy), (Rect{30, 40, 120, 50}));
    EXPECT_FALSE(IsVisible(copy));
    EXPECT_EQ(GetCanvasPicture(copy), design);
    const QImage image = Captured(copy);
    ASSERT_EQ(image.size(), QSize(120, 50));
    EXPECT_PIXEL(image, 60, 25, QColor(Qt::red));
    EXPECT_PIXEL(image, 5, 25, QColor(Qt::white));
    DestroyComponent(copy);
}

// The copy keeps the stage's picture after the stage is cleared. Copying back all 16 x 12 blocks
// of 4 x 4 restores the stage fully.
TEST_F(DrawingTest, CopyAreaFromAHiddenCopyRestoresThePicture) {
    Canvas stage = MakeCanvas({0, 70, 64, 48}, Encode(RedBlue(64, 48), "PNG"));
    Canvas copy = CopyComponent(stage);
    SetCanvasPicture(stage, {});
    EXPECT_PIXEL(Captured(stage), 10, 10, QColor(Qt::white));
    for (int y = 0; y < 48; y += 4) {
        for (int x = 0; x < 64; x += 4) CopyCanvasArea(copy, x, y, 4, 4, stage, x, y);
    }
    EXPECT_EQ(Captured(stage), Captured(copy));
    DestroyComponent(copy);
}

// from is a rect on the 20 x 20 all-red source, and to is where its top-left corner lands on the
// fixture canvas.
struct AreaCase {
    const char* name;
    QRect from;
    QPoint to;
    QRect expectRed;  // where red lands on the white destination
};

class CopyAreas : public DrawingTest, public ::testing::WithParamInterface<AreaCase> {};

// Every pixel must be red exactly inside expectRed, and the count confirms nothing else turned
// red.
TEST_P(CopyAreas, CopyOnlyWhatLiesOnTheSource) {
    const auto& c = GetParam();
    Canvas source = MakeCanvas({0, 0, 20, 20}, Encode(Solid(20, 20, Qt::red), "PNG"), false);
    CopyCanvasArea(source, c.from.x(), c.from.y(), c.from.width(), c.from.height(), canvas, c.to.x(),
                   c.to.y());
    const QImage image = Captured(canvas);
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool isRed = image.pixelColor(x, y) == QColor(Qt::red);
            red += isRed;
            if (isRed != c.expectRed.contains(x, y)) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
                return;
            }
        }
    }
    EXPECT_EQ(red, c.expectRed.width() * c.expectRed.height());
}

// In the overhanging case, columns 16..23 and rows -2..5 meet the source on columns 16..19 and
// rows 0..5. The two rows above the source are skipped, so the 4 x 6 red lands at (50, 12). A
// width or height of 0 or less copies nothing. Copying to (196, -4) keeps only the 4 x 4 part
// inside the 200 x 60 canvas.
INSTANTIATE_TEST_SUITE_P(
    Areas, CopyAreas,
    ::testing::Values(AreaCase{"inside", {2, 2, 4, 4}, {50, 10}, {50, 10, 4, 4}},
                      AreaCase{"overhanging_the_source", {16, -2, 8, 8}, {50, 10}, {50, 12, 4, 6}},
                      AreaCase{"not_touching_the_source", {20, 0, 4, 4}, {50, 10}, {}},
                      AreaCase{"zero_width", {2, 2, 0, 4}, {50, 10}, {}},
                      AreaCase{"negative_height", {2, 2, 4, -4}, {50, 10}, {}},
                      AreaCase{"off_the_destination", {0, 0, 8, 8}, {196, -4}, {196, 0, 4, 4}}),
    [](const auto& p) { return std::string(p.param.name); });

// The source and destination overlap. The result must be as if the whole source were read before
// writing: red on columns 10..59 and blue on 60..109, on rows 5..24.
TEST_F(DrawingTest, CopyWithinOneCanvasOverlapping) {
    DrawPicture(canvas, redBlue, 0, 0);  // red 0..49, blue 50..99 on rows 0..19
    CopyCanvasArea(canvas, 0, 0, 100, 20, canvas, 10, 5);
    const QImage image = Captured(canvas);
    EXPECT_PIXEL(image, 10, 5, QColor(Qt::red));
    EXPECT_PIXEL(image, 59, 24, QColor(Qt::red));
    EXPECT_PIXEL(image, 60, 24, QColor(Qt::blue));
    EXPECT_PIXEL(image, 109, 24, QColor(Qt::blue));
    EXPECT_PIXEL(image, 5, 2, QColor(Qt::red));  // left of the copy, untouched
}

// The window is made to drag from anywhere, so this test checks that presses on a canvas stay with
// the canvas.
TEST_F(DrawingTest, MouseEventsReachTheCanvasAndDoNotDragTheWindow) {
    Window dragWindow = CreateWindowFromDesign(
        {.caption = "drag", .outerWidth = 300, .outerHeight = 200, .dragAnywhere = true});
    ShowLoadedWindow(dragWindow, false);
    Canvas bound = CreateCanvas(dragWindow, {.place = {0, 0, 100, 150}});
    Canvas unbound = CreateCanvas(dragWindow, {.place = {100, 0, 100, 150}});
    int leftUps = 0;
    OnMouseButtonUp(bound, MouseButton::Left, [&leftUps] { ++leftUps; });
    QTest::mouseClick(detail::WidgetOf(bound), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(leftUps, 1);
    // A press on a canvas is the canvas's own: it does not start moving the window.
    QWidget* widget = detail::WidgetOf(unbound);
    const QPoint before = detail::WidgetOf(dragWindow)->pos();
    QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(widget, QPoint(60, 60));
    QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_EQ(detail::WidgetOf(dragWindow)->pos(), before);
    // Closing and then running deferred deletes removes the window before the next test starts.
    detail::WidgetOf(dragWindow)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
