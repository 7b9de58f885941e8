// The blinds effects on the real player and maker windows: the strips each run makes, their rectangles after
// every pass, the pauses between passes, what the user sees, and that every strip made is destroyed.
#include "effects/blinds.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <ostream>
#include <string>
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

struct BlindsCase {
    std::string name;
    effects::EffectRoutine run;
    int n;  // the number of strips, also the thickness of each as made
    // A strip (counted from 1) after a pass; pass 0 is the strip as made. After a pass, a strip covers from
    // (strip − 1) times the thickness, less the pass, up to strip times the thickness, less twice the pass,
    // along the effect's axis.
    QRect (*strip)(int stripNumber, int pass);
    int farEdge;  // where the strips as made end together: their bottom ("a") or right edge ("b")
    QRect strip1AfterPass1;
    int sleepMs;
    PacingKind afterSleep;
    // The player's canvas for the run: as the window lays it out (0, -15, 655, 470) unless given.
    Rect canvas{0, -15, 655, 470};
};

std::string CaseName(const ::testing::TestParamInfo<BlindsCase>& info) {
    return info.param.name;
}
void PrintTo(const BlindsCase& c, std::ostream* out) {
    *out << c.name;
}

// Everything one run must show: n strips made at their places and shown, the pauses between passes, the
// strips' rectangles after every pass, every strip made destroyed with thickness 0, nothing else left on the
// window.
void ExpectRun(const CoverRecorder& recorder, const BlindsCase& c) {
    const std::vector<CoverCopy>& strips = recorder.copies();
    ASSERT_EQ(static_cast<int>(strips.size()), c.n) << "strips made";
    for (int i = 1; i <= c.n; ++i) {
        const CoverCopy& strip = strips[static_cast<std::size_t>(i - 1)];
        ASSERT_TRUE(strip.shownAt) << "strip " << i << " never shown";
        EXPECT_EQ(*strip.shownAt, c.strip(i, 0)) << "strip " << i << " as made";
        EXPECT_EQ(strip.last, c.strip(i, c.n)) << "strip " << i << " after the last pass";
        EXPECT_EQ(strip.last.height() * strip.last.width(), 0) << "strip " << i << " has thickness left";
        EXPECT_TRUE(strip.destroyed) << "strip " << i << " left behind";
    }
    // Each strip is shown as soon as it is made, before the next is made; all go in the order made.
    std::vector<std::string> history;
    for (int i = 1; i <= c.n; ++i) {
        history.push_back("made " + std::to_string(i));
        history.push_back("shown " + std::to_string(i));
    }
    for (int i = 1; i <= c.n; ++i) history.push_back("destroyed " + std::to_string(i));
    EXPECT_EQ(recorder.history(), history);

    QRect together;
    for (const CoverCopy& strip : strips) together = together.united(*strip.shownAt);
    const bool sideBySide = strips.size() > 1 && strips[0].shownAt->top() == strips[1].shownAt->top();
    EXPECT_EQ(sideBySide ? together.right() + 1 : together.bottom() + 1, c.farEdge);

    // n passes with a pause between two: n − 1 sleeps, each followed by the variant's second step.
    const std::vector<CoverStep>& steps = recorder.steps();
    ASSERT_EQ(static_cast<int>(steps.size()), 2 * (c.n - 1));
    for (std::size_t s = 0; s < steps.size(); s += 2) {
        EXPECT_EQ(steps[s].kind, PacingKind::Sleep);
        EXPECT_EQ(steps[s].ms, c.sleepMs);
        EXPECT_EQ(steps[s + 1].kind, c.afterSleep);
    }
    const auto frames = recorder.framesAtSleeps();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0][0], c.strip1AfterPass1);
    for (int r = 1; r < c.n; ++r) {
        for (int i = 1; i <= c.n; ++i) {
            ASSERT_EQ(frames[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(i - 1)], c.strip(i, r))
                << "strip " << i << " after pass " << r;
        }
    }
}

// The stage after a run: the canvas where it was and visible, the box hidden, no component added or lost.
void ExpectStageUntouched(const effects::Stage& stage, const Rect& canvasBefore, int childrenBefore) {
    EXPECT_EQ(GetRect(stage.canvas), canvasBefore);
    EXPECT_TRUE(IsVisible(stage.canvas));
    EXPECT_FALSE(IsVisible(stage.box));
    EXPECT_EQ(ComponentsOnWindow(stage.window), childrenBefore);
}

// Every strip lies in front of the canvas and behind the cover template (and so behind every component that
// lies in front of the template); a later strip lies in front of an earlier one.
void ExpectStripsStacked(const CoverRecorder& recorder, const effects::Stage& stage) {
    int previous = StackingIndex(stage.canvas);
    for (const CoverCopy& strip : recorder.copies()) {
        const int at = StackingIndex(strip.widget);
        EXPECT_GT(at, previous);
        previous = at;
    }
    EXPECT_LT(previous, StackingIndex(stage.coverTemplate));
}

// ---- The worked runs ----

const BlindsCase kPlayerCases[] = {
    {.name = "PlayHorizontal",
     .run = effects::PlayEffectBlindsHorizontal,
     .n = 23,
     .strip = [](int i, int r) { return QRect(0, 23 * (i - 1) - r, 655, 23 - r); },
     .farEdge = 529,
     .strip1AfterPass1 = QRect(0, -1, 655, 22),
     .sleepMs = 10,
     .afterSleep = PacingKind::ProcessEvents},
    {.name = "PlayVertical",
     .run = effects::PlayEffectBlindsVertical,
     .n = 32,
     .strip = [](int i, int r) { return QRect(32 * (i - 1) - r, -15, 32 - r, 470); },
     .farEdge = 1024,
     .strip1AfterPass1 = QRect(-1, -15, 31, 470),
     .sleepMs = 30,
     .afterSleep = PacingKind::Repaint},
    // In full screen on a 1024 x 768 screen the canvas fills the window: 38 strips and 51.
    {.name = "PlayHorizontalFullScreen",
     .run = effects::PlayEffectBlindsHorizontal,
     .n = 38,
     .strip = [](int i, int r) { return QRect(0, 38 * (i - 1) - r, 1024, 38 - r); },
     .farEdge = 1444,
     .strip1AfterPass1 = QRect(0, -1, 1024, 37),
     .sleepMs = 10,
     .afterSleep = PacingKind::ProcessEvents,
     .canvas = {0, 0, 1024, 768}},
    {.name = "PlayVerticalFullScreen",
     .run = effects::PlayEffectBlindsVertical,
     .n = 51,
     .strip = [](int i, int r) { return QRect(51 * (i - 1) - r, 0, 51 - r, 768); },
     .farEdge = 2601,
     .strip1AfterPass1 = QRect(-1, 0, 50, 768),
     .sleepMs = 30,
     .afterSleep = PacingKind::Repaint,
     .canvas = {0, 0, 1024, 768}},
    // A canvas 300 wide: 15 strips of 15 cover 0 to 225; the right-hand 75 pixels show the picture
    // throughout.
    {.name = "PlayVerticalWidth300",
     .run = effects::PlayEffectBlindsVertical,
     .n = 15,
     .strip = [](int i, int r) { return QRect(15 * (i - 1) - r, -15, 15 - r, 470); },
     .farEdge = 225,
     .strip1AfterPass1 = QRect(-1, -15, 14, 470),
     .sleepMs = 30,
     .afterSleep = PacingKind::Repaint,
     .canvas = {0, -15, 300, 470}},
};

const BlindsCase kPreviewCases[] = {
    {.name = "PreviewHorizontal",
     .run = effects::PreviewEffectBlindsHorizontal,
     .n = 22,
     .strip = [](int i, int r) { return QRect(0, 22 * (i - 1) - r, 450, 22 - r); },
     .farEdge = 484,
     .strip1AfterPass1 = QRect(0, -1, 450, 21),
     .sleepMs = 20,
     .afterSleep = PacingKind::Repaint},
    {.name = "PreviewVertical",
     .run = effects::PreviewEffectBlindsVertical,
     .n = 26,
     .strip = [](int i, int r) { return QRect(30 + 26 * (i - 1) - r, 175, 26 - r, 220); },
     .farEdge = 706,
     .strip1AfterPass1 = QRect(29, 175, 25, 220),
     .sleepMs = 30,
     .afterSleep = PacingKind::Repaint},
};

class BlindsPlayerRun : public PlayerTest, public ::testing::WithParamInterface<BlindsCase> {};

TEST_P(BlindsPlayerRun, MakesMovesAndDestroysTheStripsOfTheWorkedRun) {
    const effects::Stage stage = PlayerStage();
    ASSERT_EQ(GetRect(stage.canvas), (Rect{0, -15, 655, 470}));
    const Rect& canvas = GetParam().canvas;
    MoveComponent(stage.canvas, canvas.left, canvas.top, canvas.width, canvas.height);
    const Rect canvasBefore = GetRect(stage.canvas);
    ASSERT_EQ(canvasBefore, canvas);
    const int childrenBefore = ComponentsOnWindow(stage.window);
    bool stackingChecked = false;
    {
        CoverRecorder* self = nullptr;
        CoverRecorder recorder(stage.window, [&](int step) {
            if (step == 1) {
                ExpectStripsStacked(*self, stage);
                stackingChecked = true;
            }
        });
        self = &recorder;
        GetParam().run(PlayerStage());
        ExpectRun(recorder, GetParam());
    }
    EXPECT_TRUE(stackingChecked);
    ExpectStageUntouched(stage, canvasBefore, childrenBefore);
}

INSTANTIATE_TEST_SUITE_P(Blinds, BlindsPlayerRun, ::testing::ValuesIn(kPlayerCases), CaseName);

class BlindsPreviewRun : public MakerTest, public ::testing::WithParamInterface<BlindsCase> {};

TEST_P(BlindsPreviewRun, MakesMovesAndDestroysTheStripsOfTheWorkedRun) {
    RunMaker([&] {
        const effects::Stage stage = PreviewStage();
        const Rect canvasBefore = GetRect(stage.canvas);
        ASSERT_EQ(canvasBefore, (Rect{30, 175, 390, 220}));
        ASSERT_EQ(WindowWidth(stage), 450);
        const int childrenBefore = ComponentsOnWindow(stage.window);
        {
            CoverRecorder* self = nullptr;
            CoverRecorder recorder(stage.window, [&](int step) {
                if (step == 1) ExpectStripsStacked(*self, stage);
            });
            self = &recorder;
            GetParam().run(PreviewStage());
            ExpectRun(recorder, GetParam());
        }
        ExpectStageUntouched(stage, canvasBefore, childrenBefore);
    });
}

INSTANTIATE_TEST_SUITE_P(Blinds, BlindsPreviewRun, ::testing::ValuesIn(kPreviewCases), CaseName);

// ---- Canvases of at most one strip's worth ----

struct SmallCanvasCase {
    std::string name;
    effects::EffectRoutine run;
    Rect canvas;
    int n;                 // 0 or 1
    QRect stripMade;       // when n is 1
    QRect stripAfterPass;  // when n is 1: after its one pass
};

std::string SmallCaseName(const ::testing::TestParamInfo<SmallCanvasCase>& info) {
    return info.param.name;
}
void PrintTo(const SmallCanvasCase& c, std::ostream* out) {
    *out << c.name;
}

// A canvas with room for one strip gives one strip of 1 pixel, one pass and no pause; one with no room for a
// strip gives none and returns at once with the picture showing whole.
void ExpectSmallCanvasRun(const effects::Stage& stage, const SmallCanvasCase& c) {
    MoveComponent(stage.canvas, c.canvas.left, c.canvas.top, c.canvas.width, c.canvas.height);
    ASSERT_EQ(GetRect(stage.canvas), c.canvas);
    const int childrenBefore = ComponentsOnWindow(stage.window);
    {
        CoverRecorder recorder(stage.window);
        c.run(CurrentStage(stage));
        EXPECT_TRUE(recorder.steps().empty()) << "a pause with at most one pass";
        ASSERT_EQ(static_cast<int>(recorder.copies().size()), c.n);
        if (c.n == 1) {
            const CoverCopy& strip = recorder.copies()[0];
            EXPECT_EQ(strip.shownAt, c.stripMade);
            EXPECT_EQ(strip.last, c.stripAfterPass);
            EXPECT_TRUE(strip.destroyed);
        }
    }
    ExpectStageUntouched(stage, c.canvas, childrenBefore);
}

const SmallCanvasCase kSmallPlayerCases[] = {
    {.name = "HorizontalHeight39",
     .run = effects::PlayEffectBlindsHorizontal,
     .canvas = {0, -15, 655, 39},
     .n = 1,
     .stripMade = {0, 0, 655, 1},
     .stripAfterPass = {0, -1, 655, 0}},
    {.name = "HorizontalHeight20",
     .run = effects::PlayEffectBlindsHorizontal,
     .canvas = {0, -15, 655, 20},
     .n = 1,
     .stripMade = {0, 0, 655, 1},
     .stripAfterPass = {0, -1, 655, 0}},
    {.name = "HorizontalHeight19",
     .run = effects::PlayEffectBlindsHorizontal,
     .canvas = {0, -15, 655, 19},
     .n = 0,
     .stripMade = {},
     .stripAfterPass = {}},
    {.name = "HorizontalHeight0",
     .run = effects::PlayEffectBlindsHorizontal,
     .canvas = {0, -15, 655, 0},
     .n = 0,
     .stripMade = {},
     .stripAfterPass = {}},
    {.name = "VerticalWidth20",
     .run = effects::PlayEffectBlindsVertical,
     .canvas = {0, -15, 20, 470},
     .n = 1,
     .stripMade = {0, -15, 1, 470},
     .stripAfterPass = {-1, -15, 0, 470}},
    {.name = "VerticalWidth19",
     .run = effects::PlayEffectBlindsVertical,
     .canvas = {0, -15, 19, 470},
     .n = 0,
     .stripMade = {},
     .stripAfterPass = {}},
    {.name = "VerticalWidth0",
     .run = effects::PlayEffectBlindsVertical,
     .canvas = {0, -15, 0, 470},
     .n = 0,
     .stripMade = {},
     .stripAfterPass = {}},
};

const SmallCanvasCase kSmallPreviewCases[] = {
    {.name = "HorizontalHeight19",
     .run = effects::PreviewEffectBlindsHorizontal,
     .canvas = {30, 175, 390, 19},
     .n = 1,
     .stripMade = {0, 0, 450, 1},
     .stripAfterPass = {0, -1, 450, 0}},
    {.name = "HorizontalHeight9",
     .run = effects::PreviewEffectBlindsHorizontal,
     .canvas = {30, 175, 390, 9},
     .n = 0,
     .stripMade = {},
     .stripAfterPass = {}},
    {.name = "VerticalWidth29",
     .run = effects::PreviewEffectBlindsVertical,
     .canvas = {30, 175, 29, 220},
     .n = 1,
     .stripMade = {30, 175, 1, 220},
     .stripAfterPass = {29, 175, 0, 220}},
    {.name = "VerticalWidth14",
     .run = effects::PreviewEffectBlindsVertical,
     .canvas = {30, 175, 14, 220},
     .n = 0,
     .stripMade = {},
     .stripAfterPass = {}},
};

class BlindsSmallPlayerCanvas : public PlayerTest, public ::testing::WithParamInterface<SmallCanvasCase> {};

TEST_P(BlindsSmallPlayerCanvas, MakesOneStripOrNoneAndReturns) {
    ExpectSmallCanvasRun(PlayerStage(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Blinds, BlindsSmallPlayerCanvas, ::testing::ValuesIn(kSmallPlayerCases),
                         SmallCaseName);

class BlindsSmallPreviewCanvas : public MakerTest, public ::testing::WithParamInterface<SmallCanvasCase> {};

TEST_P(BlindsSmallPreviewCanvas, MakesOneStripOrNoneAndReturns) {
    RunMaker([&] { ExpectSmallCanvasRun(PreviewStage(), GetParam()); });
}

INSTANTIATE_TEST_SUITE_P(Blinds, BlindsSmallPreviewCanvas, ::testing::ValuesIn(kSmallPreviewCases),
                         SmallCaseName);

// A low player window lays out a low canvas: the strip count follows the canvas the resize gave.
TEST_F(PlayerTest, BlindsHorizontalOnALowWindowMakesOneStrip) {
    MoveComponent(Player().window, kOmit, kOmit, 660, 30);
    ASSERT_EQ(GetHeight(Player().canvas), 30);
    CoverRecorder recorder(Player().window);
    effects::PlayEffectBlindsHorizontal(PlayerStage());
    ASSERT_EQ(recorder.copies().size(), 1u);
    EXPECT_EQ(recorder.copies()[0].shownAt, QRect(0, 0, 655, 1));
    EXPECT_TRUE(recorder.copies()[0].destroyed);
    EXPECT_TRUE(recorder.steps().empty());
}

// ---- The player's horizontal blinds handle events between passes ----

// A resize between passes 5 and 6: from pass 6 on the strips are as wide as the new canvas; their number,
// tops and heights go on as before (n is not read again).
TEST_F(PlayerTest, BlindsHorizontalFollowsTheCanvasWidthAfterAResize) {
    const effects::Stage stage = PlayerStage();
    const int childrenBefore = ComponentsOnWindow(stage.window);
    CoverRecorder recorder(stage.window, [](int step) {
        if (step == 2 * 5) MoveComponent(Player().window, kOmit, kOmit, 800, 600);
    });
    effects::PlayEffectBlindsHorizontal(PlayerStage());
    EXPECT_EQ(GetRect(stage.canvas), (Rect{0, -15, 795, 600}));

    ASSERT_EQ(recorder.copies().size(), 23u);
    const auto frames = recorder.framesAtSleeps();
    ASSERT_EQ(frames.size(), 22u);
    for (int r = 1; r < 23; ++r) {
        const int width = r <= 5 ? 655 : 795;
        for (int i = 1; i <= 23; ++i) {
            ASSERT_EQ(frames[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(i - 1)],
                      QRect(0, 23 * (i - 1) - r, width, 23 - r))
                << "strip " << i << " after pass " << r;
        }
    }
    for (int i = 1; i <= 23; ++i) {
        const CoverCopy& strip = recorder.copies()[static_cast<std::size_t>(i - 1)];
        EXPECT_EQ(strip.last, QRect(0, 23 * (i - 1) - 23, 795, 0));
        EXPECT_TRUE(strip.destroyed);
    }
    EXPECT_EQ(ComponentsOnWindow(stage.window), childrenBefore);
}

// ---- What the user sees ----

// After pass 5 the gaps between the strips show the picture and the strips white; after the run the picture
// shows whole.
TEST_F(PlayerTest, BlindsHorizontalShowsThePictureThroughTheGaps) {
    const effects::Stage stage = PlayerStage();
    SetCanvasPicture(stage.canvas, MakePicture(655, 470, QColor(200, 30, 40)));
    QImage afterPass5;
    CoverRecorder recorder(stage.window, [&](int step) {
        if (step == 2 * 5) afterPass5 = GrabWindow(stage.window);
    });
    effects::PlayEffectBlindsHorizontal(PlayerStage());
    ASSERT_FALSE(afterPass5.isNull());
    // After pass 5 strip 1 covers rows -5 to 12 and strip 2 rows 18 to 35; rows 13 to 17 are a gap.
    EXPECT_EQ(afterPass5.pixelColor(100, 5), QColor(Qt::white));
    EXPECT_EQ(afterPass5.pixelColor(100, 15), QColor(200, 30, 40));
    EXPECT_EQ(afterPass5.pixelColor(100, 25), QColor(Qt::white));
    const QImage after = GrabWindow(stage.window);
    EXPECT_EQ(after.pixelColor(100, 5), QColor(200, 30, 40));
    EXPECT_EQ(after.pixelColor(100, 25), QColor(200, 30, 40));
}

}  // namespace
