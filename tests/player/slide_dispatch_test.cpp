// The slide tick's effect dispatch, and play control handled inside a running effect's pacing steps.
#include <gtest/gtest.h>

#include <QTest>
#include <optional>

#include "album/settings_keys.h"
#include "platform/canvas.h"
#include "platform/random.h"
#include "platform/timer.h"
#include "player/play_control.h"
#include "player/player_state.h"
#include "player/player_window.h"
#include "player/slide_timer.h"
#include "support/pictures.h"
#include "support/player_fixture.h"
#include "support/recording_pacer.h"

using namespace platform;

namespace {

class SlideDispatchTest : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        Playback().pictures = {MakePicture(40, 30, Qt::red), MakePicture(30, 40, Qt::green),
                               MakePicture(50, 50, Qt::blue)};
        Playback().playState = 0;
        // Sleeps as long as the effects ask, so that a timer armed in a step falls due by a later one.
        pacer.realSleeps = true;
        inUse.emplace(Player().window, pacer);
    }
    void TearDown() override {
        inUse.reset();
        PlayerTest::TearDown();
    }

    static void ClickCanvas() {
        QTest::mouseClick(Widget(Player().canvas), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    }
    // Everything the player window owns: components, copies of them, timers and the like.
    int ObjectsOnPlayerWindow() const { return static_cast<int>(Widget(Player().window)->children().size()); }

    int eventSteps = 0;
    int sleeps = 0;
    // Runs after every event step of the effect, as input that arrived meanwhile would be handled there.
    std::function<void()> onStep;
    RecordingPacer pacer{[this](PacingKind kind, int) {
        if (kind == PacingKind::Sleep) ++sleeps;
        if (kind != PacingKind::ProcessEvents) return;
        ++eventSteps;
        if (onStep) onStep();
    }};
    std::optional<PacerInUse> inUse;
};

}  // namespace

TEST_F(SlideDispatchTest, TheStoredLetterChoosesTheEffect) {
    // Horizontal blinds on the 470-high canvas: 23 passes with 22 pauses, each a sleep and an event step.
    WriteSetting(kKeyEffects, "a");
    const int before = ObjectsOnPlayerWindow();
    OnPlayTimerTick();
    EXPECT_EQ(sleeps, 22);
    EXPECT_EQ(eventSteps, 22);
    EXPECT_EQ(ObjectsOnPlayerWindow(), before) << "every strip is gone";
    EXPECT_EQ(GetTimerPeriod(Player().playTimer), 1000);
}

TEST_F(SlideDispatchTest, APauseDuringTheEffectLetsItFinishAndStopsTheSlides) {
    pacer.realSleeps = false;
    WriteSetting(kKeyEffects, "a");
    onStep = [&] {
        if (eventSteps == 3) ClickCanvas();
    };
    OnPlayTimerTick();
    EXPECT_EQ(sleeps, 22) << "the running effect goes on to its end";
    EXPECT_EQ(Playback().playState, 1);
    EXPECT_EQ(GetTimerPeriod(Player().playTimer), 0);
}

TEST_F(SlideDispatchTest, AResumeDuringTheEffectRunsTheNextSlideInsideIt) {
    WriteSetting(kKeyEffects, "a");
    onStep = [&] {
        if (eventSteps == 2) ClickCanvas();  // pause
        if (eventSteps == 4) ClickCanvas();  // resume: the timer fires 1 ms later, inside a later step
    };
    const int before = ObjectsOnPlayerWindow();
    OnPlayTimerTick();
    EXPECT_EQ(Playback().currentIndex, 2) << "a nested slide showed the second picture";
    EXPECT_EQ(sleeps, 44) << "both runs went to their ends";
    EXPECT_EQ(ObjectsOnPlayerWindow(), before);
    EXPECT_EQ(Playback().playState, 0);
    EXPECT_EQ(GetTimerPeriod(Player().playTimer), 1000);
}

TEST_F(SlideDispatchTest, ClosingThePlayerDuringAnEffectEndsItQuietly) {
    pacer.realSleeps = false;
    WriteSetting(kKeyEffects, "a");
    onStep = [&] {
        if (eventSteps == 5) DestroyComponent(Player().window);
    };
    OnPlayTimerTick();
    EXPECT_FALSE(Player().window.Exists());
    EXPECT_LT(sleeps, 22);
}

// Each letter brings its own effect: recognised by the pacing it performs on the design-size player window
// (canvas 655 x 470).
struct LetterCase {
    const char* letter;
    int sleeps;
    int eventSteps;
    int repaints;
};

void PrintTo(const LetterCase& c, std::ostream* out) {
    *out << c.letter;
}

class LetterDispatch : public PlayerTest, public ::testing::WithParamInterface<LetterCase> {};

TEST_P(LetterDispatch, RunsThatLettersEffect) {
    const LetterCase& c = GetParam();
    Playback().pictures = {MakePicture(40, 30, Qt::red)};
    Playback().playState = 0;
    WriteSetting(kKeyEffects, c.letter);
    int sleeps = 0, eventSteps = 0, repaints = 0;
    RecordingPacer pacer([&](PacingKind kind, int) {
        sleeps += kind == PacingKind::Sleep;
        eventSteps += kind == PacingKind::ProcessEvents;
        repaints += kind == PacingKind::Repaint;
    });
    const PacerInUse inUse(Player().window, pacer);
    OnPlayTimerTick();
    EXPECT_EQ(sleeps, c.sleeps);
    EXPECT_EQ(eventSteps, c.eventSteps);
    EXPECT_EQ(repaints, c.repaints);
    EXPECT_EQ(GetTimerPeriod(Player().playTimer), 1000);
}

INSTANTIATE_TEST_SUITE_P(Letters, LetterDispatch,
                         ::testing::Values(LetterCase{"a", 22, 22, 0}, LetterCase{"b", 31, 0, 31},
                                           LetterCase{"c", 0, 27, 0}, LetterCase{"d", 156, 156, 0},
                                           LetterCase{"e", 0, 28, 0}, LetterCase{"f", 117, 0, 117},
                                           LetterCase{"g", 0, 500, 0}, LetterCase{"h", 0, 1, 0},
                                           LetterCase{"i", 39, 39, 0}, LetterCase{"j", 0, 130, 0},
                                           // Letters are compared byte for byte: a capital names no effect.
                                           LetterCase{"A", 0, 0, 0}, LetterCase{"B", 0, 0, 0},
                                           LetterCase{"C", 0, 0, 0}, LetterCase{"D", 0, 0, 0},
                                           LetterCase{"E", 0, 0, 0}, LetterCase{"F", 0, 0, 0},
                                           LetterCase{"G", 0, 0, 0}, LetterCase{"H", 0, 0, 0},
                                           LetterCase{"I", 0, 0, 0}, LetterCase{"J", 0, 0, 0}),
                         [](const auto& param) { return std::string(param.param.letter); });

// Every tick draws one random number, before it looks at the Play state: a paused tick draws it too, and a
// letter that names no effect draws no more. Seeded with 1 the generator gives 41, 18467, ...
TEST_F(SlideDispatchTest, EveryTickDrawsExactlyOneRandomNumberEvenWhilePaused) {
    for (const int playState : {1, 0}) {
        SCOPED_TRACE(playState == 1 ? "paused" : "playing");
        Playback().playState = playState;
        WriteSetting(kKeyEffects, "klm");
        SeedRandom(1);
        OnPlayTimerTick();
        EXPECT_EQ(sleeps + eventSteps, 0) << "no effect ran";
        EXPECT_EQ(RandomInteger(0, 32767), 18467) << "the tick did not draw exactly one number";
    }
}

// The stored letters count in bytes of the GBK code page: "中j" is three bytes, so a draw of 3 picks "j".
// Seeded with 1 the first draw is 1 + 41 mod 3 = 3; counted in UTF-8 bytes (four) it would be 2, a byte of
// "中".
TEST_F(SlideDispatchTest, TheLettersAreCountedInGbkBytes) {
    WriteSetting(kKeyEffects, "中j");
    SeedRandom(1);
    OnPlayTimerTick();
    EXPECT_EQ(eventSteps, 130) << "the axis turn did not run";
    // Seeded with 2 the first draw is 1 + 45 mod 3 = 1, the lead byte of "中", which names no effect.
    eventSteps = 0;
    SeedRandom(2);
    OnPlayTimerTick();
    EXPECT_EQ(eventSteps, 0);
}
