// Message boxes, the common file dialog and the timer, driven through the real widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>

#include "platform/dialogs.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "support/modal.h"
#include "support/temp_folder.h"

using namespace platform;

struct MessageCase {
    int flags;
    QMessageBox::Icon icon;
    std::vector<std::string> buttons;
    std::string press;
    int answer;
};

class MessageBoxFlags : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MessageBoxFlags, ShowTheirButtonsAndIconAndGiveTheAnswer) {
    const MessageCase& c = GetParam();
    MessageBoxSeen seen;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool applicationModal = false;
    AnswerNextModal([&](QWidget* box) {
        seen = ReadMessageBox(box);
        icon = qobject_cast<QMessageBox*>(box)->icon();
        applicationModal = box->windowModality() == Qt::ApplicationModal && box->parentWidget() == nullptr;
        PressMessageBoxButton(box, c.press);
    });
    EXPECT_EQ(ShowMessageBox("正文", c.flags, "标题"), c.answer);
    EXPECT_EQ(seen.text, "正文");
    EXPECT_EQ(seen.caption, "标题");
    EXPECT_EQ(seen.buttons, c.buttons);
    EXPECT_EQ(icon, c.icon);
    EXPECT_TRUE(applicationModal);
}

INSTANTIATE_TEST_SUITE_P(Flags, MessageBoxFlags,
                         ::testing::Values(MessageCase{16, QMessageBox::Critical, {"确定"}, "确定", 0},
                                           MessageCase{64, QMessageBox::Information, {"确定"}, "确定", 0},
                                           MessageCase{36, QMessageBox::Question, {"是", "否"}, "是", 5},
                                           MessageCase{36, QMessageBox::Question, {"是", "否"}, "否", 6}),
                         [](const auto& param) { return "case" + std::to_string(param.index); });

TEST(MessageBox, DefaultCaption) {
    MessageBoxSeen seen;
    AnswerNextModal([&](QWidget* box) {
        seen = ReadMessageBox(box);
        PressMessageBoxButton(box, "确定");
    });
    ShowMessageBox("x", kMessageInformation);
    EXPECT_EQ(seen.caption, "信息：");
}

TEST(FileDialog, SaveAddsTheDefaultExtensionAndKeepsTheChosenPath) {
    TempFolder folder;
    FileDialog dialog({.kind = FileDialogKind::Save, .defaultExtension = "tvq", .overwritePrompt = true});
    bool confirmsOverwrite = false;
    AnswerNextModal([&](QWidget* box) {
        auto* files = qobject_cast<QFileDialog*>(box);
        confirmsOverwrite = !files->testOption(QFileDialog::DontConfirmOverwrite);
        EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptSave);
        AcceptFileDialog(box, folder.file("new-album"));
    });
    ASSERT_TRUE(ShowFileDialog(dialog));
    EXPECT_EQ(dialog.settings().fileName, folder.file("new-album.tvq"));
    EXPECT_TRUE(confirmsOverwrite);

    // The next opening proposes the chosen name; a cancel keeps it.
    std::string proposed;
    AnswerNextModal([&](QWidget* box) {
        auto* files = qobject_cast<QFileDialog*>(box);
        proposed = files->selectedFiles().value(0).toStdString();
        CancelDialog(box);
    });
    EXPECT_FALSE(ShowFileDialog(dialog));
    EXPECT_EQ(proposed, folder.file("new-album.tvq"));
    EXPECT_EQ(dialog.settings().fileName, folder.file("new-album.tvq"));
}

TEST(FileDialog, FilterOfEveryFileListsEveryName) {
    FileDialog dialog({.kind = FileDialogKind::Open, .filter = "音乐格式文件（*.mid *.wav *.mp3）|*.*"});
    QStringList filters;
    AnswerNextModal([&](QWidget* box) {
        filters = qobject_cast<QFileDialog*>(box)->nameFilters();
        CancelDialog(box);
    });
    EXPECT_FALSE(ShowFileDialog(dialog));
    EXPECT_EQ(filters, QStringList{"音乐格式文件（*.mid *.wav *.mp3） (*)"});
}

TEST(Timer, WritingTheSamePeriodChangesNothingAnotherRestartsItZeroStopsIt) {
    const Window window = CreateWindowFromDesign({.caption = "t", .outerWidth = 100, .outerHeight = 100});
    int ticks = 0;
    const Timer timer = CreateTimer(window, 0, [&] { ++ticks; });
    EXPECT_EQ(GetTimerPeriod(timer), 0);
    QTest::qWait(30);
    EXPECT_EQ(ticks, 0) << "period 0 is stopped";

    // Rewritten halfway, the same period keeps the running interval: the tick comes at about 400 ms, where a
    // restart would put it at about 650 ms.
    SetTimerPeriod(timer, 400);
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(250);
    SetTimerPeriod(timer, 400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks > 0; }, 3000));
    EXPECT_EQ(ticks, 1);
    EXPECT_LT(clock.elapsed(), 600) << "rewriting the same period must not restart the timer";

    ticks = 0;
    QTest::qWait(120);
    SetTimerPeriod(timer, 150);  // another period restarts it
    clock.restart();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks > 0; }, 3000));
    EXPECT_GE(clock.elapsed(), 140);

    SetTimerPeriod(timer, 0);
    ticks = 0;
    QTest::qWait(250);
    EXPECT_EQ(ticks, 0);
    DestroyComponent(window);
    QTest::qWait(10);
}
