// Sprite objects of the animation box: ids, zoom, turning about the centre, moving forward, painting.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "platform/animation_box.h"
#include "platform/qt/component_record.h"
#include "platform/window.h"

using namespace platform;

namespace {

// Encodes the image as PNG in memory through a QBuffer over a QByteArray, then copies those bytes
// into the vector the ByteSet is built from, so templates get the same kind of bytes a picture
// file holds.
ByteSet Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return ByteSet(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// Format_RGB32 has no alpha, so every pixel is opaque and the painted-colour checks can compare
// exactly against the fill colour.
ByteSet Solid(int width, int height, QColor colour = Qt::red) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return Png(image);
}

// Each test gets a fresh 700 by 520 window holding a 50 by 50 sprite template and a visible 655 by
// 470 animation box, and the window is shown before the test body runs.
class SpriteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window = CreateWindowFromDesign({.caption = "stage", .outerWidth = 700, .outerHeight = 520});
        objectTemplate = CreateSpriteTemplate(window, {.place = {0, 0, 50, 50}});
        box = CreateAnimationBox(window, {.place = {0, 0, 655, 470}, .visible = true});
        ShowLoadedWindow(window, false);
    }
    // Closes the window's widget only when WidgetOf finds one, then delivers pending
    // DeferredDelete events so widgets queued with deleteLater are gone before the next test
    // builds its own window.
    void TearDown() override {
        if (QWidget* w = detail::WidgetOf(window)) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A missing id fails the test without stopping it, naming the id, and a default SpriteState is
    // returned so the remaining checks still run.
    SpriteState State(int id) {
        const auto state = GetSpriteState(box, id);
        EXPECT_TRUE(state.has_value()) << "object " << id;
        return state.value_or(SpriteState{});
    }
    // Grabs the box as painted right now; the conversion to RGB32 lets pixelColor compare equal to
    // opaque Qt colours.
    QImage Shown() { return detail::WidgetOf(box)->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    Window window;
    SpriteTemplate objectTemplate;
    AnimationBox box;
};

// Ids start at 1 in each box, only go up, and a destroyed id is not given out again; the states
// list holds the survivors, here 1 and 3.
TEST_F(SpriteTest, IdsCountUpFromOnePerBox) {
    SetTemplatePicture(objectTemplate, Solid(10, 10));
    EXPECT_EQ(CreateSpriteObject(box, objectTemplate, 0, 0), 1);
    EXPECT_EQ(CreateSpriteObject(box, objectTemplate, 0, 0), 2);
    DestroySpriteObjects(box, 2);
    EXPECT_EQ(CreateSpriteObject(box, objectTemplate, 0, 0), 3);  // never reused
    AnimationBox other = CreateAnimationBox(window, {.place = {0, 0, 100, 100}});
    EXPECT_EQ(CreateSpriteObject(other, objectTemplate, 0, 0), 1);
    std::vector<int> ids;
    for (const auto& s : GetSpriteStates(box)) ids.push_back(s.id);
    EXPECT_EQ(ids, (std::vector<int>{1, 3}));
    EXPECT_FALSE(GetSpriteState(box, 2).has_value());
}

// written is the angle handed to SetSpriteAngle, held the angle the state reports afterwards.
struct AngleCase {
    int written;
    int held;
};

class SpriteAngles : public SpriteTest, public ::testing::WithParamInterface<AngleCase> {};

TEST_P(SpriteAngles, TakenModulo360) {
    SetTemplatePicture(objectTemplate, Solid(20, 10));
    const int id = CreateSpriteObject(box, objectTemplate, 0, 0);
    SetSpriteAngle(box, id, GetParam().written);
    EXPECT_EQ(State(id).angle, GetParam().held);
}

// Angles wrap into 0 to 359: for example -725 is -5 after removing two full turns, and -5 plus 360
// gives 355.
INSTANTIATE_TEST_SUITE_P(Angles, SpriteAngles,
                         ::testing::Values(AngleCase{-90, 270}, AngleCase{360, 0}, AngleCase{365, 5},
                                           AngleCase{-360, 0}, AngleCase{-1, 359}, AngleCase{725, 5},
                                           AngleCase{-725, 355}));

// 450 and -270 both equal 90 modulo 360, so neither turn may move the object; the 21 by 11 picture
// stays swapped to 11 by 21.
TEST_F(SpriteTest, TurningToTheCurrentAngleChangesNothing) {
    SetTemplatePicture(objectTemplate, Solid(21, 11));
    const int id = CreateSpriteObject(box, objectTemplate, 3.5, 4.25);
    SetSpriteAngle(box, id, 90);
    const SpriteState turned = State(id);
    SetSpriteAngle(box, id, 450);
    SetSpriteAngle(box, id, -270);
    const SpriteState again = State(id);
    EXPECT_EQ(again.x, turned.x);
    EXPECT_EQ(again.y, turned.y);
    EXPECT_EQ(again.width, 11);
    EXPECT_EQ(again.height, 21);
}

// The throw-in on the player canvas: made at (-470, 0), turned a quarter, slid 470 pixels, turned back.
TEST_F(SpriteTest, ThrowInNumbersOnThePlayerCanvas) {
    // Zoom 0 keeps the picture at its own size, as the zoom table also shows.
    SetTemplateZoom(objectTemplate, 0);
    SetTemplatePicture(objectTemplate, Solid(655, 470));
    const int id = CreateSpriteObject(box, objectTemplate, std::trunc(-470.0), 0);
    SpriteState s = State(id);
    EXPECT_EQ(s.width, 655);
    EXPECT_EQ(s.height, 470);
    // The turn keeps the centre with integer halves: x = -470 + 655/2 - 470/2 = -470 + 327 - 235 =
    // -378, and y = 0 + 235 - 327 = -92.
    SetSpriteAngle(box, id, 90);
    s = State(id);
    EXPECT_EQ(s.width, 470);
    EXPECT_EQ(s.height, 655);
    EXPECT_EQ(s.x, -378);
    EXPECT_EQ(s.y, -92);
    // At angle 90 each step adds 1 to x and leaves y, so 470 steps take x from -378 to 92; the sum
    // is real-valued, hence the trunc.
    for (int i = 0; i < 470; ++i) MoveSpriteForward(box, id, 1);
    s = State(id);
    EXPECT_EQ(std::trunc(s.x), 92);
    EXPECT_EQ(std::trunc(s.y), -92);
    // Thirty steps of 3 degrees bring the angle from 87 down to 0, and the centre (92 + 235, -92 +
    // 327) = (327, 235) ends at x = 327 - 327 = 0, y = 235 - 235 = 0.
    for (int j = 1; j <= 30; ++j) {
        const SpriteState before = State(id);
        SetSpriteAngle(box, id, static_cast<int>(90 - 3 * j));
        const SpriteState after = State(id);
        // The centre stays: each side moves by the difference of the halves.
        EXPECT_DOUBLE_EQ(after.x, before.x + before.width / 2 - after.width / 2) << "step " << j;
        EXPECT_DOUBLE_EQ(after.y, before.y + before.height / 2 - after.height / 2) << "step " << j;
    }
    s = State(id);
    EXPECT_EQ(s.angle, 0);
    EXPECT_EQ(s.width, 655);
    EXPECT_EQ(s.height, 470);
    EXPECT_EQ(std::trunc(s.x), 0);
    EXPECT_EQ(std::trunc(s.y), 0);
}

// The 390 by 220 picture turned at -220 gives x = -220 + 195 - 110 = -135 and y = 110 - 195 = -85;
// then 44 steps of 5 add 220 to x, giving 85.
TEST_F(SpriteTest, ThrowInNumbersOnTheMakerCanvas) {
    SetTemplatePicture(objectTemplate, Solid(390, 220));
    const int id = CreateSpriteObject(box, objectTemplate, -220, 0);
    SetSpriteAngle(box, id, 90);
    SpriteState s = State(id);
    EXPECT_EQ(s.x, -135);
    EXPECT_EQ(s.y, -85);
    for (int i = 0; i < 44; ++i) MoveSpriteForward(box, id, 5);
    s = State(id);
    EXPECT_EQ(std::trunc(s.x), 85);
    EXPECT_EQ(std::trunc(s.y), -85);
    for (int j = 1; j <= 30; ++j) SetSpriteAngle(box, id, 90 - 3 * j);
    s = State(id);
    EXPECT_EQ(std::trunc(s.x), 0);
    EXPECT_EQ(std::trunc(s.y), 0);
    EXPECT_EQ(s.width, 390);
}

TEST_F(SpriteTest, MovesForwardAlongItsAngleAccumulatingReals) {
    SetTemplatePicture(objectTemplate, Solid(10, 10));
    const int id = CreateSpriteObject(box, objectTemplate, 100, 100);
    MoveSpriteForward(box, id, 0.4);
    MoveSpriteForward(box, id, 0.4);
    MoveSpriteForward(box, id, 0.4);
    // Three moves of 0.4 at angle 0 give 100 - 1.2 = 98.8, so moves are summed as reals and not
    // rounded to pixels.
    EXPECT_NEAR(State(id).y, 98.8, 1e-9);  // angle 0 points up
    SetSpriteAngle(box, id, 30);
    const SpriteState before = State(id);
    MoveSpriteForward(box, id, 2);
    // The expected moves use exactly this factor for sin and cos; EXPECT_DOUBLE_EQ allows only a
    // few units in the last place, so the box must use the same factor.
    const double k = 0.017453292519444445;
    EXPECT_DOUBLE_EQ(State(id).x, before.x + 2 * std::sin(30 * k));
    EXPECT_DOUBLE_EQ(State(id).y, before.y - 2 * std::cos(30 * k));
    const SpriteState still = State(id);
    MoveSpriteForward(box, id, 0);
    EXPECT_EQ(State(id).x, still.x);
    EXPECT_EQ(State(id).y, still.y);
    for (int i = 0; i < 100; ++i) MoveSpriteForward(box, id, 50);  // far off the box: still held
    EXPECT_TRUE(GetSpriteState(box, id).has_value());
}

struct ZoomCase {
    int zoom;
    int width;
    int height;
};

class SpriteZooms : public SpriteTest, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(SpriteZooms, ScaleTheDisplayedImageRounded) {
    SetTemplatePicture(objectTemplate, Solid(655, 470));
    SetTemplateZoom(objectTemplate, GetParam().zoom);
    EXPECT_EQ(GetTemplateZoom(objectTemplate), GetParam().zoom);
    const SpriteState s = State(CreateSpriteObject(box, objectTemplate, 0, 0));
    EXPECT_EQ(s.zoom, GetParam().zoom);
    EXPECT_EQ(s.width, GetParam().width);
    EXPECT_EQ(s.height, GetParam().height);
}

// Sizes scale by zoom per thousand and round to nearest: zoom 34 gives 22.27 to 22 and 15.98 to
// 16, zoom 1 gives 0.655 to 1 and 0.47 to 0, while 0, -20 and 1000 keep 655 by 470.
INSTANTIATE_TEST_SUITE_P(Zooms, SpriteZooms,
                         ::testing::Values(ZoomCase{0, 655, 470}, ZoomCase{-20, 655, 470},
                                           ZoomCase{1000, 655, 470},
                                           ZoomCase{34, 22, 16},     // 22.27 down, 15.98 up
                                           ZoomCase{918, 601, 431},  // 601.29, 431.46
                                           ZoomCase{952, 624, 447},  // 623.56, 447.44
                                           ZoomCase{2000, 1310, 940}, ZoomCase{1, 1, 0}));

// Zoom 500 halves 100 by 60 to 50 by 30; turned to 30 by 50 about the centre (35, 35), the object
// sits at x = 35 - 15 = 20 and y = 35 - 25 = 10.
TEST_F(SpriteTest, ZoomAppliesToTheTurnedPictureAndTheCentreStays) {
    SetTemplatePicture(objectTemplate, Solid(100, 60));
    SetTemplateZoom(objectTemplate, 500);
    const int id = CreateSpriteObject(box, objectTemplate, 10, 20);
    EXPECT_EQ(State(id).width, 50);
    EXPECT_EQ(State(id).height, 30);
    SetSpriteAngle(box, id, 270);
    const SpriteState s = State(id);
    EXPECT_EQ(s.width, 30);
    EXPECT_EQ(s.height, 50);
    EXPECT_EQ(s.x, 10 + 25 - 15);
    EXPECT_EQ(s.y, 20 + 15 - 25);
    // Other angles give the turned picture's bounding box.
    SetSpriteAngle(box, id, 45);
    // At 45 degrees each side of the bounding box is (100 + 60) times sin 45, about 113, halved by
    // the zoom to about 56.6.
    const double side = (100 + 60) * std::sqrt(0.5) * 0.5;
    EXPECT_NEAR(State(id).width, side, 1.0);
    EXPECT_NEAR(State(id).height, side, 1.0);
}

// With rotateFollow off the angle still sets the direction of travel, so a move of 10 at 90 takes
// x from 5 to 15, but the 40 by 20 picture and its place stay as they were.
TEST_F(SpriteTest, WithoutRotateFollowOnlyTheDirectionTurns) {
    SpriteTemplate still = CreateSpriteTemplate(window, {.place = {0, 0, 50, 50}, .rotateFollow = false});
    SetTemplatePicture(still, Solid(40, 20));
    const int id = CreateSpriteObject(box, still, 5, 5);
    SetSpriteAngle(box, id, 90);
    SpriteState s = State(id);
    EXPECT_EQ(s.angle, 90);
    EXPECT_EQ(s.width, 40);
    EXPECT_EQ(s.x, 5);
    MoveSpriteForward(box, id, 10);
    s = State(id);
    EXPECT_NEAR(s.x, 15, 1e-9);
    EXPECT_NEAR(s.y, 5, 1e-9);
}

// Later picture and zoom changes on the template leave an existing object as it was made; bytes
// that are no picture leave the template empty, and an object made from it is 0 wide.
TEST_F(SpriteTest, ObjectsHoldASnapshotOfTheTemplate) {
    const ByteSet picture = Solid(30, 20);
    SetTemplatePicture(objectTemplate, picture);
    EXPECT_EQ(GetTemplatePicture(objectTemplate), picture);
    const int id = CreateSpriteObject(box, objectTemplate, 0, 0);
    SetTemplatePicture(objectTemplate, Solid(80, 80));
    SetTemplateZoom(objectTemplate, 500);
    EXPECT_EQ(State(id).width, 30);
    EXPECT_EQ(State(id).zoom, 0);
    SetTemplatePicture(objectTemplate, ByteSet::FromString("no picture"));
    EXPECT_TRUE(GetTemplatePicture(objectTemplate).empty());
    const int empty = CreateSpriteObject(box, objectTemplate, 0, 0);
    EXPECT_EQ(State(empty).width, 0);
    SetSpriteAngle(box, empty, 33);  // turning and moving nothing is harmless
    MoveSpriteForward(box, empty, 3);
}

// Positions are truncated toward zero, so 5.9 paints at column 5 and -0.5 at row 0; the 10 by 10
// square covers columns 5 to 14 and rows 0 to 9, everything else is white.
TEST_F(SpriteTest, PaintsObjectsOnWhiteAtTruncatedPositions) {
    SetTemplatePicture(objectTemplate, Solid(10, 10, Qt::red));
    CreateSpriteObject(box, objectTemplate, 5.9, -0.5);
    QImage shown = Shown();
    EXPECT_EQ(shown.pixelColor(5, 0), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(14, 9), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(4, 0), QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(15, 5), QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(10, 10), QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(300, 300), QColor(Qt::white));
}

TEST_F(SpriteTest, QuarterTurnsMovePixelsExactly) {
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    picture.setPixelColor(0, 0, Qt::red);    // top left
    picture.setPixelColor(3, 2, Qt::green);  // bottom right
    SetTemplatePicture(objectTemplate, Png(picture));
    const int id = CreateSpriteObject(box, objectTemplate, 100, 100);
    SetSpriteAngle(box, id, 90);  // 3 x 4 now, at (100 + 2 - 1, 100 + 1 - 2)
    QImage shown = Shown();
    EXPECT_EQ(shown.pixelColor(101 + 2, 99 + 0), QColor(Qt::red));  // top left turns to top right
    // The bottom right pixel turns to the bottom left of the 3 by 4 picture.
    EXPECT_EQ(shown.pixelColor(101 + 0, 99 + 3), QColor(Qt::green));
    EXPECT_EQ(shown.pixelColor(101 + 1, 99 + 1), QColor(Qt::blue));
    // From 3 by 4 at (101, 99), turning back to 4 by 3 about the same centre gives (100, 100), and
    // the corners now face the other way from the original.
    SetSpriteAngle(box, id, 180);  // 4 x 3 at (101 + 1 - 2, 99 + 2 - 1)
    shown = Shown();
    EXPECT_EQ(shown.pixelColor(100 + 3, 100 + 2), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(100, 100), QColor(Qt::green));
}

TEST_F(SpriteTest, TurnedPictureShowsWhiteAroundIt) {
    SetTemplatePicture(objectTemplate, Solid(100, 100, Qt::red));
    const int id = CreateSpriteObject(box, objectTemplate, 100, 100);
    SetSpriteAngle(box, id, 45);
    const SpriteState s = State(id);
    const QImage shown = Shown();
    const int cx = static_cast<int>(s.x) + s.width / 2;
    const int cy = static_cast<int>(s.y) + s.height / 2;
    EXPECT_EQ(shown.pixelColor(cx, cy), QColor(Qt::red));
    // The box's corner lies outside the turned square, so it shows the white background, while the
    // centre column three pixels below the top edge meets the upward-pointing corner.
    EXPECT_EQ(shown.pixelColor(static_cast<int>(s.x) + 2, static_cast<int>(s.y) + 2), QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(cx, static_cast<int>(s.y) + 3), QColor(Qt::red));  // a corner points up
}

TEST_F(SpriteTest, DestroyedObjectLeavesWhite) {
    SetTemplatePicture(objectTemplate, Solid(10, 10, Qt::red));
    const int id = CreateSpriteObject(box, objectTemplate, 20, 20);
    EXPECT_EQ(Shown().pixelColor(25, 25), QColor(Qt::red));
    DestroySpriteObjects(box, id);
    // Destroying an id that is already gone changes nothing.
    DestroySpriteObjects(box, id);  // again: nothing
    EXPECT_EQ(Shown().pixelColor(25, 25), QColor(Qt::white));
    EXPECT_TRUE(GetSpriteStates(box).empty());
}

// The later object is painted over the earlier one where the two overlap, and changing the
// template picture between creations gives the two objects different colours.
TEST_F(SpriteTest, NewerObjectsLieInFront) {
    SetTemplatePicture(objectTemplate, Solid(10, 10, Qt::red));
    CreateSpriteObject(box, objectTemplate, 0, 0);
    SetTemplatePicture(objectTemplate, Solid(10, 10, Qt::blue));
    CreateSpriteObject(box, objectTemplate, 5, 5);
    EXPECT_EQ(Shown().pixelColor(7, 7), QColor(Qt::blue));
}

}  // namespace
