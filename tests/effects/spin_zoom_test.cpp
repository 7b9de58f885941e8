// Spin zoom about the centre and from the corner, player and preview variants: the frames recorded at every
// pacing step against the worked numbers, what a run leaves behind, tiny canvases, and a player window closed
// while the picture spins.
#include "effects/spin_zoom.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "effects/current_stage.h"
#include "effects/effect_table.h"
#include "effects/stage.h"
#include "effects/window_widgets.h"
#include "maker/preview_stage.h"
#include "platform/animation_box.h"
#include "platform/canvas.h"
#include "platform/component.h"
#include "platform/qt/component_record.h"
#include "player/player_stage.h"
#include "player/player_window.h"
#include "sprite_frames.h"
#include "support/maker_fixture.h"
#include "support/player_fixture.h"
#include "support/recording_pacer.h"
#include "visibility_log.h"

using namespace platform;
using effects::Stage;

namespace {

struct FrameSpec {
    int zoom;
    int left;  // where the object was made, unturned
    int top;
    int angle;
};

struct SpinZoomCase {
    const char* name;
    effects::EffectRoutine run;
    int width;  // the canvas, moved to this size before the run
    int height;
    int zoomStep;
    int framesShown;
    FrameSpec first;
    FrameSpec lastShown;
    int framesMadeUnseen;  // made after the last frame shown, and destroyed without a pacing step
    PacingKind frameKind;
    int pauseMs;  // between two frames shown; 0 for none
    // The turn of every frame shown, trunc(frame number · zoom step / 2.7) degrees over reals, in order
    // (shown modulo 360).
    std::vector<int> angles;
    // Where every frame shown was made, unturned: the box's origin from the corner; from the centre, a top
    // left corner that climbs from the middle of the box to its origin.
    std::vector<std::pair<int, int>> places;
};

void PrintTo(const SpinZoomCase& c, std::ostream* os) {
    *os << c.name;
}

std::string CaseName(const ::testing::TestParamInfo<SpinZoomCase>& info) {
    return info.param.name;
}

int Zoomed(int length, int zoom) {
    if (zoom <= 0 || zoom == 1000) return length;
    return static_cast<int>(std::lround(length * zoom / 1000.0));
}

// The corner at which a frame's object was made: turning keeps the object's centre, so that corner lies half
// the unturned size left of and above the centre of what is shown.
std::pair<int, int> MadeAt(const SpriteState& state, int canvasWidth, int canvasHeight) {
    const int unturnedWidth = Zoomed(canvasWidth, state.zoom);
    const int unturnedHeight = Zoomed(canvasHeight, state.zoom);
    return {static_cast<int>(state.x) - (unturnedWidth / 2 - state.width / 2),
            static_cast<int>(state.y) - (unturnedHeight / 2 - state.height / 2)};
}

void ExpectFrame(const SpriteFrame& frame, const FrameSpec& want, const SpinZoomCase& c, const char* which) {
    SCOPED_TRACE(which);
    ASSERT_EQ(frame.sprites.size(), 1u);
    const SpriteState& state = frame.sprites[0];
    EXPECT_EQ(state.zoom, want.zoom);
    EXPECT_EQ(state.angle, want.angle);
    EXPECT_EQ(MadeAt(state, c.width, c.height), std::make_pair(want.left, want.top));
}

// Runs the case on the stage and checks every frame shown and what the run leaves.
void RunAndCheck(const SpinZoomCase& c, const Stage& stage) {
    MoveComponent(stage.canvas, kOmit, kOmit, c.width, c.height);
    const ByteSet canvasImage = CaptureCanvasImage(stage.canvas);
    const int children = WidgetsInWindow(stage.window);
    ASSERT_FALSE(IsVisible(stage.box));

    std::vector<SpriteFrame> steps;
    std::vector<std::string> visibility;
    {
        const VisibilityLog log(stage);
        SpriteFrameRecorder recorder(stage);
        c.run(CurrentStage(stage));
        steps = recorder.steps();
        visibility = log.entries();
    }
    // The canvas goes before the box comes, and comes back before the box goes: the stage never shows both
    // hidden.
    EXPECT_EQ(visibility,
              (std::vector<std::string>{"canvas hidden", "box shown", "box hidden", "canvas shown"}));

    std::vector<std::pair<PacingKind, int>> expectedSteps;
    for (int i = 1; i <= c.framesShown; ++i) {
        expectedSteps.emplace_back(c.frameKind, 0);
        if (c.pauseMs > 0 && i < c.framesShown) expectedSteps.emplace_back(PacingKind::Sleep, c.pauseMs);
    }
    std::vector<std::pair<PacingKind, int>> pacing;
    std::vector<SpriteFrame> shown;
    for (const SpriteFrame& step : steps) {
        pacing.emplace_back(step.kind, step.ms);
        if (step.kind != PacingKind::Sleep) shown.push_back(step);
    }
    EXPECT_EQ(pacing, expectedSteps);
    ASSERT_EQ(static_cast<int>(shown.size()), c.framesShown);
    ASSERT_EQ(static_cast<int>(c.angles.size()), c.framesShown);

    // Every frame shows one new object on the box over the hidden canvas, one zoom step larger than the last.
    for (int i = 0; i < c.framesShown; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        ASSERT_EQ(shown[i].sprites.size(), 1u);
        EXPECT_TRUE(shown[i].boxVisible);
        EXPECT_FALSE(shown[i].canvasVisible);
        EXPECT_EQ(shown[i].sprites[0].zoom, (i + 1) * c.zoomStep);
        EXPECT_EQ(shown[i].sprites[0].angle, c.angles[static_cast<std::size_t>(i)] % 360);
        const std::pair<int, int> place =
            c.places.empty() ? std::make_pair(0, 0) : c.places[static_cast<std::size_t>(i)];
        EXPECT_EQ(MadeAt(shown[i].sprites[0], c.width, c.height), place);
        if (i > 0) {
            EXPECT_EQ(shown[i].sprites[0].id, shown[i - 1].sprites[0].id + 1);
        }
    }
    ExpectFrame(shown.front(), c.first, c, "first frame");
    ExpectFrame(shown.back(), c.lastShown, c, "last frame shown");

    // The run leaves the canvas showing its picture, the box hidden and empty, and nothing of its own.
    EXPECT_TRUE(IsVisible(stage.canvas));
    EXPECT_FALSE(IsVisible(stage.box));
    EXPECT_TRUE(GetSpriteStates(stage.box).empty());
    EXPECT_EQ(WidgetsInWindow(stage.window), children);
    EXPECT_EQ(CaptureCanvasImage(stage.canvas), canvasImage);
    // The template keeps the capture and the zoom of the last frame made.
    EXPECT_EQ(GetTemplatePicture(stage.objectTemplate), canvasImage);
    EXPECT_EQ(GetTemplateZoom(stage.objectTemplate), (c.framesShown + c.framesMadeUnseen) * c.zoomStep);
    EXPECT_EQ(GetWidth(stage.objectTemplate), c.width);
    EXPECT_EQ(GetHeight(stage.objectTemplate), c.height);
    // The box counted the objects made after the last frame shown.
    const int probe = CreateSpriteObject(stage.box, stage.objectTemplate, 0, 0);
    EXPECT_EQ(probe, shown.back().sprites[0].id + c.framesMadeUnseen + 1);
    DestroySpriteObjects(stage.box, probe);
}

class SpinZoomPlayerTest : public PlayerTest, public ::testing::WithParamInterface<SpinZoomCase> {};

TEST_P(SpinZoomPlayerTest, ShowsTheWorkedFrames) {
    RunAndCheck(GetParam(), PlayerStage());
}

// On 795 x 470 (zoom step 38) frame 25 has zoom exactly 950: it does not end the frames.
INSTANTIATE_TEST_SUITE_P(
    Frames, SpinZoomPlayerTest,
    ::testing::Values(
        SpinZoomCase{
            .name = "Centre655x470",
            .run = effects::PlayEffectSpinZoomCentre,
            .width = 655,
            .height = 470,
            .zoomStep = 34,
            .framesShown = 27,
            .first = {.zoom = 34, .left = 315, .top = 226, .angle = 12},
            .lastShown = {.zoom = 918, .left = 11, .top = 7, .angle = 340},
            .framesMadeUnseen = 1,
            .frameKind = PacingKind::ProcessEvents,
            .pauseMs = 0,
            .angles = {12,  25,  37,  50,  62,  75,  88,  100, 113, 125, 138, 151, 163, 176,
                       188, 201, 214, 226, 239, 251, 264, 277, 289, 302, 314, 327, 340},
            .places = {{315, 226}, {304, 218}, {292, 209}, {280, 201}, {268, 192}, {257, 184}, {245, 176},
                       {233, 167}, {222, 159}, {210, 150}, {198, 142}, {186, 134}, {175, 125}, {163, 117},
                       {151, 108}, {139, 100}, {128, 92},  {116, 83},  {104, 75},  {93, 66},   {81, 58},
                       {69, 49},   {57, 41},   {46, 33},   {34, 24},   {22, 16},   {11, 7}}},
        SpinZoomCase{.name = "Corner655x470",
                     .run = effects::PlayEffectSpinZoomCorner,
                     .width = 655,
                     .height = 470,
                     .zoomStep = 34,
                     .framesShown = 28,
                     .first = {.zoom = 34, .left = 0, .top = 0, .angle = 12},
                     .lastShown = {.zoom = 952, .left = 0, .top = 0, .angle = 352},
                     .framesMadeUnseen = 0,
                     .frameKind = PacingKind::ProcessEvents,
                     .pauseMs = 0,
                     .angles = {12,  25,  37,  50,  62,  75,  88,  100, 113, 125, 138, 151, 163, 176,
                                188, 201, 214, 226, 239, 251, 264, 277, 289, 302, 314, 327, 340, 352},
                     .places = {}},
        SpinZoomCase{
            .name = "Centre795x470",
            .run = effects::PlayEffectSpinZoomCentre,
            .width = 795,
            .height = 470,
            .zoomStep = 38,
            .framesShown = 25,
            .first = {.zoom = 38, .left = 381, .top = 225, .angle = 14},
            .lastShown = {.zoom = 950, .left = 0, .top = 0, .angle = 351},
            .framesMadeUnseen = 1,
            .frameKind = PacingKind::ProcessEvents,
            .pauseMs = 0,
            .angles = {14,  28,  42,  56,  70,  84,  98,  112, 126, 140, 154, 168, 182,
                       197, 211, 225, 239, 253, 267, 281, 295, 309, 323, 337, 351},
            .places = {{381, 225}, {365, 216}, {349, 206}, {333, 197}, {318, 188}, {302, 178}, {286, 169},
                       {270, 159}, {254, 150}, {238, 141}, {222, 131}, {206, 122}, {190, 112}, {174, 103},
                       {159, 94},  {143, 84},  {127, 75},  {111, 65},  {95, 56},   {79, 47},   {63, 37},
                       {47, 28},   {31, 18},   {15, 9},    {0, 0}}},
        SpinZoomCase{.name = "Corner795x470",
                     .run = effects::PlayEffectSpinZoomCorner,
                     .width = 795,
                     .height = 470,
                     .zoomStep = 38,
                     .framesShown = 26,
                     .first = {.zoom = 38, .left = 0, .top = 0, .angle = 14},
                     .lastShown = {.zoom = 988, .left = 0, .top = 0, .angle = 5},
                     .framesMadeUnseen = 0,
                     .frameKind = PacingKind::ProcessEvents,
                     .pauseMs = 0,
                     .angles = {14,  28,  42,  56,  70,  84,  98,  112, 126, 140, 154, 168, 182,
                                197, 211, 225, 239, 253, 267, 281, 295, 309, 323, 337, 351, 365},
                     .places = {}}),
    CaseName);

class SpinZoomPreviewTest : public MakerTest, public ::testing::WithParamInterface<SpinZoomCase> {};

TEST_P(SpinZoomPreviewTest, ShowsTheWorkedFrames) {
    RunMaker([&] { RunAndCheck(GetParam(), PreviewStage()); });
}

INSTANTIATE_TEST_SUITE_P(
    Frames, SpinZoomPreviewTest,
    ::testing::Values(
        SpinZoomCase{
            .name = "Centre390x220",
            .run = effects::PreviewEffectSpinZoomCentre,
            .width = 390,
            .height = 220,
            .zoomStep = 18,
            .framesShown = 52,
            .first = {.zoom = 18, .left = 191, .top = 107, .angle = 6},
            .lastShown = {.zoom = 936, .left = 2, .top = 1, .angle = 346},
            .framesMadeUnseen = 1,
            .frameKind = PacingKind::Repaint,
            .pauseMs = 0,
            .angles = {6,   13,  20,  26,  33,  40,  46,  53,  59,  66,  73,  80,  86,
                       93,  100, 106, 113, 119, 126, 133, 140, 146, 153, 160, 166, 173,
                       180, 186, 193, 200, 206, 213, 219, 226, 233, 239, 246, 253, 260,
                       266, 273, 280, 286, 293, 300, 306, 313, 320, 326, 333, 340, 346},
            .places = {{191, 107}, {187, 105}, {183, 103}, {180, 101}, {176, 99}, {172, 97}, {169, 95},
                       {165, 93},  {161, 91},  {158, 89},  {154, 87},  {150, 84}, {146, 82}, {143, 80},
                       {139, 78},  {135, 76},  {132, 74},  {128, 72},  {124, 70}, {121, 68}, {117, 66},
                       {113, 64},  {110, 62},  {106, 59},  {102, 57},  {98, 55},  {95, 53},  {91, 51},
                       {87, 49},   {84, 47},   {80, 45},   {76, 43},   {73, 41},  {69, 39},  {65, 37},
                       {61, 34},   {58, 32},   {54, 30},   {50, 28},   {47, 26},  {43, 24},  {39, 22},
                       {36, 20},   {32, 18},   {28, 16},   {25, 14},   {21, 12},  {17, 9},   {13, 7},
                       {10, 5},    {6, 3},     {2, 1}}},
        SpinZoomCase{.name = "Corner390x220",
                     .run = effects::PreviewEffectSpinZoomCorner,
                     .width = 390,
                     .height = 220,
                     .zoomStep = 18,
                     .framesShown = 53,
                     .first = {.zoom = 18, .left = 0, .top = 0, .angle = 6},
                     .lastShown = {.zoom = 954, .left = 0, .top = 0, .angle = 353},
                     .framesMadeUnseen = 0,
                     .frameKind = PacingKind::Repaint,
                     .pauseMs = 10,
                     .angles = {6,   13,  20,  26,  33,  40,  46,  53,  59,  66,  73,  80,  86,  93,
                                100, 106, 113, 119, 126, 133, 140, 146, 153, 160, 166, 173, 180, 186,
                                193, 200, 206, 213, 219, 226, 233, 239, 246, 253, 260, 266, 273, 280,
                                286, 293, 300, 306, 313, 320, 326, 333, 340, 346, 353},
                     .places = {}}),
    CaseName);

// Canvases at and below the smallest that still gives a zoom step: below it (s = 0) the run ends at once
// instead of looping; from it on the frames end as on any canvas.
struct SmallCanvas {
    int width;
    int height;
    int centreFrames;
    int cornerFrames;
};

void PrintTo(const SmallCanvas& c, std::ostream* os) {
    *os << c.width << "x" << c.height;
}

void RunSmallCanvas(const SmallCanvas& c, const Stage& stage, effects::EffectRoutine run,
                    int framesExpected) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    MoveComponent(stage.canvas, kOmit, kOmit, c.width, c.height);
    const int children = WidgetsInWindow(stage.window);
    int framesShown = 0;
    {
        SpriteFrameRecorder recorder(stage);
        run(CurrentStage(stage));
        framesShown = static_cast<int>(recorder.shown().size());
    }
    EXPECT_EQ(framesShown, framesExpected);
    EXPECT_TRUE(IsVisible(stage.canvas));
    EXPECT_FALSE(IsVisible(stage.box));
    EXPECT_TRUE(GetSpriteStates(stage.box).empty());
    EXPECT_EQ(WidgetsInWindow(stage.window), children);
    EXPECT_EQ(GetTemplatePicture(stage.objectTemplate), CaptureCanvasImage(stage.canvas));
}

class SpinZoomSmallCanvasTest : public PlayerTest, public ::testing::WithParamInterface<SmallCanvas> {};

TEST_P(SpinZoomSmallCanvasTest, EndsWithTheCanvasShowing) {
    RunSmallCanvas(GetParam(), PlayerStage(), effects::PlayEffectSpinZoomCentre, GetParam().centreFrames);
    RunSmallCanvas(GetParam(), PlayerStage(), effects::PlayEffectSpinZoomCorner, GetParam().cornerFrames);
}

// 20 x 13 gives s = 1: 950 frames from the centre, 951 from the corner. A canvas without height (the dissolve
// can leave one) has a zoom step of 19 and no aspect; its frames still end.
INSTANTIATE_TEST_SUITE_P(
    Canvases, SpinZoomSmallCanvasTest,
    ::testing::Values(SmallCanvas{.width = 20, .height = 12, .centreFrames = 0, .cornerFrames = 0},
                      SmallCanvas{.width = 1, .height = 1, .centreFrames = 0, .cornerFrames = 0},
                      SmallCanvas{.width = 0, .height = 0, .centreFrames = 0, .cornerFrames = 0},
                      SmallCanvas{.width = 20, .height = 13, .centreFrames = 950, .cornerFrames = 951},
                      SmallCanvas{.width = 655, .height = 0, .centreFrames = 50, .cornerFrames = 51}));

TEST_F(MakerTest, SpinZoomPreviewsEndAtOnceOnACanvasWithoutAZoomStep) {
    RunMaker([] {
        const SmallCanvas c{.width = 16, .height = 16, .centreFrames = 0, .cornerFrames = 0};
        RunSmallCanvas(c, PreviewStage(), effects::PreviewEffectSpinZoomCentre, 0);
        RunSmallCanvas(c, PreviewStage(), effects::PreviewEffectSpinZoomCorner, 0);
    });
}

// From the centre, each frame's left edge is the one before lowered by a step: on these canvases the sum of
// the steps and the product of the frame number and the step truncate to different pixels, and the sum holds.
struct AccumulatedLeft {
    int width;
    int height;
    int frame;
    int left;
};

void PrintTo(const AccumulatedLeft& c, std::ostream* os) {
    *os << c.width << "x" << c.height << " frame " << c.frame;
}

class SpinZoomCentreLeftTest : public PlayerTest, public ::testing::WithParamInterface<AccumulatedLeft> {};

TEST_P(SpinZoomCentreLeftTest, LowersTheLeftEdgeFrameByFrame) {
    const AccumulatedLeft& c = GetParam();
    const Stage stage = PlayerStage();
    MoveComponent(stage.canvas, kOmit, kOmit, c.width, c.height);
    std::vector<SpriteFrame> shown;
    {
        SpriteFrameRecorder recorder(stage);
        effects::PlayEffectSpinZoomCentre(PlayerStage());
        shown = recorder.shown();
    }
    ASSERT_GE(static_cast<int>(shown.size()), c.frame);
    const SpriteFrame& frame = shown[static_cast<std::size_t>(c.frame - 1)];
    ASSERT_EQ(frame.sprites.size(), 1u);
    EXPECT_EQ(MadeAt(frame.sprites[0], c.width, c.height).first, c.left);
}

// 300 x 470: 150 - 19 x 3.6315... is 81; nineteen steps taken one by one give 81, the one product a hair
// less.
INSTANTIATE_TEST_SUITE_P(
    Canvases, SpinZoomCentreLeftTest,
    ::testing::Values(AccumulatedLeft{.width = 300, .height = 470, .frame = 19, .left = 81},
                      AccumulatedLeft{.width = 304, .height = 220, .frame = 5, .left = 139},
                      AccumulatedLeft{.width = 330, .height = 300, .frame = 10, .left = 131}));

// The player's window resized by an event handled in a pacing step: the frames' tops follow the new canvas
// height, while the zoom step, the left edges and the number of frames keep the values of the run's start.
class SpinZoomResizeTest : public PlayerTest {};

TEST_F(SpinZoomResizeTest, CentreFollowsTheCanvasHeightFromFrameToFrame) {
    const Stage stage = PlayerStage();
    std::vector<SpriteFrame> shown;
    {
        SpriteFrameRecorder recorder(stage, [&](int step) {
            if (step == 10) MoveComponent(stage.canvas, kOmit, kOmit, kOmit, 370);
        });
        effects::PlayEffectSpinZoomCentre(PlayerStage());
        shown = recorder.shown();
    }
    ASSERT_EQ(shown.size(), 27u);
    // Frame 11: x = 327.5 - 11 x 11.72... = 198.57, top = 370 / 2 - 11 x 8.41... = 92.48 (142.48 before).
    ASSERT_EQ(shown[10].sprites.size(), 1u);
    EXPECT_EQ(shown[10].sprites[0].zoom, 374);
    EXPECT_EQ(MadeAt(shown[10].sprites[0], 655, 470), std::make_pair(198, 92));
}

}  // namespace
