// The bounce on the real player and maker windows: the canvas's top after every move, the pacing after every
// move, the rest top where it ends, and that it ends for every canvas height, also when the window is resized
// or closed while it runs.
#include "effects/bounce.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "effects/canvas_frames.h"
#include "effects/stage.h"
#include "maker/maker_window.h"
#include "maker/preview_stage.h"
#include "platform/component.h"
#include "player/player_layout.h"
#include "player/player_stage.h"
#include "player/player_window.h"
#include "support/maker_fixture.h"
#include "support/player_fixture.h"
#include "support/recording_pacer.h"

using namespace platform;

namespace {

// Every move is followed by `afterMove` and a pause of 25 ms; the canvas's top after each move is recorded at
// the first of the two steps. Only the top changes.
void ExpectMoves(const CanvasFrameRecorder& recorder, PacingKind afterMove, const Rect& start,
                 const std::vector<int>& tops) {
    std::vector<std::pair<PacingKind, int>> steps;
    for (std::size_t n = 0; n < tops.size(); ++n) {
        steps.emplace_back(afterMove, 0);
        steps.emplace_back(PacingKind::Sleep, 25);
    }
    ASSERT_EQ(recorder.steps(), steps);
    std::vector<int> recorded;
    for (std::size_t n = 0; n < recorder.frames().size(); n += 2) {
        const Rect& rect = recorder.frames()[n].rect;
        recorded.push_back(rect.top);
        EXPECT_EQ(rect.left, start.left);
        EXPECT_EQ(rect.width, start.width);
        EXPECT_EQ(rect.height, start.height);
        EXPECT_TRUE(recorder.frames()[n].visible);
    }
    EXPECT_EQ(recorded, tops);
}

class BouncePlayerTest : public PlayerTest {};

TEST_F(BouncePlayerTest, FallsBouncesAndComesToRestAtTopZero) {
    const effects::Stage stage = PlayerStage();
    ASSERT_EQ(GetRect(stage.canvas), (Rect{0, -15, 655, 470}));
    CanvasFrameRecorder recorder(stage, false);
    effects::PlayEffectBounce(PlayerStage());
    const std::vector<int> tops{-468, -464, -457, -446, -429, -403, -363, -302, -210, -71, 138,  // fall
                                25,   -36,  -68,  -84,  -91,  -93,  -93,                         // rise
                                -86,  -75,  -58,  -32,  8,                                       // fall
                                -13,  -23,  -27,  -28,  -28,                                     // rise
                                -21,  -10,  7,                                                   // fall
                                -1,   -4,   -4,                                                  // rise
                                3,                                                               // fall
                                1,    1,                                                         // rise
                                0,    0};                                                        // rise
    ExpectMoves(recorder, PacingKind::ProcessEvents, {0, -15, 655, 470}, tops);
    EXPECT_EQ(GetRect(stage.canvas), (Rect{0, 0, 655, 470}));
    EXPECT_TRUE(IsVisible(stage.canvas));
    EXPECT_FALSE(IsVisible(stage.box));
}

TEST_F(BouncePlayerTest, ACanvasWithoutHeightMakesOneMoveOfNothing) {
    const effects::Stage stage = PlayerStage();
    MoveComponent(stage.canvas, kOmit, kOmit, kOmit, 0);
    CanvasFrameRecorder recorder(stage, false);
    effects::PlayEffectBounce(PlayerStage());
    ExpectMoves(recorder, PacingKind::ProcessEvents, {0, -15, 655, 0}, {0});
    EXPECT_EQ(GetRect(stage.canvas), (Rect{0, 0, 655, 0}));
}

TEST_F(BouncePlayerTest, InFullScreenEndsWhereItStarted) {
    OnMenuFullScreen();
    QCoreApplication::processEvents();
    const effects::Stage stage = PlayerStage();
    const Rect start = GetRect(stage.canvas);
    ASSERT_EQ(start.top, 0);
    ASSERT_GT(start.height, 470);
    CanvasFrameRecorder recorder(stage, false);
    effects::PlayEffectBounce(PlayerStage());
    ASSERT_FALSE(recorder.frames().empty());
    EXPECT_EQ(recorder.frames().front().rect.top, -start.height + 2);  // lifted, then the first fall of 2
    EXPECT_EQ(recorder.frames().back().rect.top, 0);
    EXPECT_EQ(GetRect(stage.canvas), start);
}

// The canvas reaches its rest top for every start height: every later fall starts from speed 4 and every pass
// ends nearer the rest top. A run that went on past 1000 moves would be stopped by closing the window.
TEST_F(BouncePlayerTest, EndsAtTheRestTopForEveryCanvasHeight) {
    const effects::Stage stage = PlayerStage();
    // A narrow canvas, so that the many runs paint little.
    MoveComponent(stage.canvas, kOmit, kOmit, 8, kOmit);
    int longest = 0;
    for (int height = 0; height <= 2000; ++height) {
        MoveComponent(stage.canvas, kOmit, -15, kOmit, height);
        CanvasFrameRecorder recorder(stage, false, [](int steps) {
            if (steps == 2000) DestroyComponent(Player().window);
        });
        effects::PlayEffectBounce(PlayerStage());
        ASSERT_TRUE(stage.window.Exists()) << "no end for height " << height;
        ASSERT_EQ(GetTop(stage.canvas), 0) << height;
        ASSERT_EQ(recorder.frames().back().rect.top, 0) << height;
        longest = std::max(longest, static_cast<int>(recorder.frames().size() / 2));
    }
    EXPECT_LT(longest, 200);
}

// A resize in a pacing step lays the canvas out again at top -15 with a new height; the bounce goes on from
// there and still comes to rest at top 0.
TEST_F(BouncePlayerTest, AResizeWhileItRunsLaysTheCanvasOutAgainAndItStillComesToRest) {
    const effects::Stage stage = PlayerStage();
    CanvasFrameRecorder recorder(stage, false, [](int steps) {
        if (steps == 2 * 13) MoveComponent(Player().window, kOmit, kOmit, 800, 600);  // during the first rise
    });
    effects::PlayEffectBounce(PlayerStage());
    EXPECT_EQ(GetRect(stage.canvas), (Rect{0, 0, 795, 600}));
    ASSERT_GT(recorder.frames().size(), 2u * 14);
    // The move after the resize starts from the new layout's top -15 with the speed it had: 32 pixels up, as
    // from -36 to -68 in an undisturbed run.
    EXPECT_EQ(recorder.frames()[2 * 12].rect.top, -36);
    EXPECT_EQ(recorder.frames()[2 * 13].rect.top, -15 - 32);
}

// The preview.

TEST_F(MakerTest, BouncePreviewComesToRestAtTheCanvasDesignTop) {
    RunMaker([] {
        const effects::Stage stage = PreviewStage();
        ASSERT_EQ(GetRect(stage.canvas), (Rect{30, 175, 390, 220}));
        CanvasFrameRecorder recorder(stage, false);
        effects::PreviewEffectBounce(PreviewStage());
        const std::vector<int> tops{-218, -214, -207, -196, -179, -153, -113, -52, 40, 179,  // fall
                                    104,  64,   43,   33,   29,   28,   28,                  // rise
                                    35,   46,   63,   89,   129,  190,                       // fall
                                    158,  142,  135,  133,  133,                             // rise
                                    140,  151,  168,  194,                                   // fall
                                    181,  175,  173,  173,  // rise, passing 175 without ending
                                    180,                    // fall
                                    178,  178,  177,  177,  176,  176,  175,  175};  // rises from speed 4
        ExpectMoves(recorder, PacingKind::Repaint, {30, 175, 390, 220}, tops);
        EXPECT_EQ(GetRect(stage.canvas), (Rect{30, 175, 390, 220}));
        EXPECT_TRUE(IsVisible(stage.canvas));
        EXPECT_FALSE(IsVisible(stage.box));
    });
}

}  // namespace
