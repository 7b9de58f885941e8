// The maker window as the stage of the effect previews.
#include "maker/preview_stage.h"

#include <gtest/gtest.h>

#include "effects/stage.h"
#include "support/maker_fixture.h"
#include "support/recording_pacer.h"

using namespace effects;

TEST_F(MakerTest, PreviewStageMeasuresTheMakerCanvasAndWindow) {
    RunMaker([] {
        const Stage stage = PreviewStage();
        EXPECT_EQ(CanvasWidth(stage), 390);
        EXPECT_EQ(CanvasHeight(stage), 220);
        EXPECT_EQ(CanvasLeft(stage), 30);
        EXPECT_EQ(CanvasTop(stage), 175);
        EXPECT_EQ(WindowWidth(stage), 450);
        EXPECT_EQ(platform::GetRect(stage.box), platform::GetRect(stage.canvas));
        EXPECT_FALSE(platform::IsVisible(stage.box));
        EXPECT_FALSE(platform::IsVisible(stage.coverTemplate));
        // The maker window paces its previews for real unless a test hands in another pacer.
        EXPECT_EQ(stage.pacer, &RealPacer());
        // A preview only repaints: the stage stays usable after every kind of pacing step.
        RecordingPacer pacer;
        PacerInUse inUse(stage.window, pacer);
        const Stage paced = PreviewStage();
        EXPECT_TRUE(PaceFrameStep(paced, FrameStep::Repaint));
        EXPECT_TRUE(PaceSleep(paced, 10));
        EXPECT_EQ(pacer.steps(), (std::vector<std::pair<PacingKind, int>>{{PacingKind::Repaint, 0},
                                                                          {PacingKind::Sleep, 10}}));
    });
}
