// "浏览…" and "开始制作" as the user meets them: the folder browser, the first checks, the progress over the
// canvas for every collected file, the pause, the save dialog, the album file on disk (read back by the
// player's reader), the stored path and the question whether to play it now.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "album/album_codec.h"
#include "album/album_file.h"
#include "album/album_split.h"
#include "album/settings_keys.h"
#include "app/program_state.h"
#include "maker/album_progress.h"
#include "maker/maker_state.h"
#include "maker/maker_window.h"
#include "platform/controls.h"
#include "platform/files.h"
#include "platform/label.h"
#include "platform/settings.h"
#include "platform/window.h"
#include "player/player_state.h"
#include "player/player_window.h"
#include "support/maker_fixture.h"
#include "support/modal.h"
#include "support/pictures.h"
#include "support/recording_pacer.h"

using namespace platform;

namespace {

const Text kThreeDots = "正在生成文件，请稍等 ...";
const Text kTwoDots = "正在生成文件，请稍等 ..";
const Text kOneDot = "正在生成文件，请稍等 .";
const Text kPlayQuestion = "是否现在播放？";
const Text kFinishedCaption = "恭喜你，相册已经制作完成！";

// A dialog that a click showed, as the user saw it.
struct SeenDialog {
    bool fileDialog = false;
    std::string proposed;  // a file dialog's proposed file
    MessageBoxSeen box;
};

using Answer = std::function<void(QWidget* dialog)>;

// Ends a dialog that a test did not expect, so that a failing test does not wait for the watchdog.
void Dismiss(QWidget* dialog) {
    if (auto* box = qobject_cast<QDialog*>(dialog)) box->done(QDialog::Rejected);
}

Answer Accept(const std::string& path) {
    return [path](QWidget* dialog) {
        if (!qobject_cast<QFileDialog*>(dialog)) {
            ADD_FAILURE() << "a file dialog expected";
            Dismiss(dialog);
            return;
        }
        AcceptFileDialog(dialog, path);
    };
}

Answer Cancel() {
    return [](QWidget* dialog) { CancelDialog(dialog); };
}

Answer Press(QMessageBox::StandardButton which) {
    return [which](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        if (!box || !box->button(which)) {
            ADD_FAILURE() << "a message box with the button expected";
            Dismiss(dialog);
            return;
        }
        box->button(which)->click();
    };
}

// Answers the dialogs that follow, one after the other, recording each. The next answer is queued before a
// dialog is answered, since answering may open the next one at once (a file dialog's replace prompt).
void AnswerInTurn(std::shared_ptr<std::deque<Answer>> answers, std::vector<SeenDialog>* seen) {
    if (answers->empty()) return;
    AnswerNextDialog([answers, seen](QWidget* dialog) {
        SeenDialog s;
        if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
            s.fileDialog = true;
            if (!files->selectedFiles().isEmpty())
                s.proposed = files->selectedFiles().constFirst().toStdString();
        } else {
            s.box = ReadMessageBox(dialog);
        }
        seen->push_back(s);
        Answer answer = std::move(answers->front());
        answers->pop_front();
        AnswerInTurn(answers, seen);
        answer(dialog);
    });
}

// What the progress display showed at a pacing step.
struct Step {
    PacingKind kind;
    int ms;
    bool progressShown;
    Text working;
    Text percent;
    int bar;
    friend bool operator==(const Step&, const Step&) = default;
};

std::ostream& operator<<(std::ostream& out, const Step& s) {
    return out << "{"
               << (s.kind == PacingKind::Sleep     ? "sleep "
                   : s.kind == PacingKind::Repaint ? "repaint "
                                                   : "events ")
               << s.ms << ", shown " << s.progressShown << ", \"" << s.working << "\", " << s.percent
               << ", bar " << s.bar << "}";
}

Step Painted(const Text& working, const Text& percent, int bar) {
    return {PacingKind::Repaint, 0, true, working, percent, bar};
}

// The pictures of an album file as the player's reader gives them.
PictureList ReadBack(const std::string& path) {
    return ReadAlbumFile(path);
}

// The length stored in an album file's header.
std::uint32_t StoredLength(const ByteSet& album) {
    if (album.size() < 8) return 0;
    const auto* b = album.data();
    return b[4] | (b[5] << 8) | (b[6] << 16) | (static_cast<std::uint32_t>(b[7]) << 24);
}

// The names that the file search gives for a pattern, in its order.
std::vector<std::string> Search(const std::string& pattern) {
    std::vector<std::string> names;
    for (Text name = FindFile(pattern); !name.empty(); name = FindFile(Text())) names.push_back(name);
    return names;
}

class AlbumWriterTest : public MakerTest {
  protected:
    void SetUp() override {
        MakerTest::SetUp();
        makerPacer = &pacer;
        MakerChoices().effectLetters = "a";
    }

    // Records what the progress display shows at every pacing step of the maker; sleeps return at once.
    RecordingPacer pacer{[this](PacingKind kind, int ms) {
        const MakerWindow& m = Maker();
        steps.push_back({kind, ms, IsVisible(m.progressGroup), GetLabelCaption(m.progressText),
                         GetLabelCaption(m.progressPercent), GetProgressPosition(m.progressBar)});
        if (afterStep) afterStep();
    }};
    // Runs after every step has been recorded.
    std::function<void()> afterStep;

    // Chooses the folder with "浏览…" in the folder browser.
    void Browse(const std::string& folder) {
        bool answered = false;
        AnswerNextFolderBrowser([&](QWidget* browser) {
            answered = true;
            ChooseFolderInBrowser(browser, folder);
        });
        Click(Maker().browse);
        EXPECT_TRUE(answered) << "no folder browser";
    }

    // Presses "开始制作" and answers the dialogs it shows in turn; gives the dialogs seen.
    std::vector<SeenDialog> Make(std::vector<Answer> answers) {
        std::vector<SeenDialog> seen;
        steps.clear();
        AnswerInTurn(std::make_shared<std::deque<Answer>>(answers.begin(), answers.end()), &seen);
        Click(Maker().make);
        return seen;
    }

    ByteSet Picture(const std::string& name, QColor colour, const char* format) {
        ByteSet bytes = MakePicture(24, 16, colour, format);
        pictures.write(name, bytes);
        return bytes;
    }

    TempFolder pictures;
    TempFolder saves;
    std::vector<Step> steps;
};

void ExpectError(const SeenDialog& seen, const std::string& text) {
    EXPECT_FALSE(seen.fileDialog);
    EXPECT_EQ(seen.box.text, text);
    EXPECT_EQ(seen.box.caption, "错误！");
    EXPECT_EQ(seen.box.buttons.size(), 1u) << "an OK button alone";
}

void ExpectPlayQuestion(const SeenDialog& seen) {
    EXPECT_FALSE(seen.fileDialog);
    EXPECT_EQ(seen.box.text, kPlayQuestion);
    EXPECT_EQ(seen.box.caption, kFinishedCaption);
    EXPECT_EQ(seen.box.buttons.size(), 2u) << "Yes and No";
}

// The checks before anything is counted: a folder must be chosen (a cancelled browse forgets the last one),
// and at least one effect.
struct FirstCheck {
    const char* name;
    bool browse;
    bool cancelSecondBrowse;
    Text letters;
    Text message;
};

class FirstCheckTest : public AlbumWriterTest, public ::testing::WithParamInterface<FirstCheck> {};

TEST_P(FirstCheckTest, ReportsTheMissingChoiceAndDoesNothingElse) {
    Picture("a.jpg", Qt::red, "JPG");
    WriteSetting(kKeyPictureCount, "old");
    RunMaker([&] {
        if (GetParam().browse) {
            Browse(pictures.path());
            EXPECT_EQ(MakerChoices().pictureFolder, pictures.path());
        }
        if (GetParam().cancelSecondBrowse) {
            AnswerNextFolderBrowser([](QWidget* browser) { CancelDialog(browser); });
            Click(Maker().browse);
            EXPECT_EQ(MakerChoices().pictureFolder, "") << "a cancelled browse empties the folder";
        }
        MakerChoices().effectLetters = GetParam().letters;
        const std::vector<SeenDialog> seen = Make({Press(QMessageBox::Ok)});
        ASSERT_EQ(seen.size(), 1u);
        ExpectError(seen[0], GetParam().message);
        EXPECT_TRUE(steps.empty()) << "nothing counted, shown or paused";
        EXPECT_TRUE(Maker().window.Exists());
    });
    EXPECT_EQ(ReadSetting(kKeyPictureCount), "old");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstCheckTest,
    ::testing::Values(FirstCheck{"NoFolder", false, false, "a", "请先浏览选择一个文件夹！"},
                      FirstCheck{"BrowseCancelled", true, true, "a", "请先浏览选择一个文件夹！"},
                      FirstCheck{"NoEffect", true, false, "", "请至少选择一个效果！"}),
    [](const ::testing::TestParamInfo<FirstCheck>& p) { return std::string(p.param.name); });

TEST_F(AlbumWriterTest, JpgFilesComeFirstThenPngWithDotsAndPercentagesPerFile) {
    const ByteSet b = Picture("b.jpg", Qt::red, "JPG");
    const ByteSet a = Picture("a.png", Qt::green, "PNG");
    const ByteSet c = Picture("c.JPG", Qt::blue, "JPG");
    pictures.write("notes.txt", std::string("not a picture"));
    const std::string album = saves.file("旅行.tvq");
    RunMaker([&] {
        Browse(pictures.path());
        const std::vector<SeenDialog> seen = Make({Accept(album), Press(QMessageBox::No)});
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_TRUE(seen[0].fileDialog);
        ExpectPlayQuestion(seen[1]);

        const std::vector<Step> expected{
            Painted(kThreeDots, "33%", 33),
            Painted(kTwoDots, "66%", 66),
            Painted(kOneDot, "100%", 100),
            // The last file's state stays on show through the pause.
            {PacingKind::Sleep, 2000, true, kOneDot, "100%", 100},
        };
        EXPECT_EQ(steps, expected);
        EXPECT_FALSE(IsVisible(Maker().progressGroup)) << "hidden after the pause";
        EXPECT_TRUE(Maker().window.Exists()) << "No keeps the maker open";
        EXPECT_EQ(ReadSetting(kKeyAlbumFile), album) << "stored before the question";
    });
    EXPECT_EQ(ReadSetting(kKeyPictureCount), "3");

    // The JPG files in the file search's order, then the PNG file.
    std::vector<ByteSet> expected;
    for (const std::string& name : Search(pictures.path() + "/*.JPG"))
        expected.push_back(name == "b.jpg" ? b : c);
    expected.push_back(a);
    ASSERT_EQ(expected.size(), 3u);
    const PictureList read = ReadBack(album);
    ASSERT_EQ(read.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(read[i], expected[i]) << "picture " << i + 1;
    const ByteSet file = ReadFileBytes(album);
    EXPECT_EQ(StoredLength(file), a.size() + b.size() + c.size() + 3 * kAlbumSeparator.size());
}

TEST_F(AlbumWriterTest, FolderWithoutPicturesPausesThenReportsAndWritesNothing) {
    pictures.write("scan.tif", std::string("II*\0", 4));
    pictures.write("other.TIF", std::string("MM\0*", 4));
    WriteSetting(kKeyAlbumFile, "earlier.tvq");
    RunMaker([&] {
        Browse(pictures.path());
        const std::vector<SeenDialog> seen = Make({Press(QMessageBox::Ok)});
        ASSERT_EQ(seen.size(), 1u) << "no save dialog";
        ExpectError(seen[0], "请把图片放在指定文件夹里面！");
        const std::vector<Step> expected{{PacingKind::Sleep, 2000, false, kThreeDots, "0%", 0}};
        EXPECT_EQ(steps, expected) << "the progress never shows; the pause comes all the same";
    });
    EXPECT_EQ(ReadSetting(kKeyPictureCount), "0");
    EXPECT_EQ(ReadSetting(kKeyAlbumFile), "earlier.tvq");
    EXPECT_TRUE(std::filesystem::is_empty(saves.path()));
}

TEST_F(AlbumWriterTest, FolderThatNoLongerExistsCountsNothing) {
    const std::string gone = pictures.path() + "/gone";
    std::filesystem::create_directory(gone);
    RunMaker([&] {
        Browse(gone);
        std::filesystem::remove(gone);
        const std::vector<SeenDialog> seen = Make({Press(QMessageBox::Ok)});
        ASSERT_EQ(seen.size(), 1u);
        ExpectError(seen[0], "请把图片放在指定文件夹里面！");
    });
    EXPECT_EQ(ReadSetting(kKeyPictureCount), "0");
}

// A file that matches a pattern but cannot be read adds an empty picture: its separator alone.
class UnreadablePictureTest : public AlbumWriterTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnreadablePictureTest, OneUnreadableJpgGivesOneEmptyPicture) {
    const std::string path = pictures.file("photo.jpg");
    if (std::string(GetParam()) == "fifo") {
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    } else {
        std::filesystem::create_symlink(pictures.file("missing/photo.jpg"), path);
    }
    const std::string album = saves.file("empty.tvq");
    RunMaker([&] {
        Browse(pictures.path());
        const std::vector<SeenDialog> seen = Make({Accept(album), Press(QMessageBox::No)});
        ASSERT_EQ(seen.size(), 2u);
        ExpectPlayQuestion(seen[1]);
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.front(), Painted(kThreeDots, "100%", 100));
    });
    EXPECT_EQ(ReadSetting(kKeyPictureCount), "1");
    EXPECT_EQ(StoredLength(ReadFileBytes(album)), 9u) << "the separator alone";
    const PictureList read = ReadBack(album);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_TRUE(read[0].empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnreadablePictureTest, ::testing::Values("fifo", "danglingLink"),
                         [](const ::testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

TEST_F(AlbumWriterTest, FilesAddedWhileCollectingKeepThePercentageWithin100) {
    Picture("first.jpg", Qt::red, "JPG");
    const std::string album = saves.file("grown.tvq");
    RunMaker([&] {
        Browse(pictures.path());
        // The folder gains two pictures once the first file has been collected: the count said one.
        bool added = false;
        afterStep = [&] {
            if (!added) {
                added = true;
                Picture("second.png", Qt::green, "PNG");
                Picture("third.gif", Qt::blue, "GIF");
            }
        };
        const std::vector<SeenDialog> seen = Make({Accept(album), Press(QMessageBox::No)});
        ASSERT_EQ(seen.size(), 2u);
        const std::vector<Step> expected{
            Painted(kThreeDots, "100%", 100),
            Painted(kTwoDots, "100%", 100),
            Painted(kOneDot, "100%", 100),
            {PacingKind::Sleep, 2000, true, kOneDot, "100%", 100},
        };
        EXPECT_EQ(steps, expected);
    });
    EXPECT_EQ(ReadSetting(kKeyPictureCount), "1");
    EXPECT_EQ(ReadBack(album).size(), 3u) << "every collected file is in the album";
}

TEST_F(AlbumWriterTest, SaveDialogCancelledWritesNothingStoresNothingAndAsksNothing) {
    Picture("a.jpg", Qt::red, "JPG");
    const std::string existing = saves.write("older.tvq", std::string("older album"));
    WriteSetting(kKeyAlbumFile, "earlier.tvq");
    RunMaker([&] {
        Browse(pictures.path());
        Maker().dialog.settings().fileName = existing;  // as after an earlier save in this window
        const std::vector<SeenDialog> seen = Make({Cancel()});
        ASSERT_EQ(seen.size(), 1u) << "no question after a cancel";
        EXPECT_EQ(seen[0].proposed, existing);
        EXPECT_TRUE(Maker().window.Exists());
        EXPECT_FALSE(IsVisible(Maker().progressGroup));
    });
    EXPECT_EQ(ReadSetting(kKeyAlbumFile), "earlier.tvq");
    EXPECT_EQ(std::string(ReadFileBytes(existing).chars()), "older album");
    EXPECT_EQ(ReadSetting(kKeyPictureCount), "1") << "the count is stored before the dialog";
}

TEST_F(AlbumWriterTest, SecondRunProposesThePreviousAlbumAndAsksBeforeReplacingIt) {
    Picture("a.jpg", Qt::red, "JPG");
    const std::string album = saves.file("family.tvq");
    RunMaker([&] {
        Browse(pictures.path());
        ASSERT_EQ(Make({Accept(album), Press(QMessageBox::No)}).size(), 2u);
        ASSERT_EQ(ReadBack(album).size(), 1u);

        Picture("b.png", Qt::green, "PNG");
        const std::vector<SeenDialog> seen =
            Make({Accept(album), Press(QMessageBox::Yes), Press(QMessageBox::No)});
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_TRUE(seen[0].fileDialog);
        EXPECT_EQ(seen[0].proposed, album) << "the previous album's name is proposed";
        EXPECT_FALSE(seen[1].fileDialog) << "the dialog asks before replacing the file";
        ExpectPlayQuestion(seen[2]);
    });
    EXPECT_EQ(ReadBack(album).size(), 2u) << "the second album replaced the first";
    EXPECT_EQ(ReadSetting(kKeyPictureCount), "2");
}

TEST_F(AlbumWriterTest, AfterAddingMusicTheSaveProposesTheMusicFileAndMayReplaceIt) {
    Picture("a.jpg", Qt::red, "JPG");
    const std::string music = AddMusicFile("song.mid", MidiBytes());
    RunMaker([&] {
        Browse(pictures.path());
        AnswerNextModal([&](QWidget* dialog) { AcceptFileDialog(dialog, music); });
        Click(Maker().addMusic);
        const std::vector<SeenDialog> seen =
            Make({Accept(music), Press(QMessageBox::Yes), Press(QMessageBox::No)});
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[0].proposed, music);
        ExpectPlayQuestion(seen[2]);
    });
    EXPECT_EQ(ReadBack(music).size(), 1u) << "the music file now holds the album";
    EXPECT_EQ(ReadSetting(kKeyAlbumFile), music);
}

// A write that fails is reported and is not followed by the stored path and the question, also when an entry
// of that name is still there afterwards (here a link into a folder that does not exist).
TEST_F(AlbumWriterTest, FailedWriteIsReportedAndNotAnnouncedAsFinished) {
    Picture("a.jpg", Qt::red, "JPG");
    const std::string target = saves.file("old.tvq");
    std::filesystem::create_symlink(saves.file("no-such-folder/old.tvq"), target);
    WriteSetting(kKeyAlbumFile, "earlier.tvq");
    RunMaker([&] {
        Browse(pictures.path());
        const std::vector<SeenDialog> seen = Make({Accept(target), Press(QMessageBox::Ok)});
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_TRUE(seen[0].fileDialog);
        ExpectError(seen[1], "无法写入相册文件：" + target);
        EXPECT_TRUE(Maker().window.Exists());
    });
    EXPECT_EQ(ReadSetting(kKeyAlbumFile), "earlier.tvq") << "the path is not stored";
    EXPECT_TRUE(std::filesystem::is_symlink(target)) << "the entry of that name is left as it was";
    EXPECT_TRUE(ReadFileBytes(target).empty());
}

// Config.ini cannot be written: the album is written all the same, the failure to store its path and the
// picture count is reported before the question, and Config.ini is left exactly as it was.
struct UnwritableSettings {
    const char* name;
    // Points the program's folder at a place where Config.ini cannot be written, for root too; gives the
    // file whose bytes must not change, or the empty text (with a skip) when the place cannot be made.
    std::string (*make)(const TempFolder& scratch);
};

void PrintTo(const UnwritableSettings& c, std::ostream* out) {
    *out << c.name;
}

// A file system of 16 KiB holding a Config.ini and filled up to the last byte.
std::string FullDisk(const TempFolder& scratch) {
    const std::string mountPoint = scratch.file("full");
    std::filesystem::create_directory(mountPoint);
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=16k") != 0) return {};
    const std::string config = mountPoint + "/Config.ini";
    WriteIniText(config, "album", "随机效果", "abc");
    WriteIniText(config, "album", "背景音乐文件", "/music/a.mid");
    // Filled twice: the Config.ini that a write replaced is let go in the background, and its room comes
    // back a moment later.
    for (int round = 0; round < 2; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (FILE* filler = std::fopen((mountPoint + "/filler").c_str(), "ab")) {
            std::setvbuf(filler, nullptr, _IONBF, 0);
            while (std::fputc('x', filler) != EOF) {
            }
            std::fclose(filler);
        }
    }
    SetRunDirectory(mountPoint);
    return config;
}

// The program's folder is a regular file: nothing can be made inside it.
std::string FolderIsAFile(const TempFolder& scratch) {
    const std::string notAFolder = scratch.write("program", std::string("not a folder"));
    SetRunDirectory(notAFolder);
    return notAFolder;
}

class UnwritableSettingsTest : public AlbumWriterTest,
                               public ::testing::WithParamInterface<UnwritableSettings> {
  protected:
    void TearDown() override {
        AlbumWriterTest::TearDown();
        ::umount2(scratch.file("full").c_str(), MNT_DETACH);
    }
    TempFolder scratch;
};

TEST_P(UnwritableSettingsTest, TheFailureIsReportedAndConfigIniStaysIntact) {
    Picture("a.jpg", Qt::red, "JPG");
    const std::string album = saves.file("family.tvq");
    const std::string kept = GetParam().make(scratch);
    if (kept.empty()) GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
    const ByteSet before = ReadFileBytes(kept);
    ASSERT_FALSE(before.empty());
    RunMaker([&] {
        Browse(pictures.path());
        const std::vector<SeenDialog> seen =
            Make({Accept(album), Press(QMessageBox::Ok), Press(QMessageBox::No)});
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_TRUE(seen[0].fileDialog);
        ExpectError(seen[1], "无法写入设置文件：" + SettingsPath());
        ExpectPlayQuestion(seen[2]);
        EXPECT_EQ(ReadBack(album).size(), 1u) << "the album is written all the same";
    });
    // The maker's closing handler could not store its keys either; nothing was lost on the way.
    const ByteSet after = ReadFileBytes(kept);
    EXPECT_EQ(std::string(after.chars()), std::string(before.chars()));
}

INSTANTIATE_TEST_SUITE_P(Places, UnwritableSettingsTest,
                         ::testing::Values(UnwritableSettings{"full_disk", FullDisk},
                                           UnwritableSettings{"folder_is_a_file", FolderIsAFile}),
                         [](const auto& param) { return std::string(param.param.name); });

// Yes to "是否现在播放？": the player, loaded all the while, comes to the front with the album it holds; the
// maker closes and stores its keys; the new album reaches the player through the stored path.
class PlayNowTest : public AlbumWriterTest, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        AlbumWriterTest::SetUp();
        InitProgramState();
        LoadPlayerWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Widget(Player().window)));
    }
    void TearDown() override {
        if (QWidget* player = Widget(Player().window)) {
            QPointer<QWidget> guard(player);
            player->close();
            for (int i = 0; i < 100 && guard; ++i) {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QCoreApplication::processEvents();
            }
        }
        AlbumWriterTest::TearDown();
        FreeProgramState();
    }
};

TEST_P(PlayNowTest, YesBringsThePlayerToTheFrontAndClosesTheMaker) {
    const bool playerHoldsAlbum = GetParam();
    const ByteSet held = MakePicture(8, 8, Qt::yellow, "PNG");
    if (playerHoldsAlbum) Playback().pictures = {held, held};
    const ByteSet picture = Picture("a.jpg", Qt::red, "JPG");
    Picture("b.bmp", Qt::green, "BMP");
    const std::string music = AddMusicFile("song.mid", MidiBytes());
    const std::string album = saves.file("now.tvq");
    SetWindowState(Player().window, WindowState::Minimised);
    bool closedByYes = false;
    RunMaker([&] {
        Browse(pictures.path());
        MakerChoices().effectLetters = "bd";
        const std::vector<SeenDialog> seen = Make({Accept(album), Press(QMessageBox::Yes)});
        ASSERT_EQ(seen.size(), 2u);
        ExpectPlayQuestion(seen[1]);
        QCoreApplication::processEvents();
        closedByYes = !Maker().window.Exists();
    });
    EXPECT_TRUE(closedByYes) << "the maker closes after the handler";
    ASSERT_TRUE(Player().window.Exists());
    EXPECT_EQ(GetWindowState(Player().window), WindowState::Normal) << "the player is restored";
    EXPECT_EQ(ReadSetting(kKeyAlbumFile), album);
    EXPECT_EQ(ReadSetting(kKeyEffects), "bd");
    EXPECT_EQ(ReadSetting(kKeyMusicFile), music);
    if (playerHoldsAlbum) {
        ASSERT_EQ(Playback().pictures.size(), 2u) << "the player goes on with its album";
        EXPECT_EQ(Playback().pictures[0], held);
    } else {
        EXPECT_TRUE(Playback().pictures.empty()) << "nothing is loaded until the player asks for it";
        QTest::mouseClick(Widget(Player().canvas), Qt::LeftButton);
        ASSERT_EQ(Playback().pictures.size(), 2u) << "a left click loads the new album";
        EXPECT_EQ(Playback().pictures[0], picture);
    }
}

INSTANTIATE_TEST_SUITE_P(Player, PlayNowTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return std::string(p.param ? "HoldingAnAlbum" : "WithoutPictures");
                         });

// What the progress shows after some of the counted files: the dots by the remainder of the files collected
// divided by 3, the percentage truncated from (collected / counted) x 100 in doubles; files beyond the count
// never take it past 100.
struct ProgressRow {
    int counted;
    int collected;
    Text working;
    int percent;
};

void PrintTo(const ProgressRow& row, std::ostream* out) {
    *out << "k " << row.collected << " of n " << row.counted;
}

class ProgressTextTest : public ::testing::TestWithParam<ProgressRow> {};

TEST_P(ProgressTextTest, DotsAndPercentage) {
    EXPECT_EQ(ProgressWorkingText(GetParam().collected), GetParam().working);
    EXPECT_EQ(ProgressPercent(GetParam().collected, GetParam().counted), GetParam().percent);
}

INSTANTIATE_TEST_SUITE_P(Rows, ProgressTextTest,
                         ::testing::Values(ProgressRow{3, 1, kThreeDots, 33}, ProgressRow{3, 2, kTwoDots, 66},
                                           ProgressRow{3, 3, kOneDot, 100},
                                           // 29 / 100 x 100 is just below 29 in doubles.
                                           ProgressRow{100, 29, kTwoDots, 28},
                                           ProgressRow{100, 57, kOneDot, 56},
                                           ProgressRow{100, 100, kThreeDots, 100},
                                           // The folder gained files after the count.
                                           ProgressRow{1, 2, kTwoDots, 100},
                                           ProgressRow{0, 1, kThreeDots, 100},
                                           ProgressRow{0, 4, kThreeDots, 100}));

}  // namespace
