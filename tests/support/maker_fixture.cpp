#include "support/maker_fixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "app/program_state.h"
#include "maker/maker_window.h"
#include "platform/files.h"
#include "platform/qt/component_record.h"
#include "platform/sound.h"

void MakerTest::SetUp() {
    platform::SetRunDirectory(runFolder.path());
    State() = ProgramState();
}

void MakerTest::TearDown() {
    platform::StopAllSound();
    // Windows closed by the tests are deleted by the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void MakerTest::RunMaker(const std::function<void()>& whileOpen) {
    bool ran = false;
    // A maker that a fault leaves open must not hang the test run.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        ADD_FAILURE() << "the maker was still open after 60 s";
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != Widget(Maker().window)) {
            modal->close();
        }
        CloseMaker();
    });
    watchdog.start(60000);
    QTimer::singleShot(0, [&] {
        ran = true;
        QWidget* form = Widget(Maker().window);
        if (!form) {
            ADD_FAILURE() << "no maker window during its modal load";
            return;
        }
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        whileOpen();
        CloseMaker();
    });
    OnMenuRemake();
    EXPECT_TRUE(ran) << "OnMenuRemake returned before the maker window ran its loop";
    EXPECT_FALSE(Maker().window.Exists());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::string MakerTest::AddMusicFile(const std::string& name, const std::string& bytes) {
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
    ASSERT_LT(index, combo->count());
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    // The list ignores a release that comes within a double-click interval of its opening.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QPoint centre = view->visualRect(view->model()->index(index, 0)).center();
    QTest::mouseMove(view->viewport(), centre);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->window()->isVisible(); }));
}

void CloseMaker() {
    if (QWidget* form = Widget(Maker().window)) form->close();
}

namespace {

std::string BigEndian(unsigned value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

std::string LittleEndian(unsigned value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

}  // namespace

std::string MidiBytes(int beats) {
    // A note held for the beats at 96 ticks a beat (a two-byte variable-length delta), then the end of the
    // track.
    const unsigned ticks = static_cast<unsigned>(beats) * 96;
    const std::string hold = {static_cast<char>(0x80 | ((ticks >> 7) & 0x7F)),
                              static_cast<char>(ticks & 0x7F)};
    const std::string track = std::string("\x00\x90\x3C\x40", 4) + hold + std::string("\x80\x3C\x40", 3) +
                              std::string("\x00\xFF\x2F\x00", 4);
    return "MThd" + BigEndian(6, 4) + BigEndian(0, 2) + BigEndian(1, 2) + BigEndian(96, 2) + "MTrk" +
           BigEndian(static_cast<unsigned>(track.size()), 4) + track;
}

std::string WavBytes(int milliseconds) {
    // 16-bit mono at 22050 Hz: a quiet 441 Hz tone.
    const unsigned frames = static_cast<unsigned>(milliseconds) * 22050 / 1000;
    std::string samples;
    for (unsigned i = 0; i < frames; ++i) {
        const double value = 2000.0 * std::sin(2.0 * M_PI * 441.0 * i / 22050.0);
        samples += LittleEndian(static_cast<unsigned>(static_cast<int>(value)) & 0xFFFF, 2);
    }
    return "RIFF" + LittleEndian(36 + frames * 2, 4) + "WAVE" + "fmt " + LittleEndian(16, 4) +
           LittleEndian(1, 2) + LittleEndian(1, 2) + LittleEndian(22050, 4) + LittleEndian(22050 * 2, 4) +
           LittleEndian(2, 2) + LittleEndian(16, 2) + "data" + LittleEndian(frames * 2, 4) + samples;
}

std::string Mp3Bytes(int milliseconds) {
    TempFolder work;
    const std::string wav = work.write("tone.wav", WavBytes(milliseconds));
    const std::string mp3 = work.file("tone.mp3");
    QProcess lame;
    lame.start("lame", {"--quiet", "-b", "64", QString::fromStdString(wav), QString::fromStdString(mp3)});
    if (!lame.waitForFinished(30000) || lame.exitStatus() != QProcess::NormalExit || lame.exitCode() != 0)
        return {};
    const platform::ByteSet bytes = work.read("tone.mp3");
    return std::string(bytes.chars());
}
