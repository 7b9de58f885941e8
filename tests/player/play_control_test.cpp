// Play control and the slide timer as a user drives them: clicks on the canvas, the space key, the popup's
// commands, albums named in Config.ini or chosen in the open dialog.
#include "player/play_control.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include "album/settings_keys.h"
#include "platform/canvas.h"
#include "platform/menu.h"
#include "platform/settings.h"
#include "platform/sound/sound.h"
#include "platform/timer.h"
#include "player/player_state.h"
#include "player/player_window.h"
#include "player/slide_timer.h"
#include "support/modal.h"
#include "support/pictures.h"
#include "support/player_fixture.h"
#include "support/sound_fixtures.h"

using namespace platform;

namespace {

// Fixture for driving the player: PlayerTest's setup runs first, then three pictures are made, and
// the helpers below click, press keys and read the timer and canvas through the player window's
// widgets.
class PlayControlTest : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // The three pictures differ in size and colour, so comparing Shown() with pictures[i]
        // tells which slide is on the canvas.
        pictures = {MakePicture(40, 30, Qt::red), MakePicture(30, 40, Qt::green),
                    MakePicture(50, 50, Qt::blue)};
    }

    // The returned string serves as the album's path: tests store it under kKeyAlbumFile or accept
    // it in the open dialog, and compare it with ReadSetting.
    std::string WriteAlbum(const std::string& name, const std::vector<ByteSet>& album) {
        return runFolder.write(name, MakeAlbumBytes(album));
    }

    // A left click at this fixed point toggles playing when an album is stored, and shows the "no
    // album" message when none is.
    static void ClickCanvas() {
        QTest::mouseClick(Widget(Player().canvas), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    }
    static void PressSpace() { QTest::keyClick(Widget(Player().window), Qt::Key_Space); }
    // The tests read the period as a state: 0 stopped, 1 the immediate first tick after resuming,
    // 1000 the one-second gap between slides.
    static int Period() { return GetTimerPeriod(Player().playTimer); }
    static ByteSet Shown() { return GetCanvasPicture(Player().canvas); }
    // Whether the toolkit's timer behind "时钟播放" (the player window's one timer) is counting down.
    static bool PlayTimerRunning() {
        // Only direct children are searched, and exactly one is expected, so front() is the play
        // timer; a second timer fails the EXPECT instead of silently checking the wrong one. The
        // toolkit timer's activity is checked apart from Period(), since a paused tick must leave
        // both at rest.
        const QList<QTimer*> timers =
            Widget(Player().window)->findChildren<QTimer*>(Qt::FindDirectChildrenOnly);
        EXPECT_EQ(timers.size(), 1);
        return !timers.isEmpty() && timers.front()->isActive();
    }

    std::vector<ByteSet> pictures;
};

// playState is 0 while playing and 1 while paused, as the resume and pause tests show; the two
// flags are the popup items' disabled states.
struct MenuStates {
    int playState;
    bool resumeDisabled;
    bool pauseDisabled;
};

MenuStates MenuStatesNow() {
    return {Playback().playState, IsMenuItemDisabled(Player().resume), IsMenuItemDisabled(Player().pause)};
}

// Each field is compared on its own so a failure names the field that differs.
void ExpectStates(MenuStates expected) {
    const MenuStates now = MenuStatesNow();
    EXPECT_EQ(now.playState, expected.playState);
    EXPECT_EQ(now.resumeDisabled, expected.resumeDisabled);
    EXPECT_EQ(now.pauseDisabled, expected.pauseDisabled);
}

}  // namespace

// At start the player is paused with both items disabled; resuming disables resume, enables pause
// and sets period 1, pausing swaps the items and leaves the period at 1.
TEST_F(PlayControlTest, MenuStatesFollowPlayAndPause) {
    ExpectStates({1, true, true});
    OnMenuResume();
    ExpectStates({0, true, false});
    EXPECT_EQ(Period(), 1);
    OnMenuPause();
    ExpectStates({1, false, true});
    EXPECT_EQ(Period(), 1) << "pausing does not touch the timer";
}

// With no album, space still starts playing over an empty list.
TEST_F(PlayControlTest, SpaceBeforeAnyAlbumStartsPlayingWithAnEmptyList) {
    PressSpace();
    ExpectStates({0, true, false});
    EXPECT_EQ(Period(), 1);
    EXPECT_TRUE(Playback().pictures.empty());
    // The tick finds no picture: the canvas keeps its splash and the timer stays stopped.
    const ByteSet splash = Shown();
    // The period dropping to 0 is the sign that the tick ran and found nothing to show.
    EXPECT_TRUE(WaitFor([] { return Period() == 0; })) << "the tick did not come";
    EXPECT_EQ(Shown(), splash);
    EXPECT_EQ(Playback().currentIndex, 0);
    PressSpace();
    ExpectStates({1, false, true});
}

// Only the space key toggles playing; Return and A leave the start states.
TEST_F(PlayControlTest, OtherKeysDoNothing) {
    QTest::keyClick(Widget(Player().window), Qt::Key_Return);
    QTest::keyClick(Widget(Player().window), Qt::Key_A);
    ExpectStates({1, true, true});
}

TEST_F(PlayControlTest, LeftClickWithoutAnyStoredAlbumExplainsWhatToDo) {
    MessageBoxSeen seen;
    AnswerNextModal([&](QWidget* box) {
        seen = ReadMessageBox(box);
        // The guard keeps front() off an empty button list; the expectations below then report the
        // missing button.
        PressMessageBoxButton(box, seen.buttons.empty() ? "" : seen.buttons.front());
    });
    ClickCanvas();
    EXPECT_EQ(seen.text, "未载入*.tvq文件，请右键点击制作相册。");
    EXPECT_EQ(seen.caption, "信息：");
    EXPECT_EQ(seen.buttons, std::vector<std::string>{"确定"});
    ExpectStates({1, true, true});
    EXPECT_TRUE(Playback().pictures.empty());
}

// currentIndex is one-based and names the slide on the canvas: index 1 shows pictures[0].
TEST_F(PlayControlTest, LeftClickLoadsTheStoredAlbumAndPlaysIt) {
    WriteSetting(kKeyAlbumFile, WriteAlbum("my.tvq", pictures));
    ClickCanvas();
    ASSERT_EQ(Playback().pictures.size(), 3u);
    EXPECT_EQ(Playback().pictures[1], pictures[1]);
    ExpectStates({0, true, false});
    // The first slide comes at once.
    ASSERT_TRUE(WaitFor([] { return Playback().currentIndex == 1; }));
    EXPECT_EQ(Shown(), pictures[0]);
    EXPECT_EQ(Period(), 1000);
    // A second click pauses.
    ClickCanvas();
    ExpectStates({1, false, true});
}

// Ticks are called directly, without waiting: five ticks over three pictures give 1, 2, 3, 1, 2,
// each showing pictures[index - 1].
TEST_F(PlayControlTest, SlidesComeInOrderAndLoop) {
    Playback().pictures = pictures;
    Playback().playState = 0;
    std::vector<int> shown;
    for (int tick = 0; tick < 5; ++tick) {
        OnPlayTimerTick();
        shown.push_back(Playback().currentIndex);
        EXPECT_EQ(Shown(), pictures[static_cast<std::size_t>(Playback().currentIndex - 1)]);
        EXPECT_EQ(Period(), 1000) << "no effect letters: the next slide a second later";
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 1, 2}));
}

// The index 5 set while eight pictures were loaded exceeds the new album of three, so the tick
// starts again at 1 instead of clamping to 3.
TEST_F(PlayControlTest, AnIndexPastTheEndOfANewAlbumStartsAgainFromOne) {
    Playback().pictures = std::vector<ByteSet>(8, pictures[0]);
    Playback().currentIndex = 5;
    Playback().pictures = pictures;
    Playback().playState = 0;
    OnPlayTimerTick();
    EXPECT_EQ(Playback().currentIndex, 1);
}

// Resume sets period 1 and pause leaves it, so the pending tick still comes and shows slide 1, but
// it sets period 0 and leaves the toolkit timer inactive.
TEST_F(PlayControlTest, TicksWhilePausedAdvanceWithoutArmingTheTimer) {
    Playback().pictures = pictures;
    OnMenuResume();
    OnMenuPause();
    ASSERT_EQ(Period(), 1);
    ASSERT_TRUE(WaitFor([] { return Playback().currentIndex == 1; }));
    EXPECT_EQ(Shown(), pictures[0]);
    EXPECT_EQ(Period(), 0);
    EXPECT_FALSE(PlayTimerRunning()) << "a paused tick armed the timer again";
}

// The period is reset to 0 before each tick, so the 1000 read afterwards comes from that tick
// showing the slide directly; playing stays on for every string.
TEST_F(PlayControlTest, EffectLettersThatNameNoEffectShowTheSlideAtOnce) {
    Playback().pictures = pictures;
    Playback().playState = 0;
    for (const char* letters : {"", "k", "A", "1", " ", "中"}) {
        WriteSetting(kKeyEffects, letters);
        SetTimerPeriod(Player().playTimer, 0);
        OnPlayTimerTick();
        EXPECT_EQ(Period(), 1000) << letters;
        EXPECT_EQ(Playback().playState, 0);
    }
}

// Pausing right after slide 1 does not cancel the already armed second: that tick shows
// pictures[1], then stops the timer.
TEST_F(PlayControlTest, PausingOneMomentAfterASlideShowsOneMorePictureThenStops) {
    Playback().pictures = pictures;
    PressSpace();
    ASSERT_TRUE(WaitFor([] { return Playback().currentIndex == 1; }));
    ASSERT_EQ(Period(), 1000);
    PressSpace();
    ExpectStates({1, false, true});
    // About a second later, one more picture.
    ASSERT_TRUE(WaitFor([] { return Playback().currentIndex == 2; }, 5000));
    EXPECT_EQ(Shown(), pictures[1]);
    EXPECT_EQ(Period(), 0);
    EXPECT_FALSE(PlayTimerRunning()) << "a paused tick armed the timer again";
}

// The double-click ends with full screen checked and playing again, not paused.
TEST_F(PlayControlTest, DoubleClickWhilePlayingPausesTogglesFullScreenAndResumes) {
    Playback().pictures = pictures;
    OnMenuResume();
    QTest::mouseDClick(Widget(Player().canvas), Qt::LeftButton, Qt::NoModifier, QPoint(20, 30));
    EXPECT_TRUE(IsMenuItemChecked(Player().fullScreen));
    ExpectStates({0, true, false});
}

// The player holds three pictures at index 2 while an album of one is loaded.
TEST_F(PlayControlTest, LoadFileOpensTheAlbumDialogPlaysTheChoiceAndStoresIt) {
    const std::string first = WriteAlbum("first.tvq", pictures);
    const std::string second = WriteAlbum("second.tvq", {pictures[2]});
    Playback().pictures = pictures;
    Playback().currentIndex = 2;

    QStringList filters;
    AnswerNextModal([&](QWidget* dialog) {
        if (auto* files = qobject_cast<QFileDialog*>(dialog)) filters = files->nameFilters();
        AcceptFileDialog(dialog, second);
    });
    // The popup command is chosen by its label; the dialog it opens is answered by the handler
    // above.
    ChooseFromPopup("载入文件");
    ASSERT_EQ(filters.size(), 1);
    EXPECT_EQ(filters.front().toStdString(), "已保存的相册文件（*.tvq） (*.tvq)");
    ASSERT_EQ(Playback().pictures.size(), 1u);
    EXPECT_EQ(ReadSetting(kKeyAlbumFile), second);
    ExpectStates({0, true, false});
    // Loading leaves the index at 2, past the end of the one-picture album, so the next tick
    // starts again at 1.
    EXPECT_EQ(Playback().currentIndex, 2) << "loading does not reset the index";
    EXPECT_TRUE(WaitFor([] { return Playback().currentIndex == 1; }));

    // A cancelled dialog changes nothing.
    AnswerNextModal([](QWidget* dialog) { CancelDialog(dialog); });
    ChooseFromPopup("载入文件");
    EXPECT_EQ(ReadSetting(kKeyAlbumFile), second);
    (void)first;
}

// Exit pauses at once, but the window disappears only later, hence the wait.
TEST_F(PlayControlTest, ExitPausesAndClosesTheWindow) {
    Playback().pictures = pictures;
    OnMenuResume();
    ChooseFromPopup("退出");
    EXPECT_EQ(Playback().playState, 1);
    EXPECT_TRUE(WaitFor([] { return !Player().window.Exists(); }));
}

namespace {

// Adds music files: a 440 Hz sine sampled at 44100 Hz, written under the run folder's music
// folder.
class PlayMusicTest : public PlayControlTest {
  protected:
    std::string Wav() { return sound_test::WriteSineWav(runFolder, "music/tone.wav", 440, 44100); }
    std::string Mp3(const std::string& name) {
        return sound_test::WriteSineMp3(runFolder, "music/" + name, 440, 44100);
    }
};

}  // namespace

// Without an audio device nothing can sound, so the test is skipped instead of failing.
TEST_F(PlayMusicTest, OnlyALowerCaseMp3EndingGoesToTheMp3Player) {
    if (!GetSoundActivity().deviceOpen) GTEST_SKIP() << "no audio device";
    const std::string lower = Mp3("song.mp3");
    // An empty path means the MP3 could not be written.
    ASSERT_FALSE(lower.empty()) << "lame could not make an MP3";
    WriteSetting(kKeyMusicFile, lower);
    OnMenuResume();
    EXPECT_TRUE(GetSoundActivity().mp3Sounding);
    OnMenuPause();
    EXPECT_FALSE(GetSoundActivity().mp3Player);

    // The same music named in capitals goes to the WAV/MIDI player, which refuses it: silence.
    const std::string upper = Mp3("SONG.MP3");
    WriteSetting(kKeyMusicFile, upper);
    OnMenuResume();
    const SoundActivity silent = GetSoundActivity();
    EXPECT_FALSE(silent.mp3Player);
    EXPECT_EQ(silent.wavsSounding, 0);
    EXPECT_FALSE(silent.midiSounding);
    EXPECT_EQ(Playback().playState, 0) << "playing goes on without music";
}

// Each load while playing starts another copy of the WAV, so two loads give two copies; a click
// pauses and stops both, and exit after resuming leaves nothing sounding.
TEST_F(PlayMusicTest, ASecondAlbumWhilePlayingAddsASecondWavCopy) {
    if (!GetSoundActivity().deviceOpen) GTEST_SKIP() << "no audio device";
    WriteSetting(kKeyMusicFile, Wav());
    const std::string album = WriteAlbum("a.tvq", pictures);
    for (int load = 1; load <= 2; ++load) {
        AnswerNextModal([&](QWidget* dialog) { AcceptFileDialog(dialog, album); });
        ChooseFromPopup("载入文件");
        EXPECT_EQ(GetSoundActivity().wavsSounding, load);
    }
    // Pausing stops every copy; exit leaves the music stopped too.
    ClickCanvas();
    EXPECT_EQ(GetSoundActivity().wavsSounding, 0);
    OnMenuResume();
    ChooseFromPopup("退出");
    const SoundActivity after = GetSoundActivity();
    EXPECT_EQ(after.wavsSounding, 0);
    EXPECT_FALSE(after.mp3Player);
}
