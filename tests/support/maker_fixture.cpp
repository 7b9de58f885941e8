/*
 * Opens the maker window the way the player opens it and runs a test's body while the window is
 * up. SetUp points the run directory at the test's folder and resets the player and maker state.
 * RunMaker queues the body on a zero timer before calling OnMenuRemake, so the body runs inside
 * the maker's modal loop, and a watchdog closes a maker left open. The free helpers reach the
 * widgets behind program components, and the byte makers produce music files that AddMusicFile
 * places into the music folder.
 */
#include "support/maker_fixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "app/window_wiring.h"
#include "maker/maker_state.h"
#include "maker/maker_window.h"
#include "platform/files.h"
#include "platform/qt/component_record.h"
#include "platform/sound/sound.h"
#include "player/player_state.h"
#include "support/sound_fixtures.h"

void MakerTest::SetUp() {
    platform::SetRunDirectory(runFolder.path());
    Playback() = PlayerState();
    MakerChoices() = MakerState();
    ConnectWindows();
}

void MakerTest::TearDown() {
    // Sound is stopped first, so the next test starts with nothing still playing.
    platform::StopAllSound();
    // Windows closed by the tests are deleted by the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void MakerTest::RunMaker(const std::function<void()>& whileOpen) {
    // Only the queued body sets this; if OnMenuRemake returns without running a loop that
    // dispatches the zero timer, it stays false and the check after the call fails.
    bool ran = false;
    // A maker that a fault leaves open must not hang the test run.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        ADD_FAILURE() << "the maker was still open after 60 s";
        // A modal widget other than the maker, such as a dialog left unanswered, is closed before
        // the maker itself.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != Widget(Maker().window)) {
            modal->close();
        }
        CloseMaker();
    });
    // The 60 s of the failure message; the timer lives on this stack frame, so it stops when
    // RunMaker returns.
    watchdog.start(60000);
    // A zero timer fires only once an event loop runs. Queued before OnMenuRemake, it fires inside
    // the maker's modal loop, which is what lets the body run while the window is open.
    QTimer::singleShot(0, [&] {
        ran = true;
        QWidget* form = Widget(Maker().window);
        if (!form) {
            ADD_FAILURE() << "no maker window during its modal load";
            return;
        }
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        // Only when the test gave a pacer. It is installed after the window is exposed, so it
        // paces what happens from then on, not the window's loading.
        if (makerPacer) Maker().pacer = makerPacer;
        whileOpen();
        // Closes the maker unless the body already did; CloseMaker acts only while the window
        // still has a widget.
        CloseMaker();
    });
    OnMenuRemake();
    EXPECT_TRUE(ran) << "OnMenuRemake returned before the maker window ran its loop";
    EXPECT_FALSE(Maker().window.Exists());
    // Flushes the deferred deletion of the closed maker, so the next RunMaker or the teardown
    // starts without it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::string MakerTest::AddMusicFile(const std::string& name, const std::string& bytes) {
    // The file goes under music/ in the run folder. MusicPath builds the same path the maker
    // lists, so a test can compare the two directly.
    runFolder.write("music/" + name, bytes);
    return MusicPath(name);
}

QWidget* Widget(const platform::Component& component) {
    return platform::detail::WidgetOf(component);
}

void Click(const platform::Component& component) {
    QWidget* widget = Widget(component);
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton);
}

void PickMusic(int index) {
    auto* combo = qobject_cast<QComboBox*>(Widget(Maker().musicList));
    ASSERT_NE(combo, nullptr);
    // An index past the list fails the test here instead of clicking an empty spot of the popup.
    ASSERT_LT(index, combo->count());
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    // The list ignores a release that comes within a double-click interval of its opening.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    // The click lands at the centre of the item's rectangle. It comes after a move, so the item is
    // hovered first, as under a real mouse.
    const QPoint centre = view->visualRect(view->model()->index(index, 0)).center();
    QTest::mouseMove(view->viewport(), centre);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    // The pick counts as done once the popup has hidden; qWaitFor gives up after its default
    // timeout, and the test fails.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->window()->isVisible(); }));
}

void CloseMaker() {
    if (QWidget* form = Widget(Maker().window)) form->close();
}

namespace {

// The bytes of a file made by the sound tests' makers, through a folder of its own.
template <class Make>
std::string BytesOf(Make make) {
    // The file lives in a folder of this call's own, and its bytes are read out before the folder
    // goes out of scope.
    const TempFolder work;
    const std::string path = make(work);
    // An empty path means the writer failed (for the MP3, lame), and the result is then empty.
    if (path.empty()) return {};
    return std::string(platform::ReadFileBytes(path).chars());
}

constexpr int kToneRate = 22050;

}  // namespace

std::string MidiBytes(int beats) {
    // One note held for the beats, half a second each.
    const std::vector<std::uint8_t> midi = sound_test::MakeMidi({60}, beats * 480);
    return std::string(midi.begin(), midi.end());
}

std::string WavBytes(int milliseconds) {
    // 16-bit mono at 22050 Hz: a quiet 441 Hz tone.
    return BytesOf([&](const TempFolder& work) {
        // Frames are the milliseconds scaled to the rate: 100 ms gives 100 × 22050 / 1000 = 2205
        // frames, in one channel at amplitude 0.06.
        return sound_test::WriteSineWav(work, "tone.wav", 441.0, milliseconds * kToneRate / 1000, 0.06, 1,
                                        kToneRate);
    });
}

std::string Mp3Bytes(int milliseconds) {
    return BytesOf([&](const TempFolder& work) {
        // Same frame count as WavBytes; WriteSineMp3 writes its own source WAV before encoding.
        return sound_test::WriteSineMp3(work, "tone.mp3", 441.0, milliseconds * kToneRate / 1000, kToneRate);
    });
}
