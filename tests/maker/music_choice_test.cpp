// The music choice in the maker as the user meets it: the list filled from the music folder, the audition
// toggle and the sound it starts or stops, adding a file through the dialog, and the keys stored when the
// window closes.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QTest>
#include <algorithm>

#include "album/settings_keys.h"
#include "maker/maker_state.h"
#include "maker/maker_window.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/sound/sound.h"
#include "support/maker_fixture.h"
#include "support/modal.h"

using namespace platform;

namespace {

std::vector<Text> MusicItems() {
    std::vector<Text> items;
    for (int i = 0; i < GetComboItemCount(Maker().musicList); ++i) {
        items.push_back(GetComboItemText(Maker().musicList, i));
    }
    return items;
}

Text Caption() {
    return GetButtonCaption(Maker().audition);
}

// Stores values that the maker must replace, and checks that the settings file holds them.
void StoreOldValues() {
    WriteSetting(kKeyMusicFile, "old music");
    WriteSetting(kKeyEffects, "old letters");
    ASSERT_EQ(ReadSetting(kKeyMusicFile), "old music") << "the settings file cannot be written";
    ASSERT_EQ(ReadSetting(kKeyEffects), "old letters");
}

// What the program's players do, in one comparable value.
struct Heard {
    bool mp3Player;
    bool mp3Paused;
    bool mp3Sounding;
    bool midiSounding;
    int wavsSounding;
    friend bool operator==(const Heard&, const Heard&) = default;
};

std::ostream& operator<<(std::ostream& out, const Heard& h) {
    return out << "{mp3 player " << h.mp3Player << ", paused " << h.mp3Paused << ", sounding "
               << h.mp3Sounding << "; midi " << h.midiSounding << "; wavs " << h.wavsSounding << "}";
}

Heard HeardNow() {
    const SoundActivity a = GetSoundActivity();
    return {a.mp3Player, a.mp3Paused, a.mp3Sounding, a.midiSounding, a.wavsSounding};
}

constexpr Heard kSilence{false, false, false, false, 0};

// A maker test with sound: the device must be open (SDL's dummy driver in the tests), and music files that
// play for a few seconds lie outside the music folder for the "background" sounds a test starts itself.
class MakerSoundTest : public MakerTest {
  protected:
    void SetUp() override {
        MakerTest::SetUp();
        ASSERT_TRUE(GetSoundActivity().deviceOpen) << "no audio device (SDL_AUDIODRIVER=dummy expected)";
        longMp3 = Mp3Bytes(4000);
        ASSERT_FALSE(longMp3.empty()) << "lame could not encode the test MP3";
        backgroundWav = elsewhere.write("background.wav", WavBytes(4000));
        backgroundMidi = elsewhere.write("background.mid", MidiBytes(8));
        backgroundMp3 = elsewhere.write("background.mp3", longMp3);
    }

    TempFolder elsewhere;
    std::string longMp3;
    std::string backgroundWav;
    std::string backgroundMidi;
    std::string backgroundMp3;
};

TEST_F(MakerSoundTest, MusicFolderListsItsFilesButNotItsFoldersAndSelectsTheFirstSilently) {
    const std::string midi = AddMusicFile("晨曲.mid", MidiBytes(8));
    const std::string mp3 = AddMusicFile("tune.mp3", longMp3);
    runFolder.write("music/sub/inner.mid", MidiBytes());
    RunMaker([&] {
        std::vector<Text> items = MusicItems();
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(GetComboCurrent(Maker().musicList), 0);
        std::vector<Text> expected{midi, mp3};
        std::sort(items.begin(), items.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(items, expected) << "each file under the program's directory + \"/music/\"";
        EXPECT_EQ(Caption(), "试听");
        EXPECT_EQ(HeardNow(), kSilence) << "selecting the first file starts no audition";
    });
}

TEST_F(MakerTest, OpeningAndClosingStoresTheFirstFileAndTheEffectLetters) {
    AddMusicFile("only.wav", WavBytes());
    StoreOldValues();
    MakerChoices().effectLetters = "bd";
    RunMaker([] {});
    EXPECT_EQ(ReadSetting(kKeyMusicFile), MusicPath("only.wav"));
    EXPECT_EQ(ReadSetting(kKeyEffects), "bd");
    EXPECT_EQ(MakerChoices().effectLetters, "bd") << "the letters outlive the maker";
}

TEST_F(MakerSoundTest, WithoutMusicFolderTheListIsEmptyTheButtonOnlyTogglesAndClosingStoresNoMusic) {
    StoreOldValues();
    RunMaker([] {
        EXPECT_EQ(GetComboItemCount(Maker().musicList), 0);
        EXPECT_EQ(GetComboCurrent(Maker().musicList), -1);
        Click(Maker().audition);
        EXPECT_EQ(Caption(), "停止");
        EXPECT_EQ(HeardNow(), kSilence);
        Click(Maker().audition);
        EXPECT_EQ(Caption(), "试听");
    });
    EXPECT_EQ(ReadSetting(kKeyMusicFile), "");
    EXPECT_EQ(ReadSetting(kKeyEffects), "") << "no effect chosen since the program started";
}

TEST_F(MakerTest, EscClosesTheMakerAndStoresBothKeys) {
    AddMusicFile("a.mid", MidiBytes());
    StoreOldValues();
    MakerChoices().effectLetters = "j";
    bool closedByEsc = false;
    RunMaker([&] {
        QWidget* form = Widget(Maker().window);
        Click(Maker().audition);  // the button takes the focus, as after a real click
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused && form->isAncestorOf(focused) ? focused : form, Qt::Key_Escape);
        QCoreApplication::processEvents();
        closedByEsc = !Maker().window.Exists();
    });
    EXPECT_TRUE(closedByEsc);
    EXPECT_EQ(ReadSetting(kKeyMusicFile), MusicPath("a.mid"));
    EXPECT_EQ(ReadSetting(kKeyEffects), "j");
}

TEST_F(MakerSoundTest, ClosingStopsEverySoundOfTheProgram) {
    AddMusicFile("a.mid", MidiBytes(8));
    RunMaker([&] {
        // The player's background music, and an audition.
        PlayMp3(backgroundMp3, -1);
        PlayMusic(backgroundWav, true);
        Click(Maker().audition);
        ASSERT_TRUE(HeardNow().midiSounding);
    });
    EXPECT_EQ(HeardNow(), kSilence);
}

// The audition's four cases: the caption before the press and whether the selected item ends in "mp3" decide
// which players are stopped, paused or started. Sounds of the rest of the program (an endless MP3, a looping
// WAV, a MIDI) are playing when the button is pressed.
struct AuditionRow {
    const char* name;
    bool auditioning;  // the caption before is "停止" (else "试听")
    bool mp3Item;
    Heard after;
    const char* captionAfter;
};

class AuditionRowTest : public MakerSoundTest, public ::testing::WithParamInterface<AuditionRow> {};

TEST_P(AuditionRowTest, PressGivesTheSoundsAndCaptionOfItsRow) {
    const AuditionRow& row = GetParam();
    if (row.mp3Item) {
        AddMusicFile("item.mp3", longMp3);
    } else {
        AddMusicFile("item.mid", MidiBytes(8));
    }
    RunMaker([&] {
        if (row.auditioning) {
            Click(Maker().audition);
            ASSERT_EQ(Caption(), "停止");
        }
        // The rest of the program's sound, started after any audition so each is there at the press.
        if (!row.mp3Item || !row.auditioning) PlayMp3(backgroundMp3, -1);
        PlayMusic(backgroundWav, true);
        if (row.mp3Item && !row.auditioning) PlayMusic(backgroundMidi, true);
        Click(Maker().audition);
        EXPECT_EQ(Caption(), row.captionAfter);
        EXPECT_EQ(HeardNow(), row.after);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AuditionRowTest,
    ::testing::Values(
        // StopAllSound, then PlayMp3 once: only the item sounds.
        AuditionRow{"IdleMp3", false, true, {true, false, true, false, 0}, "停止"},
        // StopAllSound, PauseMp3: silence.
        AuditionRow{"AuditioningMp3", true, true, kSilence, "试听"},
        // PauseMp3, PlayMusic once: the MP3 player is paused, the MIDI item replaces the MIDI, WAVs go on.
        AuditionRow{"IdleMidi", false, false, {true, true, false, true, 1}, "停止"},
        // PauseMp3, StopAllSound: silence.
        AuditionRow{"AuditioningMidi", true, false, kSilence, "试听"}),
    [](const ::testing::TestParamInfo<AuditionRow>& row) { return std::string(row.param.name); });

TEST_F(MakerSoundTest, CapitalMp3EndingGoesToTheWavMidiBranchAndPlaysNothing) {
    AddMusicFile("LOUD.MP3", longMp3);
    RunMaker([&] {
        PlayMp3(backgroundMp3, -1);
        Click(Maker().audition);
        EXPECT_EQ(Caption(), "停止");
        EXPECT_EQ(HeardNow(), (Heard{true, true, false, false, 0}))
            << "the MP3 player is paused, not replaced";
        Click(Maker().audition);
        EXPECT_EQ(Caption(), "试听");
        EXPECT_EQ(HeardNow(), kSilence);
    });
}

TEST_F(MakerSoundTest, UnplayableFilesToggleTheCaptionWithoutSound) {
    AddMusicFile("a.mid", "not a MIDI file");
    AddMusicFile("b.wav", "RIFF but no WAVE");
    AddMusicFile("c.mp3", "not an MP3 stream");
    AddMusicFile("noextension", WavBytes(4000));  // plays: the content decides, not the name
    RunMaker([&] {
        std::vector<Text> items = MusicItems();
        ASSERT_EQ(items.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(items[i]);
            SetComboCurrent(Maker().musicList, i);
            Click(Maker().audition);
            EXPECT_EQ(Caption(), "停止");
            const bool plays = items[i] == MusicPath("noextension");
            EXPECT_EQ(HeardNow().wavsSounding, plays ? 1 : 0);
            EXPECT_FALSE(HeardNow().midiSounding);
            EXPECT_FALSE(HeardNow().mp3Sounding);
            Click(Maker().audition);
            EXPECT_EQ(Caption(), "试听");
            EXPECT_EQ(HeardNow(), kSilence);
        }
    });
}

TEST_F(MakerSoundTest, AnAuditionThatEndedByItselfStillReadsStop) {
    AddMusicFile("short.mp3", Mp3Bytes(300));
    RunMaker([] {
        Click(Maker().audition);
        EXPECT_EQ(Caption(), "停止");
        EXPECT_TRUE(HeardNow().mp3Sounding);
        EXPECT_TRUE(QTest::qWaitFor([] { return !HeardNow().mp3Sounding; }, 10000)) << "the MP3 never ended";
        EXPECT_EQ(Caption(), "停止") << "nothing watches the sound";
        Click(Maker().audition);
        EXPECT_EQ(Caption(), "试听");
        EXPECT_FALSE(HeardNow().mp3Player);
        Click(Maker().audition);
        EXPECT_EQ(Caption(), "停止");
        EXPECT_TRUE(HeardNow().mp3Sounding) << "played again";
    });
}

TEST_F(MakerSoundTest, PickingAnItemTogglesTheAuditionLikeThePlayButton) {
    AddMusicFile("a.mid", MidiBytes(8));
    AddMusicFile("b.wav", WavBytes(4000));
    RunMaker([this] {
        ASSERT_EQ(GetComboItemCount(Maker().musicList), 2);
        const int wavItem = GetComboItemText(Maker().musicList, 0) == MusicPath("b.wav") ? 0 : 1;
        // Idle: a pick starts the picked item.
        PickMusic(wavItem);
        EXPECT_EQ(GetComboCurrent(Maker().musicList), wavItem);
        EXPECT_EQ(Caption(), "停止");
        EXPECT_EQ(HeardNow().wavsSounding, 1);
        // Auditioning: a pick of another item only stops.
        PickMusic(1 - wavItem);
        EXPECT_EQ(GetComboCurrent(Maker().musicList), 1 - wavItem);
        EXPECT_EQ(Caption(), "试听");
        EXPECT_EQ(HeardNow(), kSilence);
        // The item already selected counts as a pick too.
        PickMusic(1 - wavItem);
        EXPECT_EQ(Caption(), "停止");
        EXPECT_TRUE(HeardNow().midiSounding);
    });
    EXPECT_EQ(ReadSetting(kKeyMusicFile), MusicPath("a.mid"));
}

TEST_F(MakerSoundTest, AddCancelledWhileIdleStartsTheSelectedMusic) {
    AddMusicFile("a.mid", MidiBytes(8));
    RunMaker([] {
        bool answered = false;
        AnswerNextModal([&](QWidget* modal) {
            answered = true;
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
            ASSERT_FALSE(dialog->nameFilters().isEmpty());
            EXPECT_TRUE(dialog->nameFilters().constFirst().startsWith("音乐格式文件（*.mid *.wav *.mp3）"))
                << dialog->nameFilters().constFirst().toStdString();
            CancelDialog(modal);
        });
        Click(Maker().addMusic);
        EXPECT_TRUE(answered);
        EXPECT_EQ(GetComboItemCount(Maker().musicList), 1) << "nothing added";
        EXPECT_EQ(GetComboCurrent(Maker().musicList), 0);
        EXPECT_EQ(Caption(), "停止");
        EXPECT_TRUE(HeardNow().midiSounding);
        const FileDialogSettings& settings = Maker().dialog.settings();
        EXPECT_EQ(settings.kind, FileDialogKind::Save);
        EXPECT_EQ(settings.filter, "");
        EXPECT_EQ(settings.fileName, "");
    });
}

TEST_F(MakerTest, AddingAListedFileAppendsItAgainSelectsItAndProposesItForTheAlbum) {
    AddMusicFile("a.mid", MidiBytes());
    AddMusicFile("b.wav", WavBytes());
    Text listed;
    RunMaker([&] {
        ASSERT_EQ(GetComboItemCount(Maker().musicList), 2);
        listed = GetComboItemText(Maker().musicList, 1);
        AnswerNextModal([&](QWidget* modal) { AcceptFileDialog(modal, listed); });
        Click(Maker().addMusic);
        ASSERT_EQ(GetComboItemCount(Maker().musicList), 3);
        EXPECT_EQ(GetComboItemText(Maker().musicList, 2), listed);
        EXPECT_EQ(GetComboCurrent(Maker().musicList), 2);
        EXPECT_EQ(Caption(), "停止") << "the audition toggle ran after the add";
        const FileDialogSettings& settings = Maker().dialog.settings();
        EXPECT_EQ(settings.kind, FileDialogKind::Save);
        EXPECT_EQ(settings.filter, "");
        EXPECT_EQ(settings.fileName, listed);

        // The next album save proposes the music file.
        QString proposed;
        QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
        AnswerNextModal([&](QWidget* modal) {
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                mode = dialog->acceptMode();
                if (!dialog->selectedFiles().isEmpty()) proposed = dialog->selectedFiles().constFirst();
            }
            CancelDialog(modal);
        });
        EXPECT_FALSE(ShowFileDialog(Maker().dialog));
        EXPECT_EQ(mode, QFileDialog::AcceptSave);
        EXPECT_EQ(proposed.toStdString(), listed);
    });
    EXPECT_EQ(ReadSetting(kKeyMusicFile), listed);
}

TEST_F(MakerSoundTest, AddWhileAuditioningStopsAndTheChosenFileIsStoredAtClosing) {
    AddMusicFile("a.mid", MidiBytes(8));
    const std::string chosen = elsewhere.write("远方.mp3", longMp3);
    RunMaker([&] {
        Click(Maker().audition);
        ASSERT_EQ(Caption(), "停止");
        AnswerNextModal([&](QWidget* modal) { AcceptFileDialog(modal, chosen); });
        Click(Maker().addMusic);
        EXPECT_EQ(GetComboItemText(Maker().musicList, 1), chosen);
        EXPECT_EQ(GetComboCurrent(Maker().musicList), 1);
        EXPECT_EQ(Caption(), "试听") << "the toggle after the add stops the audition";
        EXPECT_EQ(HeardNow(), kSilence);
        // A press now plays the added MP3.
        Click(Maker().audition);
        EXPECT_TRUE(HeardNow().mp3Sounding);
    });
    EXPECT_EQ(ReadSetting(kKeyMusicFile), chosen);
}

}  // namespace
