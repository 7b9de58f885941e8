// A Config.ini that is no regular file (a folder, a pipe, a link to an endless device, a link loop) reads as
// empty: the player starts, plays on the space key without music, and a click with no album shows its
// message; nothing hangs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QMessageBox>
#include <QTest>

#include "platform/timer.h"
#include "player/player_state.h"
#include "player/player_window.h"
#include "support/modal.h"
#include "support/player_fixture.h"

namespace {

struct ConfigStandIn {
    const char* name;
    // Puts something that is not a regular file at the given path.
    void (*make)(const std::string& path);
};

class ConfigNotAFile : public PlayerTest, public ::testing::WithParamInterface<ConfigStandIn> {};

TEST_P(ConfigNotAFile, ReadsAsEmptyAndThePlayerGoesOn) {
    const std::string config = runFolder.file("Config.ini");
    GetParam().make(config);

    // The space key reads the music key: none, so it plays without music.
    QTest::keyClick(Widget(Player().window), Qt::Key_Space);
    EXPECT_EQ(Playback().playState, 0);
    QTest::keyClick(Widget(Player().window), Qt::Key_Space);
    EXPECT_EQ(Playback().playState, 1);

    // A click with no album reads the album key: none, so the message comes.
    std::string shown;
    AnswerNextModal([&](QWidget* box) {
        if (auto* message = qobject_cast<QMessageBox*>(box)) shown = message->text().toStdString();
        box->close();
    });
    QWidget* canvas = Widget(Player().canvas);
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, canvas->rect().center());
    EXPECT_EQ(shown, "未载入*.tvq文件，请右键点击制作相册。");
    EXPECT_EQ(Playback().playState, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ConfigNotAFile,
    ::testing::Values(
        ConfigStandIn{"folder", [](const std::string& p) { QDir().mkpath(QString::fromStdString(p)); }},
        ConfigStandIn{"pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        ConfigStandIn{"dev_zero",
                      [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); }},
        ConfigStandIn{"dev_urandom",
                      [](const std::string& p) { ASSERT_EQ(::symlink("/dev/urandom", p.c_str()), 0); }},
        ConfigStandIn{"link_loop",
                      [](const std::string& p) { ASSERT_EQ(::symlink(p.c_str(), p.c_str()), 0); }}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
