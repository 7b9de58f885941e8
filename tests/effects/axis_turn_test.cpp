// The axis turn on the real player and maker windows: the frames of each phase as the canvas shows them at
// every pacing step (where the picture lies, how wide, which way round), the pacing, the canvas showing what
// it showed before once the turn is over, and the picture handles released, also when the window closes
// meanwhile.
#include "effects/axis_turn.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "effects/canvas_frames.h"
#include "effects/stage.h"
#include "maker/maker_window.h"
#include "maker/preview_stage.h"
#include "platform/canvas.h"
#include "platform/component.h"
#include "platform/qt/picture_store.h"
#include "player/player_stage.h"
#include "player/player_window.h"
#include "support/maker_fixture.h"
#include "support/player_fixture.h"
#include "support/recording_pacer.h"

using namespace platform;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;

// A picture whose left half is red and right half blue, so that a frame shows which way round it is drawn.
ByteSet RedBluePicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width / 2; ++x) image.setPixel(x, y, qRgb(255, 0, 0));
    }
    return PngBytes(image);
}

bool Reddish(QRgb pixel) {
    return qRed(pixel) > 128 && qBlue(pixel) < 128;
}
bool Bluish(QRgb pixel) {
    return qBlue(pixel) > 128 && qRed(pixel) < 128;
}

// Frame i of a phase on a canvas w wide shows the picture between x = 10i and x = w - 10i, white elsewhere;
// its left edge shows the red half when `redLeft`. A frame with 20i = w is plain white.
void ExpectFrame(const QImage& image, int w, int i, bool redLeft) {
    SCOPED_TRACE("frame " + std::to_string(i));
    ASSERT_EQ(image.width(), w);
    const int from = std::max(0, std::min(10 * i, w - 10 * i));
    const int to = std::min(w, std::max(10 * i, w - 10 * i));
    const int y = image.height() / 2;
    for (int x = 0; x < w; ++x) {
        const bool inside = x >= from && x < to;
        if (!inside) {
            ASSERT_EQ(image.pixel(x, y), kWhite) << "x = " << x;
        } else {
            ASSERT_NE(image.pixel(x, y), kWhite) << "x = " << x;
        }
    }
    if (from < to) {
        EXPECT_TRUE(redLeft ? Reddish(image.pixel(from, y)) : Bluish(image.pixel(from, y)));
        EXPECT_TRUE(redLeft ? Bluish(image.pixel(to - 1, y)) : Reddish(image.pixel(to - 1, y)));
    }
}

// The frames of both phases, recorded at their pacing steps (`stride` steps a frame, the frame seen at the
// first): `paced` frames a phase. Phase 1 turns the picture over; phase 2, drawing a capture of phase 1's
// last (mirrored) frame, turns it back.
void ExpectPhases(const CanvasFrameRecorder& recorder, int w, int paced, std::size_t stride) {
    ASSERT_EQ(recorder.frames().size(), 2 * static_cast<std::size_t>(paced) * stride);
    for (int phase = 1; phase <= 2; ++phase) {
        SCOPED_TRACE("phase " + std::to_string(phase));
        for (int i = 1; i <= paced; ++i) {
            const CanvasFrame& frame =
                recorder.frames()[(static_cast<std::size_t>((phase - 1) * paced + i) - 1) * stride];
            EXPECT_TRUE(frame.visible);
            const bool mirrored = 20 * i > w;
            ExpectFrame(frame.image, w, i, (phase == 1) != mirrored);
        }
    }
}

class AxisTurnPlayerTest : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        firstHandleAfterSetUp = LoadPicture(MakePictureBytes()) + 1;
        FreePicture(firstHandleAfterSetUp - 1);
    }
    static ByteSet MakePictureBytes() { return RedBluePicture(4, 4); }
    // Handles count upward and are never reused: the run's two handles follow the one taken in SetUp.
    void ExpectHandlesReleased() const {
        for (int handle = firstHandleAfterSetUp; handle < firstHandleAfterSetUp + 2; ++handle) {
            EXPECT_TRUE(detail::StoredPicture(handle).isNull()) << "handle " << handle << " is still loaded";
        }
    }
    int firstHandleAfterSetUp = 0;
};

TEST_F(AxisTurnPlayerTest, TurnsThePictureOverAndBackInSixtySixFramesAPhase) {
    const effects::Stage stage = PlayerStage();
    ASSERT_EQ(CanvasWidth(stage), 655);
    SetCanvasPicture(stage.canvas, RedBluePicture(655, 470));
    const ByteSet before = CaptureCanvasImage(stage.canvas);
    const QImage shownBefore = CanvasImage(stage.canvas);

    CanvasFrameRecorder recorder(stage, true);
    effects::PlayEffectAxisTurn(PlayerStage());

    // 65 event steps a phase: frame 66 (x = 660, width -665) covers the canvas and ends the phase unpaced.
    for (const auto& step : recorder.steps()) EXPECT_EQ(step, std::make_pair(PacingKind::ProcessEvents, 0));
    ExpectPhases(recorder, 655, 65, 1);
    // Frame 33: x = 330, width -5, the picture mirrored between 325 and 330.
    const QImage& frame33 = recorder.frames()[32].image;
    EXPECT_EQ(frame33.pixel(324, 235), kWhite);
    EXPECT_NE(frame33.pixel(325, 235), kWhite);
    EXPECT_NE(frame33.pixel(329, 235), kWhite);
    EXPECT_EQ(frame33.pixel(330, 235), kWhite);

    EXPECT_EQ(GetCanvasPicture(stage.canvas), before) << "the first capture is not the background picture";
    EXPECT_TRUE(CanvasImage(stage.canvas) == shownBefore);
    EXPECT_TRUE(IsVisible(stage.canvas));
    EXPECT_FALSE(IsVisible(stage.box));
    EXPECT_EQ(GetRect(stage.canvas), (Rect{0, -15, 655, 470}));
    ExpectHandlesReleased();
}

// With W a multiple of 20 the middle frame has no width and shows plain white; W = 640 ends each phase with
// frame 65 (x = 650, width -660).
TEST_F(AxisTurnPlayerTest, ACanvasWidthOfAMultipleOfTwentyHasAPlainWhiteMiddleFrame) {
    const effects::Stage stage = PlayerStage();
    MoveComponent(stage.canvas, kOmit, kOmit, 640);
    SetCanvasPicture(stage.canvas, RedBluePicture(640, 470));
    const ByteSet before = CaptureCanvasImage(stage.canvas);

    CanvasFrameRecorder recorder(stage, true);
    effects::PlayEffectAxisTurn(PlayerStage());

    ExpectPhases(recorder, 640, 64, 1);
    for (const std::size_t middle : {31u, 64u + 31u}) {
        const QImage& image = recorder.frames()[middle].image;
        QImage white(image.size(), image.format());
        white.fill(kWhite);
        EXPECT_TRUE(image == white) << "step " << middle + 1;
    }
    EXPECT_EQ(GetCanvasPicture(stage.canvas), before);
    ExpectHandlesReleased();
}

// A canvas without width: each phase draws one frame (x = 10, width -20) of a picture that does not exist,
// without pacing; the canvas ends visible with the (empty) first capture as its background picture.
TEST_F(AxisTurnPlayerTest, ACanvasWithoutWidthHasOneUnpacedFrameAPhase) {
    const effects::Stage stage = PlayerStage();
    MoveComponent(stage.canvas, kOmit, kOmit, 0);
    CanvasFrameRecorder recorder(stage, false);
    effects::PlayEffectAxisTurn(PlayerStage());
    EXPECT_TRUE(recorder.frames().empty());
    EXPECT_TRUE(IsVisible(stage.canvas));
    EXPECT_TRUE(GetCanvasPicture(stage.canvas).empty());
    EXPECT_EQ(GetRect(stage.canvas), (Rect{0, -15, 0, 470}));
}

// A window closed in a pacing step ends the run there (every player effect is checked for that with the
// effect table); the pictures the run loaded are released all the same, in either phase.
TEST_F(AxisTurnPlayerTest, ReleasesItsPicturesWhenTheWindowClosesInAPacingStep) {
    for (const int closeAt : {10, 70}) {
        SCOPED_TRACE(closeAt);
        if (!Player().window.Exists()) {
            LoadPlayerWindow();
            QCoreApplication::processEvents();
        }
        firstHandleAfterSetUp = LoadPicture(MakePictureBytes()) + 1;
        FreePicture(firstHandleAfterSetUp - 1);
        const effects::Stage stage = PlayerStage();
        SetCanvasPicture(stage.canvas, RedBluePicture(655, 470));
        CanvasFrameRecorder recorder(stage, false, [closeAt](int steps) {
            if (steps == closeAt) DestroyComponent(Player().window);
        });
        effects::PlayEffectAxisTurn(PlayerStage());
        ASSERT_FALSE(stage.window.Exists());
        ExpectHandlesReleased();
    }
}

// The preview: 40 frames a phase on the 390 px maker canvas, 39 of them followed by a repaint and 15 ms.
TEST_F(MakerTest, AxisTurnPreviewTurnsThePictureOverAndBackWithPauses) {
    RunMaker([] {
        const effects::Stage stage = PreviewStage();
        ASSERT_EQ(CanvasWidth(stage), 390);
        SetCanvasPicture(stage.canvas, RedBluePicture(390, 220));
        const ByteSet before = CaptureCanvasImage(stage.canvas);
        const QImage shownBefore = CanvasImage(stage.canvas);

        CanvasFrameRecorder recorder(stage, true);
        effects::PreviewEffectAxisTurn(PreviewStage());

        std::vector<std::pair<PacingKind, int>> steps;
        for (int n = 0; n < 78; ++n) {
            steps.emplace_back(PacingKind::Repaint, 0);
            steps.emplace_back(PacingKind::Sleep, 15);
        }
        EXPECT_EQ(recorder.steps(), steps);
        ExpectPhases(recorder, 390, 39, 2);
        EXPECT_EQ(GetCanvasPicture(stage.canvas), before);
        EXPECT_TRUE(CanvasImage(stage.canvas) == shownBefore);
        EXPECT_TRUE(IsVisible(stage.canvas));
        EXPECT_EQ(GetRect(stage.canvas), (Rect{30, 175, 390, 220}));
    });
}

// The maker's sample photo, with its white margins, comes back exactly as it was.
TEST_F(MakerTest, AxisTurnPreviewLeavesTheSamplePhotoAsItWas) {
    RunMaker([] {
        const effects::Stage stage = PreviewStage();
        const QImage shownBefore = CanvasImage(stage.canvas);
        RecordingPacer pacer;
        const PacerInUse inUse(stage.window, pacer);
        effects::PreviewEffectAxisTurn(PreviewStage());
        EXPECT_TRUE(CanvasImage(stage.canvas) == shownBefore);
    });
}

}  // namespace
