// Throw-in, player and preview variants: the slide and the turn recorded at every pacing step against the
// worked numbers, the picture ending over the canvas's picture, what a run leaves behind, and a player window
// closed while the picture moves.
#include "effects/throw_in.h"

#include <gtest/gtest.h>

#include <QImage>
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

struct ThrowInCase {
    const char* name;
    effects::EffectRoutine run;
    int width;  // the canvas, moved to this size before the run
    int height;
    std::pair<int, int> madeAt;
    std::pair<int, int> turnedAt;  // the quarter-turned picture before the slide
    // The top at which the slide shows the turned picture: its y, truncated. The direction's cosine is not
    // quite 0 with the program's pi, so y lies a hair above where the turn left it; below the box's top edge
    // that shows one pixel higher.
    int slideShownTop;
    int slideSteps;
    int slideStep;
    std::pair<int, int> slideEnd;
    std::pair<int, int> end;  // the upright picture after the turn
    PacingKind frameKind;
    int slidePauseMs;  // 0 for none
    int turnPauseMs;
};

void PrintTo(const ThrowInCase& c, std::ostream* os) {
    *os << c.name;
}

std::string CaseName(const ::testing::TestParamInfo<ThrowInCase>& info) {
    return info.param.name;
}

std::pair<int, int> At(const SpriteState& state) {
    return {static_cast<int>(state.x), static_cast<int>(state.y)};
}

QImage Rgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

void RunAndCheck(const ThrowInCase& c, const Stage& stage) {
    MoveComponent(stage.canvas, kOmit, kOmit, c.width, c.height);
    const ByteSet canvasImage = CaptureCanvasImage(stage.canvas);
    const int children = WidgetsInWindow(stage.window);
    ASSERT_FALSE(IsVisible(stage.box));

    // What the box shows at the last turn step, when the picture stands upright where the canvas shows it.
    const int allSteps = (c.slideSteps + 30) * (c.slidePauseMs > 0 ? 2 : 1);
    QImage lastBoxImage;
    std::vector<SpriteFrame> steps;
    std::vector<std::string> visibility;
    {
        const VisibilityLog log(stage);
        SpriteFrameRecorder recorder(stage, [&](int step) {
            if (step == allSteps) lastBoxImage = detail::WidgetOf(stage.box)->grab().toImage();
        });
        c.run(CurrentStage(stage));
        steps = recorder.steps();
        visibility = log.entries();
    }
    // The box comes before the canvas goes, and the canvas comes back before the box goes: the stage never
    // shows both hidden.
    EXPECT_EQ(visibility,
              (std::vector<std::string>{"box shown", "canvas hidden", "canvas shown", "box hidden"}));

    std::vector<std::pair<PacingKind, int>> expectedSteps;
    for (int i = 0; i < c.slideSteps + 30; ++i) {
        expectedSteps.emplace_back(c.frameKind, 0);
        const int pause = i < c.slideSteps ? c.slidePauseMs : c.turnPauseMs;
        if (pause > 0) expectedSteps.emplace_back(PacingKind::Sleep, pause);
    }
    std::vector<std::pair<PacingKind, int>> pacing;
    std::vector<SpriteFrame> shown;
    for (const SpriteFrame& step : steps) {
        pacing.emplace_back(step.kind, step.ms);
        if (step.kind != PacingKind::Sleep) shown.push_back(step);
    }
    EXPECT_EQ(pacing, expectedSteps);
    ASSERT_EQ(static_cast<int>(shown.size()), c.slideSteps + 30);
    for (const SpriteFrame& frame : shown) {
        ASSERT_EQ(frame.sprites.size(), 1u);
        EXPECT_TRUE(frame.boxVisible);
        EXPECT_FALSE(frame.canvasVisible);
        EXPECT_EQ(frame.sprites[0].id, shown.front().sprites[0].id);
    }

    // Made one canvas height left of the box, turned a quarter about its centre: H wide and W high.
    const SpriteState& firstSlide = shown.front().sprites[0];
    const std::pair<int, int> turnedAt{static_cast<int>(std::lround(firstSlide.x)) - c.slideStep,
                                       static_cast<int>(std::lround(firstSlide.y))};
    EXPECT_EQ(turnedAt, c.turnedAt);
    EXPECT_EQ(std::make_pair(turnedAt.first - (c.width / 2 - c.height / 2),
                             turnedAt.second + (c.width / 2 - c.height / 2)),
              c.madeAt);

    // The slide: d pixels to the right per step, turned a quarter, no change in height.
    for (int i = 0; i < c.slideSteps; ++i) {
        SCOPED_TRACE("slide step " + std::to_string(i + 1));
        const SpriteState& state = shown[i].sprites[0];
        // The position accumulates as reals: the direction's cosine is not quite 0 with the program's pi, so
        // y creeps upward by about 4.5e-11 per pixel of slide.
        EXPECT_NEAR(state.x, c.turnedAt.first + (i + 1) * c.slideStep, 1e-6);
        EXPECT_NEAR(state.y, c.turnedAt.second, 1e-6);
        EXPECT_EQ(At(state), std::make_pair(c.turnedAt.first + (i + 1) * c.slideStep, c.slideShownTop));
        EXPECT_EQ(state.angle, 90);
        EXPECT_EQ(std::make_pair(state.width, state.height), std::make_pair(c.height, c.width));
    }
    const SpriteState& slideEnd = shown[c.slideSteps - 1].sprites[0];
    EXPECT_NEAR(slideEnd.x, c.slideEnd.first, 1e-6);
    EXPECT_NEAR(slideEnd.y, c.slideEnd.second, 1e-6);

    // The turn: 87, 84, ..., 0 degrees, ending upright at the canvas's size.
    for (int j = 1; j <= 30; ++j) EXPECT_EQ(shown[c.slideSteps + j - 1].sprites[0].angle, 90 - 3 * j) << j;
    const SpriteState& last = shown.back().sprites[0];
    EXPECT_EQ(At(last), c.end);
    EXPECT_EQ(std::make_pair(last.width, last.height), std::make_pair(c.width, c.height));
    if (c.end == std::make_pair(0, 0) && GetRect(stage.box) == GetRect(stage.canvas)) {
        // The box then shows exactly the canvas's picture.
        QImage canvas;
        ASSERT_TRUE(canvas.loadFromData(canvasImage.data(), static_cast<int>(canvasImage.size()), "BMP"));
        EXPECT_EQ(Rgb(lastBoxImage), Rgb(canvas));
    }

    // The run leaves the canvas showing its picture, the box hidden and empty, and nothing of its own.
    EXPECT_TRUE(IsVisible(stage.canvas));
    EXPECT_FALSE(IsVisible(stage.box));
    EXPECT_TRUE(GetSpriteStates(stage.box).empty());
    EXPECT_EQ(WidgetsInWindow(stage.window), children);
    EXPECT_EQ(CaptureCanvasImage(stage.canvas), canvasImage);
    EXPECT_EQ(GetTemplatePicture(stage.objectTemplate), canvasImage);
    EXPECT_EQ(GetTemplateZoom(stage.objectTemplate), 0);
    EXPECT_EQ(std::make_pair(GetWidth(stage.objectTemplate), GetHeight(stage.objectTemplate)),
              std::make_pair(c.width, c.height));
}

class ThrowInPlayerTest : public PlayerTest, public ::testing::WithParamInterface<ThrowInCase> {};

TEST_P(ThrowInPlayerTest, SlidesInAndTurnsUpright) {
    RunAndCheck(GetParam(), PlayerStage());
}

// On a canvas no wider than high the turned picture starts wholly left of the box (300 x 400: its right edge
// at -50) and comes into view during the slide; its top, 50 after the turn, shows at 49 while it slides.
INSTANTIATE_TEST_SUITE_P(Frames, ThrowInPlayerTest,
                         ::testing::Values(ThrowInCase{.name = "Canvas655x470",
                                                       .run = effects::PlayEffectThrowIn,
                                                       .width = 655,
                                                       .height = 470,
                                                       .madeAt = {-470, 0},
                                                       .turnedAt = {-378, -92},
                                                       .slideShownTop = -92,
                                                       .slideSteps = 470,
                                                       .slideStep = 1,
                                                       .slideEnd = {92, -92},
                                                       .end = {0, 0},
                                                       .frameKind = PacingKind::ProcessEvents,
                                                       .slidePauseMs = 0,
                                                       .turnPauseMs = 0},
                                           ThrowInCase{.name = "Canvas300x400",
                                                       .run = effects::PlayEffectThrowIn,
                                                       .width = 300,
                                                       .height = 400,
                                                       .madeAt = {-400, 0},
                                                       .turnedAt = {-450, 50},
                                                       .slideShownTop = 49,
                                                       .slideSteps = 400,
                                                       .slideStep = 1,
                                                       .slideEnd = {-50, 50},
                                                       .end = {0, 0},
                                                       .frameKind = PacingKind::ProcessEvents,
                                                       .slidePauseMs = 0,
                                                       .turnPauseMs = 0}),
                         CaseName);

class ThrowInPreviewTest : public MakerTest, public ::testing::WithParamInterface<ThrowInCase> {};

TEST_P(ThrowInPreviewTest, SlidesInAndTurnsUpright) {
    RunMaker([&] { RunAndCheck(GetParam(), PreviewStage()); });
}

// A height that is not a multiple of 5 (223) leaves the slide 3 pixels short: the picture ends left of the
// box.
INSTANTIATE_TEST_SUITE_P(Frames, ThrowInPreviewTest,
                         ::testing::Values(ThrowInCase{.name = "Canvas390x220",
                                                       .run = effects::PreviewEffectThrowIn,
                                                       .width = 390,
                                                       .height = 220,
                                                       .madeAt = {-220, 0},
                                                       .turnedAt = {-135, -85},
                                                       .slideShownTop = -85,
                                                       .slideSteps = 44,
                                                       .slideStep = 5,
                                                       .slideEnd = {85, -85},
                                                       .end = {0, 0},
                                                       .frameKind = PacingKind::Repaint,
                                                       .slidePauseMs = 1,
                                                       .turnPauseMs = 10},
                                           ThrowInCase{.name = "Canvas390x223",
                                                       .run = effects::PreviewEffectThrowIn,
                                                       .width = 390,
                                                       .height = 223,
                                                       .madeAt = {-223, 0},
                                                       .turnedAt = {-139, -84},
                                                       .slideShownTop = -84,
                                                       .slideSteps = 44,
                                                       .slideStep = 5,
                                                       .slideEnd = {81, -84},
                                                       .end = {-3, 0},
                                                       .frameKind = PacingKind::Repaint,
                                                       .slidePauseMs = 1,
                                                       .turnPauseMs = 10}),
                         CaseName);

class ThrowInPlayerCanvasTest : public PlayerTest {};

TEST_F(ThrowInPlayerCanvasTest, TheTurnedPictureComesIntoViewOnANarrowCanvas) {
    MoveComponent(Player().canvas, kOmit, kOmit, 300, 400);
    std::vector<SpriteFrame> shown;
    {
        SpriteFrameRecorder recorder(PlayerStage());
        effects::PlayEffectThrowIn(PlayerStage());
        shown = recorder.shown();
    }
    ASSERT_FALSE(shown.empty());
    const auto rightEdge = [](const SpriteFrame& f) {
        return static_cast<int>(f.sprites.at(0).x) + f.sprites.at(0).width;
    };
    EXPECT_LE(rightEdge(shown.front()), 0);
    EXPECT_GT(rightEdge(shown.back()), 0);
}

// A canvas without height makes no slide step; the turn still ends and the canvas shows again.
TEST_F(ThrowInPlayerCanvasTest, ACanvasWithoutHeightEndsWithTheCanvasShowing) {
    const Stage stage = PlayerStage();
    MoveComponent(stage.canvas, kOmit, kOmit, 655, 0);
    int steps = 0;
    {
        SpriteFrameRecorder recorder(stage);
        effects::PlayEffectThrowIn(PlayerStage());
        steps = static_cast<int>(recorder.steps().size());
    }
    EXPECT_EQ(steps, 30);
    EXPECT_TRUE(IsVisible(stage.canvas));
    EXPECT_FALSE(IsVisible(stage.box));
    EXPECT_TRUE(GetSpriteStates(stage.box).empty());
}

}  // namespace
