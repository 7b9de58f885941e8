// The maker window as the stage of the effect previews.
#include <gtest/gtest.h>

#include "effects/stage.h"
#include "platform/pacing.h"
#include "support/maker_fixture.h"

using namespace effects;

TEST_F(MakerTest, PreviewStageMeasuresTheMakerCanvasAndWindow) {
    RunMaker([] {
        const Stage stage = PreviewStage();
        EXPECT_EQ(stage.kind, StageKind::Preview);
        EXPECT_EQ(CanvasWidth(stage), 390);
        EXPECT_EQ(CanvasHeight(stage), 220);
        EXPECT_EQ(CanvasLeft(stage), 30);
        EXPECT_EQ(CanvasTop(stage), 175);
        EXPECT_EQ(WindowWidth(stage), 450);
        EXPECT_EQ(platform::GetRect(stage.box), platform::GetRect(stage.canvas));
        EXPECT_FALSE(platform::IsVisible(stage.box));
        EXPECT_FALSE(platform::IsVisible(stage.coverTemplate));
        // A preview only repaints: the stage stays usable after every kind of pacing step.
        platform::SetInstantSleeps(true);
        EXPECT_TRUE(PaceRepaint(stage));
        EXPECT_TRUE(PaceSleep(stage, 10));
        platform::SetInstantSleeps(false);
    });
}
