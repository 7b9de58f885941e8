// Every player effect of the effect table with its window closed ("退出" or the close button) while it runs:
// an effect that handles events ends in the event step that carries the close out, touching nothing of the
// window afterwards; one that only paints runs to its end and the close is carried out after it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "effects/effect_table.h"
#include "platform/component.h"
#include "platform/qt/component_record.h"
#include "player/player_stage.h"
#include "player/player_window.h"
#include "support/player_fixture.h"
#include "support/recording_pacer.h"

using namespace platform;

namespace {

// When the close is asked for: before the run (it waits for the first event step), after half of the event
// steps of an undisturbed run, or after all but the last (it is carried out in the last).
enum class CloseAt { BeforeTheRun, Midway, InTheLastEventStep };

struct ClosedCase {
    char letter;
    CloseAt at;
};

std::string CaseName(const ::testing::TestParamInfo<ClosedCase>& info) {
    const char* at = info.param.at == CloseAt::BeforeTheRun ? "BeforeTheRun"
                     : info.param.at == CloseAt::Midway     ? "Midway"
                                                            : "InTheLastEventStep";
    return std::string(1, info.param.letter) + at;
}

const effects::EffectEntry& EntryFor(char letter) {
    for (const effects::EffectEntry& entry : effects::Effects()) {
        if (entry.letter == letter) return entry;
    }
    throw std::invalid_argument("no effect for the letter");
}

// Runs the player variant on the player's stage with a recording pacer and gives its pacing steps;
// `afterStep` runs after each.
std::vector<PacingKind> RunRecording(const effects::EffectEntry& effect,
                                     const std::function<void(const std::vector<PacingKind>&)>& afterStep) {
    std::vector<PacingKind> steps;
    RecordingPacer pacer([&](PacingKind kind, int) {
        steps.push_back(kind);
        if (afterStep) afterStep(steps);
    });
    effects::Stage stage = PlayerStage();
    stage.pacer = &pacer;
    effect.play(stage);
    return steps;
}

long EventSteps(const std::vector<PacingKind>& steps) {
    return std::count(steps.begin(), steps.end(), PacingKind::ProcessEvents);
}

class PlayerEffectWindowClosed : public PlayerTest, public ::testing::WithParamInterface<ClosedCase> {};

TEST_P(PlayerEffectWindowClosed, EndsInTheEventStepThatCarriesTheCloseOut) {
    const effects::EffectEntry& effect = EntryFor(GetParam().letter);
    // An undisturbed run on a window like the one the test closes.
    const long fullRunEvents = EventSteps(RunRecording(effect, {}));
    ClosePlayer();
    LoadPlayerWindow();
    QCoreApplication::processEvents();

    const Window window = Player().window;
    const QPointer<QWidget> form(Widget(window));
    const long closeAfter = GetParam().at == CloseAt::BeforeTheRun ? 0
                            : GetParam().at == CloseAt::Midway     ? fullRunEvents / 2
                                                                   : std::max(0L, fullRunEvents - 1);
    if (closeAfter == 0) DestroyComponent(window);
    const std::vector<PacingKind> steps = RunRecording(effect, [&](const std::vector<PacingKind>& sofar) {
        if (closeAfter > 0 && sofar.back() == PacingKind::ProcessEvents && EventSteps(sofar) == closeAfter) {
            DestroyComponent(window);
        }
    });

    if (fullRunEvents == 0) {
        // Only painting: nothing of the close happens during the run, which goes to its end.
        EXPECT_EQ(EventSteps(steps), 0);
        EXPECT_TRUE(window.Exists());
        QCoreApplication::processEvents();
    } else {
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.back(), PacingKind::ProcessEvents) << "a step followed the close";
        EXPECT_EQ(EventSteps(steps), closeAfter + 1) << "the run went on after its window closed";
    }
    EXPECT_FALSE(window.Exists());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull()) << "the window and what the run made on it were not deleted";
}

std::vector<ClosedCase> AllCases() {
    std::vector<ClosedCase> cases;
    for (const effects::EffectEntry& entry : effects::Effects()) {
        for (const CloseAt at : {CloseAt::BeforeTheRun, CloseAt::Midway, CloseAt::InTheLastEventStep}) {
            cases.push_back({entry.letter, at});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryEffect, PlayerEffectWindowClosed, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace
