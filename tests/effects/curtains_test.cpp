// The curtain effects on the real player and maker windows: the two covers each run makes, where they stand
// after every step, the pauses between steps, what the user sees, and that both covers are destroyed.
#include "effects/curtains.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "effects/cover_frames.h"
#include "effects/current_stage.h"
#include "effects/effect_table.h"
#include "effects/stage.h"
#include "maker/preview_stage.h"
#include "platform/canvas.h"
#include "platform/component.h"
#include "player/player_stage.h"
#include "player/player_window.h"
#include "support/maker_fixture.h"
#include "support/pictures.h"
#include "support/player_fixture.h"
#include "support/recording_pacer.h"

using namespace platform;

namespace {

// The stage after a run: the canvas where it was and visible, the box hidden, no component added or lost.
void ExpectStageUntouched(const effects::Stage& stage, const Rect& canvasBefore, int childrenBefore) {
    EXPECT_EQ(GetRect(stage.canvas), canvasBefore);
    EXPECT_TRUE(IsVisible(stage.canvas));
    EXPECT_FALSE(IsVisible(stage.box));
    EXPECT_EQ(ComponentsOnWindow(stage.window), childrenBefore);
}

// Both covers lie in front of the canvas and behind the cover template (and so behind every component that
// lies in front of the template); the second lies in front of the first.
void ExpectCoversStacked(const CoverRecorder& recorder, const effects::Stage& stage) {
    ASSERT_EQ(recorder.copies().size(), 2u);
    const int first = StackingIndex(recorder.copies()[0].widget);
    const int second = StackingIndex(recorder.copies()[1].widget);
    EXPECT_LT(StackingIndex(stage.canvas), first);
    EXPECT_LT(first, second);
    EXPECT_LT(second, StackingIndex(stage.coverTemplate));
}

// n pauses, each a sleep followed by the variant's second step.
void ExpectPauses(const CoverRecorder& recorder, int pauses, int sleepMs, PacingKind afterSleep) {
    const std::vector<CoverStep>& steps = recorder.steps();
    ASSERT_EQ(static_cast<int>(steps.size()), 2 * pauses);
    for (std::size_t s = 0; s < steps.size(); s += 2) {
        EXPECT_EQ(steps[s].kind, PacingKind::Sleep);
        EXPECT_EQ(steps[s].ms, sleepMs);
        EXPECT_EQ(steps[s + 1].kind, afterSleep);
    }
}

// ---- Diagonal curtain ----

struct DiagonalCase {
    std::string name;
    effects::EffectRoutine run;
    Rect canvas;  // L, T, W, H
    int p;        // the step
    int s0;       // where the right-moving cover's left starts counting
    int steps;
    std::vector<int> firstLefts;  // the right-moving cover's left after steps 1, 2, 3
    int lastLeft;
    int lastTop;  // the down-moving cover's top after the last step
    int sleepMs;
    PacingKind afterSleep;
    // The steps after which the right-moving cover's left, accumulated step by step in doubles, is a whole
    // number less a rounding error, and so one less than the exact quotient: {step, left}.
    std::vector<std::pair<int, int>> shortSteps;
};

void PrintTo(const DiagonalCase& c, std::ostream* out) {
    *out << c.name;
}

// The right-moving cover's left after k steps: its start plus k · step · width / height, truncated, where
// the sum is accumulated step by step in doubles. Where the exact quotient is a whole number the accumulated
// sum may fall short of it by a rounding error; the case names those steps and the left they give.
void ExpectRightCoverLeft(int left, const DiagonalCase& c, int k) {
    const long long numerator =
        static_cast<long long>(c.s0) * c.canvas.height + static_cast<long long>(k) * c.p * c.canvas.width;
    long long expected = numerator / c.canvas.height;
    for (const auto& [step, shortLeft] : c.shortSteps) {
        if (step == k) expected = shortLeft;
    }
    EXPECT_EQ(left, expected) << "step " << k;
}

// Both covers are made and placed before either is shown; they are shown and destroyed in the order made.
void ExpectCoverHistory(const CoverRecorder& recorder) {
    const std::vector<std::string> history{"made 1",  "made 2",      "shown 1",
                                           "shown 2", "destroyed 1", "destroyed 2"};
    EXPECT_EQ(recorder.history(), history);
}

// 94 · 3 · 655 / 470 is 393 exactly, but the sum of 94 steps of 3 · 655 / 470 falls short of it.
const DiagonalCase kDiagonalPlayer[] = {
    {.name = "Play",
     .run = effects::PlayEffectDiagonalCurtain,
     .canvas = {0, -15, 655, 470},
     .p = 3,
     .s0 = 0,
     .steps = 157,
     .firstLefts = {4, 8, 12},
     .lastLeft = 656,
     .lastTop = 456,
     .sleepMs = 10,
     .afterSleep = PacingKind::ProcessEvents,
     .shortSteps = {{94, 392}}},
};
// 30 + k · 390 / 220 is whole for every k that is a multiple of 22; six of those sums fall short.
const DiagonalCase kDiagonalPreview[] = {
    {.name = "Preview",
     .run = effects::PreviewEffectDiagonalCurtain,
     .canvas = {30, 175, 390, 220},
     .p = 1,
     .s0 = 30,
     .steps = 221,
     .firstLefts = {31, 33, 35},
     .lastLeft = 421,
     .lastTop = 396,
     .sleepMs = 1,
     .afterSleep = PacingKind::Repaint,
     .shortSteps = {{44, 107}, {66, 146}, {154, 302}, {176, 341}, {198, 380}, {220, 419}}},
};

// Everything one run must show: both covers made over the canvas and shown, the pauses, after every step
// the right-moving cover at its accumulated left and the down-moving one that many steps lower, both sizes
// unchanged,
// and at the end both wholly outside the canvas and destroyed.
// Runs an effect on the stage while recording its covers (checking their stacking at the first step), checks
// the run, and checks that the stage is as it was before.
template <class Case, class CheckRun>
void RunRecordingCovers(const effects::Stage& stage, const Rect& expectedCanvas, effects::EffectRoutine run,
                        CheckRun check, const Case& c) {
    const Rect canvasBefore = GetRect(stage.canvas);
    ASSERT_EQ(canvasBefore, expectedCanvas);
    const int childrenBefore = ComponentsOnWindow(stage.window);
    {
        CoverRecorder* self = nullptr;
        CoverRecorder recorder(stage.window, [&](int step) {
            if (step == 1) ExpectCoversStacked(*self, stage);
        });
        self = &recorder;
        run(CurrentStage(stage));
        check(recorder, c);
    }
    ExpectStageUntouched(stage, canvasBefore, childrenBefore);
}

void ExpectDiagonalRun(const CoverRecorder& recorder, const DiagonalCase& c) {
    const QRect canvas(c.canvas.left, c.canvas.top, c.canvas.width, c.canvas.height);
    ASSERT_EQ(recorder.copies().size(), 2u);
    const CoverCopy& right = recorder.copies()[0];
    const CoverCopy& down = recorder.copies()[1];
    EXPECT_EQ(right.shownAt, canvas);
    EXPECT_EQ(down.shownAt, canvas);
    ExpectPauses(recorder, c.steps - 1, c.sleepMs, c.afterSleep);

    const auto frames = recorder.framesAtSleeps();
    ASSERT_EQ(static_cast<int>(frames.size()), c.steps - 1);
    for (int k = 1; k < c.steps; ++k) {
        const QRect& r = frames[static_cast<std::size_t>(k - 1)][0];
        const QRect& d = frames[static_cast<std::size_t>(k - 1)][1];
        ExpectRightCoverLeft(r.left(), c, k);
        EXPECT_EQ(r, QRect(r.left(), canvas.top(), canvas.width(), canvas.height())) << "step " << k;
        ASSERT_EQ(d, QRect(canvas.left(), canvas.top() + k * c.p, canvas.width(), canvas.height()))
            << "step " << k;
    }
    for (std::size_t k = 0; k < c.firstLefts.size(); ++k) EXPECT_EQ(frames[k][0].left(), c.firstLefts[k]);

    EXPECT_EQ(right.last, QRect(c.lastLeft, canvas.top(), canvas.width(), canvas.height()));
    EXPECT_EQ(down.last, QRect(canvas.left(), c.lastTop, canvas.width(), canvas.height()));
    ExpectRightCoverLeft(right.last.left(), c, c.steps);
    EXPECT_GT(right.last.left(), canvas.right()) << "the right-moving cover still on the canvas";
    EXPECT_GT(down.last.top(), canvas.bottom()) << "the down-moving cover still on the canvas";
    EXPECT_TRUE(right.destroyed);
    EXPECT_TRUE(down.destroyed);
    ExpectCoverHistory(recorder);
}

class DiagonalPlayerRun : public PlayerTest, public ::testing::WithParamInterface<DiagonalCase> {};

TEST_P(DiagonalPlayerRun, UncoversTheCanvasFromItsTopLeftCorner) {
    const effects::Stage stage = PlayerStage();
    RunRecordingCovers(
        stage, GetParam().canvas, GetParam().run,
        [](const CoverRecorder& recorder, const auto& c) { ExpectDiagonalRun(recorder, c); }, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Curtains, DiagonalPlayerRun, ::testing::ValuesIn(kDiagonalPlayer),
                         ::testing::PrintToStringParamName());

class DiagonalPreviewRun : public MakerTest, public ::testing::WithParamInterface<DiagonalCase> {};

TEST_P(DiagonalPreviewRun, UncoversTheCanvasFromItsTopLeftCorner) {
    RunMaker([&] {
        const effects::Stage stage = PreviewStage();
        RunRecordingCovers(
            stage, GetParam().canvas, GetParam().run,
            [](const CoverRecorder& recorder, const auto& c) { ExpectDiagonalRun(recorder, c); }, GetParam());
    });
}

INSTANTIATE_TEST_SUITE_P(Curtains, DiagonalPreviewRun, ::testing::ValuesIn(kDiagonalPreview),
                         ::testing::PrintToStringParamName());

// A resize in a pacing step: the end test uses the new height from the next step on, while the ratio, the
// covers' sizes and the accumulator's step stay those of the run's start.
TEST_F(PlayerTest, DiagonalCurtainEndsByTheHeightAfterAResize) {
    const effects::Stage stage = PlayerStage();
    CoverRecorder recorder(stage.window, [](int step) {
        if (step == 2 * 50) MoveComponent(Player().window, kOmit, kOmit, 660, 300);
    });
    effects::PlayEffectDiagonalCurtain(PlayerStage());
    ASSERT_EQ(GetHeight(stage.canvas), 300);
    // The first step with 3k > 300 is the 101st.
    EXPECT_EQ(recorder.steps().size(), 2u * 100);
    ASSERT_EQ(recorder.copies().size(), 2u);
    // 101 · 3 · 655 / 470 = 422.26...
    EXPECT_EQ(recorder.copies()[0].last, QRect(422, -15, 655, 470));
    EXPECT_EQ(recorder.copies()[1].last, QRect(0, -15 + 303, 655, 470));
    EXPECT_TRUE(recorder.copies()[0].destroyed);
    EXPECT_TRUE(recorder.copies()[1].destroyed);
}

// Halfway through, the picture shows in the rectangle left of the right-moving cover and above the
// down-moving one; white elsewhere. After the run it shows whole.
TEST_F(PlayerTest, DiagonalCurtainShowsThePictureInTheTopLeftRectangle) {
    const effects::Stage stage = PlayerStage();
    const QColor picture(30, 160, 60);
    SetCanvasPicture(stage.canvas, MakePicture(655, 470, picture));
    QImage afterStep50;
    CoverRecorder recorder(stage.window, [&](int step) {
        if (step == 2 * 50) afterStep50 = GrabWindow(stage.window);
    });
    effects::PlayEffectDiagonalCurtain(PlayerStage());
    ASSERT_FALSE(afterStep50.isNull());
    // After step 50 the right-moving cover's left is 209 and the down-moving cover's top 135.
    EXPECT_EQ(afterStep50.pixelColor(200, 125), picture);
    EXPECT_EQ(afterStep50.pixelColor(215, 50), QColor(Qt::white));
    EXPECT_EQ(afterStep50.pixelColor(50, 140), QColor(Qt::white));
    EXPECT_EQ(afterStep50.pixelColor(400, 300), QColor(Qt::white));
    const QImage after = GrabWindow(stage.window);
    EXPECT_EQ(after.pixelColor(400, 300), picture);
    EXPECT_EQ(after.pixelColor(50, 140), picture);
}

// ---- Split open ----

struct SplitCase {
    std::string name;
    effects::EffectRoutine run;
    Rect canvas;
    QRect upperPlaced;
    QRect lowerPlaced;
    int steps;
    int lastUpperTop;
    int lastLowerTop;
};

void PrintTo(const SplitCase& c, std::ostream* out) {
    *out << c.name;
}

const SplitCase kSplitPlayer[] = {
    {.name = "Play",
     .run = effects::PlayEffectSplitOpen,
     .canvas = {0, -15, 655, 470},
     .upperPlaced = {0, -15, 655, 235},
     .lowerPlaced = {0, 220, 655, 235},
     .steps = 118,
     .lastUpperTop = -251,
     .lastLowerTop = 456},
};
const SplitCase kSplitPreview[] = {
    {.name = "Preview",
     .run = effects::PreviewEffectSplitOpen,
     .canvas = {30, 175, 390, 220},
     .upperPlaced = {30, 175, 450, 110},
     .lowerPlaced = {30, 285, 450, 110},
     .steps = 56,
     .lastUpperTop = 63,
     .lastLowerTop = 397},
};

// Everything one run must show: the covers placed over the two halves and shown, a pause of 10 ms and a
// repaint between two steps, after every step k the covers at the window's left edge and 2k px apart from
// where they were placed, and at the end both wholly outside the canvas and destroyed.
void ExpectSplitRun(const CoverRecorder& recorder, const SplitCase& c) {
    ASSERT_EQ(recorder.copies().size(), 2u);
    const CoverCopy& upper = recorder.copies()[0];
    const CoverCopy& lower = recorder.copies()[1];
    EXPECT_EQ(upper.shownAt, c.upperPlaced);
    EXPECT_EQ(lower.shownAt, c.lowerPlaced);
    ExpectPauses(recorder, c.steps - 1, 10, PacingKind::Repaint);

    const auto frames = recorder.framesAtSleeps();
    ASSERT_EQ(static_cast<int>(frames.size()), c.steps - 1);
    const auto at = [](const QRect& placed, int top) {
        return QRect(0, top, placed.width(), placed.height());
    };
    for (int k = 1; k < c.steps; ++k) {
        const auto& frame = frames[static_cast<std::size_t>(k - 1)];
        ASSERT_EQ(frame[0], at(c.upperPlaced, c.upperPlaced.top() - 2 * k)) << "step " << k;
        ASSERT_EQ(frame[1], at(c.lowerPlaced, c.lowerPlaced.top() + 2 * k)) << "step " << k;
    }
    EXPECT_EQ(upper.last, at(c.upperPlaced, c.lastUpperTop));
    EXPECT_EQ(lower.last, at(c.lowerPlaced, c.lastLowerTop));
    EXPECT_LT(upper.last.bottom(), c.canvas.top) << "the upper cover still on the canvas";
    EXPECT_GE(lower.last.top(), c.canvas.top + c.canvas.height) << "the lower cover still on the canvas";
    EXPECT_TRUE(upper.destroyed);
    EXPECT_TRUE(lower.destroyed);
    ExpectCoverHistory(recorder);
}

class SplitPlayerRun : public PlayerTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(SplitPlayerRun, PartsTheCoversFromTheMiddleLine) {
    const effects::Stage stage = PlayerStage();
    RunRecordingCovers(
        stage, GetParam().canvas, GetParam().run,
        [](const CoverRecorder& recorder, const auto& c) { ExpectSplitRun(recorder, c); }, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Curtains, SplitPlayerRun, ::testing::ValuesIn(kSplitPlayer),
                         ::testing::PrintToStringParamName());

class SplitPreviewRun : public MakerTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(SplitPreviewRun, PartsTheCoversFromTheMiddleLine) {
    RunMaker([&] {
        const effects::Stage stage = PreviewStage();
        ASSERT_EQ(WindowWidth(stage), 450);
        RunRecordingCovers(
            stage, GetParam().canvas, GetParam().run,
            [](const CoverRecorder& recorder, const auto& c) { ExpectSplitRun(recorder, c); }, GetParam());
    });
}

INSTANTIATE_TEST_SUITE_P(Curtains, SplitPreviewRun, ::testing::ValuesIn(kSplitPreview),
                         ::testing::PrintToStringParamName());

// An odd height: each cover is trunc(height / 2) high and the lower one starts at trunc(top + height / 2), so
// the canvas's bottom row is never covered; the run has floor(height / 4) + 1 steps.
TEST_F(PlayerTest, SplitOpenOnAnOddHeightLeavesTheBottomRowUncovered) {
    const effects::Stage stage = PlayerStage();
    MoveComponent(stage.canvas, 0, -15, 655, 471);
    CoverRecorder recorder(stage.window);
    effects::PlayEffectSplitOpen(PlayerStage());
    ASSERT_EQ(recorder.copies().size(), 2u);
    const QRect upper = *recorder.copies()[0].shownAt;
    const QRect lower = *recorder.copies()[1].shownAt;
    EXPECT_EQ(upper, QRect(0, -15, 655, 235));
    EXPECT_EQ(lower, QRect(0, 220, 655, 235));
    EXPECT_EQ(lower.bottom(), 454);  // the canvas's bottom row is 455
    EXPECT_EQ(recorder.steps().size(), 2u * 117);
    EXPECT_EQ(recorder.copies()[0].last.top(), -15 - 2 * 118);
    EXPECT_EQ(recorder.copies()[1].last.top(), 220 + 2 * 118);
}

// A middle line above the window's client area: T + H / 2 = -15 + 3.5 is truncated toward zero, to -11, not
// rounded down to -12. The covers are 3 pixels high; the run has floor(7 / 4) + 1 = 2 steps.
TEST_F(PlayerTest, SplitOpenTruncatesAMiddleLineAboveTheClientAreaTowardZero) {
    const effects::Stage stage = PlayerStage();
    MoveComponent(stage.canvas, 0, -15, 655, 7);
    CoverRecorder recorder(stage.window);
    effects::PlayEffectSplitOpen(PlayerStage());
    ASSERT_EQ(recorder.copies().size(), 2u);
    EXPECT_EQ(*recorder.copies()[0].shownAt, QRect(0, -15, 655, 3));
    EXPECT_EQ(*recorder.copies()[1].shownAt, QRect(0, -11, 655, 3));
    EXPECT_EQ(recorder.steps().size(), 2u);
    EXPECT_EQ(recorder.copies()[0].last.top(), -15 - 2 * 2);
    EXPECT_EQ(recorder.copies()[1].last.top(), -11 + 2 * 2);
}

// ---- A canvas without height (after the dissolve laid the player out over a client area of no height) ----

struct NoHeightCase {
    std::string name;
    effects::EffectRoutine run;
    QRect firstLast;   // the first cover after the one step
    QRect secondLast;  // the second cover after the one step
};

void PrintTo(const NoHeightCase& c, std::ostream* out) {
    *out << c.name;
}

class CurtainOnNoHeight : public PlayerTest, public ::testing::WithParamInterface<NoHeightCase> {};

TEST_P(CurtainOnNoHeight, MakesOneStepAndEnds) {
    const effects::Stage stage = PlayerStage();
    MoveComponent(stage.canvas, 0, -15, 655, 0);
    const int childrenBefore = ComponentsOnWindow(stage.window);
    {
        CoverRecorder recorder(stage.window);
        GetParam().run(PlayerStage());
        EXPECT_TRUE(recorder.steps().empty());
        ASSERT_EQ(recorder.copies().size(), 2u);
        EXPECT_EQ(recorder.copies()[0].last, GetParam().firstLast);
        EXPECT_EQ(recorder.copies()[1].last, GetParam().secondLast);
        EXPECT_TRUE(recorder.copies()[0].destroyed);
        EXPECT_TRUE(recorder.copies()[1].destroyed);
    }
    ExpectStageUntouched(stage, Rect{0, -15, 655, 0}, childrenBefore);
}

const NoHeightCase kNoHeight[] = {
    // The right-moving cover keeps left 0, the down-moving one moves 3 px.
    {.name = "DiagonalCurtain",
     .run = effects::PlayEffectDiagonalCurtain,
     .firstLast = {0, -15, 655, 0},
     .secondLast = {0, -12, 655, 0}},
    {.name = "SplitOpen",
     .run = effects::PlayEffectSplitOpen,
     .firstLast = {0, -17, 655, 0},
     .secondLast = {0, -13, 655, 0}},
};

INSTANTIATE_TEST_SUITE_P(Curtains, CurtainOnNoHeight, ::testing::ValuesIn(kNoHeight),
                         ::testing::PrintToStringParamName());

}  // namespace
