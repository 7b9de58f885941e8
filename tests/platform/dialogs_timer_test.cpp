// Message boxes, the common file dialog and the timer, driven through the real widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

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

// Reference timers of the test itself: Qt hands out due timers in the order of their due times, so what a
// timer of the program does before a reference timer has fired tells whether it was due earlier, without
// reading a clock.
class ReferenceTimer {
  public:
    explicit ReferenceTimer(int ms, std::function<void()> onFire = {}) {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this, onFire = std::move(onFire)] {
            fired_ = true;
            if (onFire) onFire();
        });
        timer_.start(ms);
    }
    // Lets the event loop run until the reference timer has fired.
    bool WaitUntilFired() {
        return QTest::qWaitFor([this] { return fired_; }, 10000);
    }

  private:
    QTimer timer_;
    bool fired_ = false;
};

TEST(Timer, WritingTheSamePeriodChangesNothingAnotherRestartsItZeroStopsIt) {
    const Window window = CreateWindowFromDesign({.caption = "t", .outerWidth = 100, .outerHeight = 100});
    int ticks = 0;
    const Timer timer = CreateTimer(window, 0, [&] { ++ticks; });
    EXPECT_EQ(GetTimerPeriod(timer), 0);
    ASSERT_TRUE(ReferenceTimer(30).WaitUntilFired());
    EXPECT_EQ(ticks, 0) << "period 0 is stopped";

    // Rewritten after 250 ms, the same period keeps the running interval: the tick is due 400 ms after the
    // first write, before a reference of 300 ms started at the rewrite; a restart would put it after.
    SetTimerPeriod(timer, 400);
    ASSERT_TRUE(ReferenceTimer(250).WaitUntilFired());
    SetTimerPeriod(timer, 400);
    ASSERT_TRUE(ReferenceTimer(300).WaitUntilFired());
    EXPECT_EQ(ticks, 1) << "rewriting the same period must not restart the timer";

    // Another period restarts it: the tick comes after a reference of 100 ms and before one of 200 ms, both
    // started with the write.
    ticks = 0;
    int ticksAtShortReference = -1;
    int ticksAtLongReference = -1;
    ReferenceTimer shortReference(100, [&] { ticksAtShortReference = ticks; });
    ReferenceTimer longReference(200, [&] { ticksAtLongReference = ticks; });
    SetTimerPeriod(timer, 150);
    ASSERT_TRUE(longReference.WaitUntilFired());
    EXPECT_EQ(ticksAtShortReference, 0) << "the new period did not restart the timer";
    EXPECT_EQ(ticksAtLongReference, 1);

    // 0 stops it: no tick within two periods.
    SetTimerPeriod(timer, 0);
    ticks = 0;
    ASSERT_TRUE(ReferenceTimer(300).WaitUntilFired());
    EXPECT_EQ(ticks, 0);
    DestroyComponent(window);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
