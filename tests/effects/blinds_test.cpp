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
#include "effects/stage.h"
#include "maker/preview_effects.h"
#include "maker/preview_stage.h"
#include "platform/canvas.h"
#include "platform/component.h"
#include "player/player_effects.h"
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
    void (*run)();
    int n;  // the number of strips, also the thickness of each as made
    // A strip (counted from 1) after a pass; pass 0 is the strip as made. After a pass, a strip covers from
    // (strip − 1) times the thickness, less the pass, up to strip times the thickness, less twice the pass,
    // along the effect's axis.
    QRect (*strip)(int stripNumber, int pass);
    int farEdge;  // where the strips as made end together: their bottom ("a") or right edge ("b")
    QRect strip1AfterPass1;
    int sleepMs;
    PacingKind afterSleep;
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
    {"PlayHorizontal", PlayEffectBlindsHorizontal, 23,
     [](int i, int r) { return QRect(0, 23 * (i - 1) - r, 655, 23 - r); }, 529, QRect(0, -1, 655, 22), 10,
     PacingKind::ProcessEvents},
    {"PlayVertical", PlayEffectBlindsVertical, 32,
     [](int i, int r) { return QRect(32 * (i - 1) - r, -15, 32 - r, 470); }, 1024, QRect(-1, -15, 31, 470),
     30, PacingKind::Repaint},
};

const BlindsCase kPreviewCases[] = {
    {"PreviewHorizontal", PreviewEffectBlindsHorizontal, 22,
     [](int i, int r) { return QRect(0, 22 * (i - 1) - r, 450, 22 - r); }, 484, QRect(0, -1, 450, 21), 20,
     PacingKind::Repaint},
    {"PreviewVertical", PreviewEffectBlindsVertical, 26,
     [](int i, int r) { return QRect(30 + 26 * (i - 1) - r, 175, 26 - r, 220); }, 706,
     QRect(29, 175, 25, 220), 30, PacingKind::Repaint},
};

class BlindsPlayerRun : public PlayerTest, public ::testing::WithParamInterface<BlindsCase> {};

TEST_P(BlindsPlayerRun, MakesMovesAndDestroysTheStripsOfTheWorkedRun) {
    const effects::Stage stage = PlayerStage();
    const Rect canvasBefore = GetRect(stage.canvas);
    ASSERT_EQ(canvasBefore, (Rect{0, -15, 655, 470}));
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
        GetParam().run();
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
            GetParam().run();
            ExpectRun(recorder, GetParam());
        }
        ExpectStageUntouched(stage, canvasBefore, childrenBefore);
    });
}

INSTANTIATE_TEST_SUITE_P(Blinds, BlindsPreviewRun, ::testing::ValuesIn(kPreviewCases), CaseName);

// ---- Canvases of at most one strip's worth ----

struct SmallCanvasCase {
    std::string name;
    void (*run)();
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
        c.run();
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
    {"HorizontalHeight39", PlayEffectBlindsHorizontal, {0, -15, 655, 39}, 1, {0, 0, 655, 1}, {0, -1, 655, 0}},
    {"HorizontalHeight20", PlayEffectBlindsHorizontal, {0, -15, 655, 20}, 1, {0, 0, 655, 1}, {0, -1, 655, 0}},
    {"HorizontalHeight19", PlayEffectBlindsHorizontal, {0, -15, 655, 19}, 0, {}, {}},
    {"HorizontalHeight0", PlayEffectBlindsHorizontal, {0, -15, 655, 0}, 0, {}, {}},
    {"VerticalWidth20", PlayEffectBlindsVertical, {0, -15, 20, 470}, 1, {0, -15, 1, 470}, {-1, -15, 0, 470}},
    {"VerticalWidth19", PlayEffectBlindsVertical, {0, -15, 19, 470}, 0, {}, {}},
    {"VerticalWidth0", PlayEffectBlindsVertical, {0, -15, 0, 470}, 0, {}, {}},
};

const SmallCanvasCase kSmallPreviewCases[] = {
    {"HorizontalHeight19",
     PreviewEffectBlindsHorizontal,
     {30, 175, 390, 19},
     1,
     {0, 0, 450, 1},
     {0, -1, 450, 0}},
    {"HorizontalHeight9", PreviewEffectBlindsHorizontal, {30, 175, 390, 9}, 0, {}, {}},
    {"VerticalWidth29",
     PreviewEffectBlindsVertical,
     {30, 175, 29, 220},
     1,
     {30, 175, 1, 220},
     {29, 175, 0, 220}},
    {"VerticalWidth14", PreviewEffectBlindsVertical, {30, 175, 14, 220}, 0, {}, {}},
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
    PlayEffectBlindsHorizontal();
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
    PlayEffectBlindsHorizontal();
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
    PlayEffectBlindsHorizontal();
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
