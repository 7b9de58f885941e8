// The effect check boxes of the maker as the user clicks them: each checked box previews its effect and then
// records its letter at the end of the effect letters, an unchecked box removes its letter, and "全选" checks
// or clears all ten without previews. The letters outlive the window; the boxes start unchecked at every
// opening.
#include <gtest/gtest.h>

#include <QTest>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "album/settings_keys.h"
#include "effects/effect_table.h"
#include "maker/maker_state.h"
#include "maker/maker_window.h"
#include "platform/controls.h"
#include "support/maker_fixture.h"
#include "support/recording_pacer.h"

using namespace platform;

namespace {

// The letters of the effect table, each standing for one check box of the maker window.
std::vector<char> Letters() {
    std::vector<char> letters;
    for (const effects::EffectEntry& effect : effects::Effects()) letters.push_back(effect.letter);
    return letters;
}

CheckBox Box(char letter) {
    return EffectBox(Maker(), letter);
}

// A click on the box itself (its indicator), as the user gives it.
void ClickBox(const CheckBox& box) {
    QWidget* widget = Widget(box);
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(8, widget->height() / 2));
}

void ClickEffect(char letter) {
    ClickBox(Box(letter));
}

std::vector<bool> EffectBoxStates() {
    std::vector<bool> states;
    for (const char letter : Letters()) states.push_back(IsCheckBoxChecked(Box(letter)));
    return states;
}

const std::vector<bool> kAllChecked(effects::kEffectCount, true);
const std::vector<bool> kNoneChecked(effects::kEffectCount, false);

bool HasPreview(char letter) {
    const effects::EffectEntry* effect = effects::EffectForLetter(Text(1, letter));
    return effect && effect->preview != nullptr;
}

// Records the effect letters at every pacing step (the previews pace their frames), with instant sleeps.
class EffectSelectionTest : public MakerTest {
  protected:
    void SetUp() override {
        MakerTest::SetUp();
        makerPacer = &pacer;
    }

    // The letters seen at pacing steps since the last call.
    std::vector<Text> TakeSteps() { return std::exchange(lettersAtSteps, {}); }

    std::vector<Text> lettersAtSteps;
    RecordingPacer pacer{[this](PacingKind, int) { lettersAtSteps.push_back(MakerChoices().effectLetters); }};
};

TEST_F(EffectSelectionTest, LettersFollowTheOrderInWhichBoxesWereLastChecked) {
    RunMaker([&] {
        ClickEffect('b');
        EXPECT_EQ(MakerChoices().effectLetters, "b");
        ClickEffect('a');
        EXPECT_EQ(MakerChoices().effectLetters, "ba");
        ClickEffect('b');
        EXPECT_FALSE(IsCheckBoxChecked(Box('b')));
        EXPECT_EQ(MakerChoices().effectLetters, "a");
        ClickEffect('b');
        EXPECT_TRUE(IsCheckBoxChecked(Box('b')));
        EXPECT_EQ(MakerChoices().effectLetters, "ab") << "a box checked again moves its letter to the end";
        EXPECT_FALSE(IsCheckBoxChecked(Maker().selectAll));
    });
}

// Every box, checked and unchecked, with its letter in the middle of the letters beforehand: the letter is
// deleted wherever it stands and appended once; the preview (once built) runs before the letters change, and
// unchecking runs none.
class EffectBoxTest : public EffectSelectionTest, public ::testing::WithParamInterface<char> {};

TEST_P(EffectBoxTest, CheckingPreviewsThenRecordsTheLetterAndUncheckingRemovesIt) {
    const char letter = GetParam();
    const Text mine(1, letter);
    // Two other letters around this box's own.
    Text others;
    for (char c = 'a'; c <= 'j' && others.size() < 2; ++c) {
        if (c != letter) others += c;
    }
    const Text before = others.substr(0, 1) + mine + others.substr(1);
    RunMaker([&] {
        MakerChoices().effectLetters = before;
        TakeSteps();
        ClickBox(Box(letter));
        ASSERT_TRUE(IsCheckBoxChecked(Box(letter)));
        EXPECT_EQ(MakerChoices().effectLetters, others + mine);
        const std::vector<Text> steps = TakeSteps();
        if (HasPreview(letter)) {
            EXPECT_FALSE(steps.empty()) << "the preview paces its frames";
            for (const Text& seen : steps)
                EXPECT_EQ(seen, before) << "the letters change only after the preview";
        } else {
            EXPECT_TRUE(steps.empty()) << "without a preview the letter is only recorded";
        }

        ClickBox(Box(letter));
        EXPECT_FALSE(IsCheckBoxChecked(Box(letter)));
        EXPECT_EQ(MakerChoices().effectLetters, others);
        EXPECT_TRUE(TakeSteps().empty()) << "unchecking previews nothing";
        // Only this box changed.
        EXPECT_EQ(EffectBoxStates(), kNoneChecked);
    });
}

INSTANTIATE_TEST_SUITE_P(EveryEffect, EffectBoxTest, ::testing::ValuesIn(Letters()),
                         [](const ::testing::TestParamInfo<char>& p) { return std::string(1, p.param); });

TEST_F(EffectSelectionTest, SelectAllChecksEveryBoxWithoutPreviewsAndSingleBoxesStayFree) {
    RunMaker([&] {
        MakerChoices().effectLetters = "dg";
        TakeSteps();
        ClickBox(Maker().selectAll);
        EXPECT_EQ(EffectBoxStates(), kAllChecked);
        EXPECT_EQ(MakerChoices().effectLetters, "abcdefghij");
        EXPECT_TRUE(TakeSteps().empty()) << "no preview runs";

        ClickEffect('c');
        EXPECT_FALSE(IsCheckBoxChecked(Box('c')));
        EXPECT_EQ(MakerChoices().effectLetters, "abdefghij");
        ClickEffect('c');
        EXPECT_EQ(MakerChoices().effectLetters, "abdefghijc") << "c goes after the j";
        EXPECT_TRUE(IsCheckBoxChecked(Maker().selectAll)) << "全选 does not follow the single boxes";

        // With some boxes unchecked, 全选 clears all ten, and then checks all ten again.
        ClickEffect('h');
        ClickEffect('a');
        ClickBox(Maker().selectAll);
        EXPECT_EQ(EffectBoxStates(), kNoneChecked);
        EXPECT_EQ(MakerChoices().effectLetters, "");
        ClickBox(Maker().selectAll);
        EXPECT_EQ(EffectBoxStates(), kAllChecked);
        EXPECT_EQ(MakerChoices().effectLetters, "abcdefghij");
    });
}

TEST_F(EffectSelectionTest, SelectAllCheckedAndUncheckedAfterSingleChecksLeavesNothing) {
    RunMaker([&] {
        ClickEffect('j');
        ClickEffect('e');
        ClickEffect('i');
        ASSERT_EQ(MakerChoices().effectLetters, "jei");
        ClickBox(Maker().selectAll);
        ClickBox(Maker().selectAll);
        EXPECT_FALSE(IsCheckBoxChecked(Maker().selectAll));
        EXPECT_EQ(EffectBoxStates(), kNoneChecked);
        EXPECT_EQ(MakerChoices().effectLetters, "");
    });
}

TEST_F(EffectSelectionTest, LettersOutliveTheWindowWhileItsBoxesStartUnchecked) {
    RunMaker([&] { ClickEffect('a'); });
    EXPECT_EQ(ReadSetting(kKeyEffects), "a");
    WriteSetting(kKeyEffects, "stale");
    RunMaker([&] {
        EXPECT_EQ(EffectBoxStates(), kNoneChecked);
        EXPECT_FALSE(IsCheckBoxChecked(Maker().selectAll));
        EXPECT_EQ(MakerChoices().effectLetters, "a");
    });
    EXPECT_EQ(ReadSetting(kKeyEffects), "a") << "closing stores the letters again";
}

TEST_F(EffectSelectionTest, LettersLeftByAnEarlierOpeningChangeOnlyByTheirOwnLetter) {
    MakerChoices().effectLetters = "ab";
    RunMaker([&] {
        ClickEffect('a');
        EXPECT_EQ(MakerChoices().effectLetters, "ba");
        ClickEffect('a');
        EXPECT_EQ(MakerChoices().effectLetters, "b") << "b stays although no box shows it";
    });
}

}  // namespace
