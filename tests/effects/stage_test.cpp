// The effect stage: the arithmetic the effects share, the component operations they rely on, and the guard
// that ends a player effect whose window was closed in a pacing step.
#include "effects/stage.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <vector>

#include "effects/real_math.h"
#include "player/player_stage.h"
#include "support/player_fixture.h"
#include "support/recording_pacer.h"

using namespace platform;
using namespace effects;

TEST(RealMath, TruncatesTowardZero) {
    struct Case {
        double value;
        int expected;
    };
    const Case cases[] = {{1.5 * 1 + 1, 2},   {0.55 * 1 - 1, 0},       {-0.45, 0},
                          {-1.5, -1},         {470.0 / 20, 23},        {29.0 / 100 * 100, 28},
                          {1e12, 2147483647}, {-1e12, -2147483647 - 1}};
    for (const Case& c : cases) EXPECT_EQ(Trunc(c.value), c.expected) << c.value;
}

TEST(RealMath, ComparesWithTolerance) {
    EXPECT_FALSE(RealGreater(5.0, 5.0));
    EXPECT_FALSE(RealGreater(5.0 + 1e-8, 5.0));
    EXPECT_TRUE(RealGreater(5.0 + 1e-6, 5.0));
    EXPECT_FALSE(RealLess(5.0 - 1e-8, 5.0));
    EXPECT_TRUE(RealLess(5.0 - 1e-6, 5.0));
    // A count above half a height of 441 holds from 221 on.
    EXPECT_FALSE(RealGreater(220, 441.0 / 2));
    EXPECT_TRUE(RealGreater(221, 441.0 / 2));
    // (width - 20 · frame) - (-width) < -1e-7 holds exactly when 20 · frame > 2 · width.
    const int w = 655;
    for (int i = 60; i < 70; ++i) EXPECT_EQ(RealLess((w - 20.0 * i) - (-w), 0), 20 * i > 2 * w) << i;
}

class StageTest : public PlayerTest {};

TEST_F(StageTest, PlayerStageMeasuresTheLaidOutCanvas) {
    const Stage stage = PlayerStage();
    EXPECT_EQ(stage.pacer, &RealPacer()) << "the player paces its effects for real";
    EXPECT_EQ(CanvasWidth(stage), 655);
    EXPECT_EQ(CanvasHeight(stage), 470);
    EXPECT_EQ(CanvasLeft(stage), 0);
    EXPECT_EQ(CanvasTop(stage), -15);
    EXPECT_EQ(WindowWidth(stage), 660);
}

TEST_F(StageTest, MoveComponentKeepsWhatIsLeftOut) {
    const Stage stage = PlayerStage();
    const Label cover = CopyComponent(stage.coverTemplate);
    ASSERT_TRUE(cover.Exists());
    EXPECT_EQ(GetRect(cover), (Rect{173, 188, 286, 64}));
    EXPECT_FALSE(IsVisible(cover));

    MoveComponent(cover, kOmit, 40);
    EXPECT_EQ(GetRect(cover), (Rect{173, 40, 286, 64}));
    MoveComponent(cover, -5, kOmit, -1, 10);
    EXPECT_EQ(GetRect(cover), (Rect{-5, 40, 286, 10}));
    MoveComponent(cover, kOmit, kOmit, 0, 0);
    EXPECT_EQ(GetRect(cover), (Rect{-5, 40, 0, 0}));
    DestroyComponent(cover);
    EXPECT_FALSE(cover.Exists());
}

TEST_F(StageTest, CoverCopiesStackBehindTheTemplateLaterInFront) {
    const Stage stage = PlayerStage();
    const Label first = CopyComponent(stage.coverTemplate);
    const Label second = CopyComponent(stage.coverTemplate);
    const QObjectList& order = Widget(stage.window)->children();  // later children are painted on top
    const auto at = [&](const Component& c) { return order.indexOf(Widget(c)); };
    EXPECT_GT(at(stage.coverTemplate), at(second));
    EXPECT_GT(at(second), at(first));
    EXPECT_GT(at(first), at(stage.canvas));

    // What the user sees: with both shown over the canvas, a point covered by both shows the later copy.
    MoveComponent(first, 0, 0, 100, 100);
    MoveComponent(second, 50, 0, 100, 100);
    SetVisible(first, true);
    SetVisible(second, true);
    EXPECT_EQ(Widget(stage.window)->childAt(75, 50), Widget(second));
    EXPECT_EQ(Widget(stage.window)->childAt(25, 50), Widget(first));
    DestroyComponent(first);
    DestroyComponent(second);
}

// Every pacing goes through the stage's own pacer, in the two shapes the effects use; a pause of 0 ms is
// none.
TEST_F(StageTest, PacingGoesThroughTheStagesPacer) {
    RecordingPacer pacer;
    Stage stage = PlayerStage();
    stage.pacer = &pacer;
    EXPECT_TRUE(PauseThenStep(stage, 10000, FrameStep::ProcessEvents));
    EXPECT_TRUE(StepThenPause(stage, FrameStep::Repaint, 15));
    EXPECT_TRUE(StepThenPause(stage, FrameStep::ProcessEvents, 0));
    EXPECT_TRUE(PauseThenStep(stage, 0, FrameStep::Repaint));
    const std::vector<std::pair<PacingKind, int>> expected{
        {PacingKind::Sleep, 10000}, {PacingKind::ProcessEvents, 0}, {PacingKind::Repaint, 0},
        {PacingKind::Sleep, 15},    {PacingKind::ProcessEvents, 0}, {PacingKind::Repaint, 0}};
    EXPECT_EQ(pacer.steps(), expected);
}

// The real pacer blocks for the time asked: a sleep of 30 ms lets a 20 ms timer fall due, without handling
// it.
TEST_F(StageTest, TheRealPacerSleepsWithoutHandlingEvents) {
    bool fired = false;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] { fired = true; });
    timer.start(20);
    RealPacer().Sleep(30);
    EXPECT_FALSE(fired) << "a sleep handles no events";
    RealPacer().ProcessEvents();
    EXPECT_TRUE(fired) << "the timer fell due during the sleep";
}

// A player effect in the shape every effect has: it makes covers, moves them frame by frame and processes
// events between frames; the guard ends it when the window was closed meanwhile.
int RunGuardedEffect(const Stage& stage, int frames) {
    std::vector<Label> covers;
    for (int i = 0; i < 3; ++i) {
        covers.push_back(CopyComponent(stage.coverTemplate));
        MoveComponent(covers.back(), 0, 10 * i, CanvasWidth(stage), 10);
        SetVisible(covers.back(), true);
    }
    for (int frame = 1; frame <= frames; ++frame) {
        for (const Label& cover : covers) MoveComponent(cover, kOmit, GetTop(cover) + 1);
        if (!PaceFrameStep(stage, FrameStep::ProcessEvents)) return frame;
    }
    for (const Label& cover : covers) DestroyComponent(cover);
    return frames;
}

TEST_F(StageTest, AnEffectEndsQuietlyWhenItsWindowClosesInAPacingStep) {
    const Stage stage = PlayerStage();
    // "退出" chosen while the effect runs: the close request waits in the queue until the first pacing step.
    DestroyComponent(stage.window);
    const int framesRun = RunGuardedEffect(stage, 50);
    EXPECT_EQ(framesRun, 1);
    EXPECT_FALSE(stage.window.Exists());
    EXPECT_FALSE(stage.canvas.Exists());
    // Operations on the components of a closed window do nothing.
    MoveComponent(stage.canvas, 1, 2, 3, 4);
    EXPECT_EQ(GetWidth(stage.canvas), 0);
}
