// The maker window as it opens: its window properties, every component at its design place with its caption,
// the stacking of the preview stage, and the way it is loaded (modal, once).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <array>

#include "maker/maker_window.h"
#include "platform/controls.h"
#include "platform/timer.h"
#include "support/maker_fixture.h"

using namespace platform;

namespace {

// Labels and all button kinds, check boxes included, give their text; any other widget, such as a
// group box, combo box or canvas, gives an empty caption, which is what the design rows with ""
// expect.
Text CaptionOf(const Component& c) {
    QWidget* w = Widget(c);
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text().toStdString();
    return {};
}

// One row of the design table: name serves only as a trace label, place is compared with GetRect,
// and visible is what IsVisible must report right after opening.
struct DesignRow {
    const char* name;
    Component component;
    Rect place;  // in its container
    Text caption;
    bool visible;
};

// The components on the window itself, in design order.
std::vector<DesignRow> WindowComponents(const MakerWindow& m) {
    // The order is checked by StackingFollowsTheDesignOrder: each row must lie in front of the row
    // after it, so inserting or moving a row changes the expected stacking too. 分组框1, 动画框1 and
    // 画板相片 share the rectangle 30, 175, 390, 220.
    return {
        {"分组框1", m.progressGroup, {30, 175, 390, 220}, "", false},
        {"组合框1", m.musicList, {32, 434, 256, 20}, "", true},
        {"按钮_添加背景音乐", m.addMusic, {295, 428, 56, 32}, "添加", true},
        {"按钮_试听", m.audition, {360, 428, 56, 32}, "试听", true},
        {"标签提示2", m.musicHint, {8, 395, 144, 32}, "3、请添加背景音乐", true},
        {"分组框_效果", m.effectGroup, {31, 84, 390, 80}, "", true},
        {"标签提示1", m.effectHint, {20, 48, 176, 32}, "2、请至少选择一个效果", true},
        {"按钮制作", m.make, {305, 48, 86, 32}, "开始制作", true},
        {"按钮浏览", m.browse, {321, 6, 54, 32}, "浏览…", true},
        {"标签提示", m.folderHint, {20, 7, 260, 32}, "1、请把要制作的图片的放在一个文件夹里", true},
        {"选择框全选", m.selectAll, {200, 48, 72, 32}, " 全选", true},
        {"标签1", m.coverTemplate, {30, 307, 390, 64}, "", false},
        {"动画物体1", m.objectTemplate, {480, 248, 50, 50}, "", false},
        // Moved onto the canvas when the window is created.
        {"动画框1", m.box, {30, 175, 390, 220}, "", false},
        {"画板相片", m.canvas, {30, 175, 390, 220}, "", true},
    };
}

// Boxes are found by their effect letter, while the tag is compared as text, so letter and tag
// order differ: tag "1" belongs to letter b, tag "10" to letter a.
struct EffectBoxRow {
    const char* name;
    CheckBox box;
    Rect place;  // in 分组框_效果
    Text caption;
    Text tag;
};

// In tag order.
std::array<EffectBoxRow, 10> EffectBoxes(const MakerWindow& m) {
    // Rows stay in tag order because TagsOneToTenFindTheEffectBoxesInSelectAllOrder expects the
    // nth row to be found by tag n; for example, row six, 溶解, is letter h at 89, 47.
    return {{
        {"选择框百叶窗1", EffectBox(m, 'b'), {15, 15, 72, 24}, "百叶窗1", "1"},
        {"选择框自旋", EffectBox(m, 'c'), {89, 15, 72, 24}, "自旋", "2"},
        {"选择框旋转", EffectBox(m, 'e'), {163, 15, 72, 24}, "旋转", "3"},
        {"选择框开合", EffectBox(m, 'f'), {237, 15, 72, 24}, "开合", "4"},
        {"选择框中轴旋转", EffectBox(m, 'j'), {312, 15, 72, 24}, "中轴旋转", "5"},
        {"选择框溶解", EffectBox(m, 'h'), {89, 47, 72, 24}, "溶解", "6"},
        {"选择框弹跳", EffectBox(m, 'i'), {163, 47, 72, 24}, "弹跳", "7"},
        {"选择框投击", EffectBox(m, 'g'), {237, 47, 72, 24}, "投击", "8"},
        {"选择框对角拉幕", EffectBox(m, 'd'), {312, 47, 72, 24}, "对角拉幕", "9"},
        {"选择框百叶窗2", EffectBox(m, 'a'), {15, 47, 72, 24}, "百叶窗2", "10"},
    }};
}

// Centring uses integer division: on a screen 1920 wide the left edge is (1920 - 450) / 2 = 735.
TEST_F(MakerTest, WindowOpensCentredFixedWhiteWithOnlyTheCloseButton) {
    RunMaker([] {
        const Window& window = Maker().window;
        QWidget* form = Widget(window);
        EXPECT_EQ(GetWindowCaption(window), "制作相册");
        const Rect outer = GetRect(window);
        EXPECT_EQ(outer.width, 450);
        EXPECT_EQ(outer.height, 500);
        EXPECT_EQ(outer.left, (GetScreenWidth() - 450) / 2);
        EXPECT_EQ(outer.top, (GetScreenHeight() - 500) / 2);
        EXPECT_EQ(GetWindowBorder(window), Border::Fixed);
        // Equal minimum and maximum sizes pin the size; the border check alone does not prove
        // this.
        EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "the user cannot resize it";
        const Qt::WindowFlags flags = form->windowFlags();
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
        EXPECT_FALSE(flags & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(form->parentWidget(), nullptr) << "no owner: the maker has its own taskbar entry";
        EXPECT_EQ(form->palette().color(QPalette::Window), QColor(Qt::white));
        EXPECT_TRUE(form->isEnabled()) << "the maker itself takes input";
    });
}

// Window components must be direct children of the form, and effect boxes children of the effect
// group, so each place is read in its own container's coordinates.
TEST_F(MakerTest, EveryComponentLiesAtItsDesignPlaceWithItsCaption) {
    RunMaker([] {
        const MakerWindow& m = Maker();
        QWidget* form = Widget(m.window);
        for (const DesignRow& row : WindowComponents(m)) {
            SCOPED_TRACE(row.name);
            ASSERT_NE(Widget(row.component), nullptr);
            EXPECT_EQ(Widget(row.component)->parentWidget(), form);
            EXPECT_EQ(GetRect(row.component), row.place);
            EXPECT_EQ(CaptionOf(row.component), row.caption);
            EXPECT_EQ(IsVisible(row.component), row.visible);
        }
        for (const EffectBoxRow& row : EffectBoxes(m)) {
            SCOPED_TRACE(row.name);
            ASSERT_NE(Widget(row.box), nullptr);
            EXPECT_EQ(Widget(row.box)->parentWidget(), Widget(m.effectGroup));
            EXPECT_EQ(GetRect(row.box), row.place);
            EXPECT_EQ(GetCheckBoxCaption(row.box), row.caption);
            EXPECT_EQ(GetComponentTag(row.box), row.tag);
            EXPECT_TRUE(IsVisible(row.box));
            EXPECT_FALSE(IsCheckBoxChecked(row.box));
        }
        EXPECT_FALSE(IsCheckBoxChecked(m.selectAll));
        EXPECT_EQ(GetComponentTag(m.selectAll), "");

        // The progress group and what it holds.
        EXPECT_EQ(Widget(m.progressText)->parentWidget(), Widget(m.progressGroup));
        // The text and the percentage sit side by side: 90 + 172 = 262, the percentage's left
        // edge.
        EXPECT_EQ(GetRect(m.progressText), (Rect{90, 75, 172, 24}));
        EXPECT_EQ(GetLabelCaption(m.progressText), "正在生成文件，请稍等 ...");
        EXPECT_EQ(GetRect(m.progressPercent), (Rect{262, 75, 40, 24}));
        EXPECT_EQ(GetLabelCaption(m.progressPercent), "0%");
        EXPECT_EQ(Widget(m.progressBar)->parentWidget(), Widget(m.progressGroup));
        EXPECT_EQ(GetRect(m.progressBar), (Rect{23, 118, 346, 32}));
        EXPECT_EQ(GetProgressPosition(m.progressBar), 0);

        // The fixture gives no music folder unless a test adds files, so the list is empty and its
        // current index is -1.
        EXPECT_EQ(GetComboItemCount(m.musicList), 0) << "no music folder here";
        EXPECT_EQ(GetComboCurrent(m.musicList), -1);
    });
}

// An invalid QColor in a row means the text colour is not checked, as for the browse button and
// the select-all box.
TEST_F(MakerTest, FontsAndColoursFollowTheDesign) {
    RunMaker([] {
        const MakerWindow& m = Maker();
        struct FontRow {
            const char* name;
            Component component;
            int pixelHeight;
            bool bold;
            QColor text;
        };
        const QColor grey(0x60, 0x60, 0x60);
        const FontRow rows[] = {
            {"标签提示", m.folderHint, 14, false, grey},      {"标签提示1", m.effectHint, 14, false, grey},
            {"标签提示2", m.musicHint, 14, false, grey},      {"标签2", m.progressText, 14, false, Qt::black},
            {"标签3", m.progressPercent, 16, true, Qt::red},  {"按钮浏览", m.browse, 12, false, QColor()},
            {"选择框全选", m.selectAll, 14, false, QColor()},
        };
        for (const FontRow& row : rows) {
            SCOPED_TRACE(row.name);
            const QWidget* w = Widget(row.component);
            EXPECT_EQ(w->font().pixelSize(), row.pixelHeight);
            EXPECT_EQ(w->font().bold(), row.bold);
            // The white background is checked only together with a given text colour.
            if (row.text.isValid()) {
                EXPECT_EQ(w->palette().color(QPalette::WindowText), row.text);
                EXPECT_EQ(w->palette().color(QPalette::Window), QColor(Qt::white));
            }
        }
    });
}

// Tags count from 1, so the running counter n starts at 1 and matches each row in turn.
TEST_F(MakerTest, TagsOneToTenFindTheEffectBoxesInSelectAllOrder) {
    RunMaker([] {
        const MakerWindow& m = Maker();
        int n = 1;
        for (const EffectBoxRow& row : EffectBoxes(m)) {
            SCOPED_TRACE(row.name);
            const FoundComponent found = FindComponentByTag(m.window, n++);
            EXPECT_TRUE(found.component == row.box);
            EXPECT_EQ(found.kind, ComponentKind::CheckBox);
        }
        // One past the last tag must find nothing at all.
        EXPECT_FALSE(FindComponentByTag(m.window, 11).component.Exists());
    });
}

TEST_F(MakerTest, StackingFollowsTheDesignOrder) {
    RunMaker([] {
        const MakerWindow& m = Maker();
        QWidget* form = Widget(m.window);
        // Qt paints later children on top: the stacking order is the reverse of the child order.
        const QObjectList& children = form->children();
        const std::vector<DesignRow> rows = WindowComponents(m);
        // The bound i + 1 < size compares each neighbouring pair without underflowing on an empty
        // table; a widget missing from the children would give index -1 and fail the check.
        for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
            EXPECT_GT(children.indexOf(Widget(rows[i].component)),
                      children.indexOf(Widget(rows[i + 1].component)))
                << rows[i].name << " should lie in front of " << rows[i + 1].name;
        }

        // What the user sees where they overlap: 标签1 in front of the canvas, the progress group in front of
        // both.
        const QPoint overlap(200, 340);
        // The point (200, 340) lies inside the canvas, inside 标签1 (top 307, height 64) and inside
        // the hidden progress group, so the hidden widgets must not be hit.
        EXPECT_EQ(form->childAt(overlap), Widget(m.canvas));
        SetVisible(m.coverTemplate, true);
        EXPECT_EQ(form->childAt(overlap), Widget(m.coverTemplate));
        SetVisible(m.progressGroup, true);
        QWidget* top = form->childAt(overlap);
        // childAt returns the deepest widget, so a hit on the progress text or bar inside the
        // group also counts as the group being in front.
        EXPECT_TRUE(top == Widget(m.progressGroup) || Widget(m.progressGroup)->isAncestorOf(top));
        // Hidden again in reverse order, leaving the window as it opened.
        SetVisible(m.progressGroup, false);
        SetVisible(m.coverTemplate, false);
    });
}

TEST_F(MakerTest, AnimationBoxLiesOverTheCanvasAndTheDialogIsReadyToSaveAlbums) {
    RunMaker([] {
        const MakerWindow& m = Maker();
        // The animation box is created elsewhere and moved onto the canvas, so the two rectangles
        // must agree exactly.
        EXPECT_EQ(GetRect(m.box), GetRect(m.canvas));
        const FileDialogSettings& dialog = m.dialog.settings();
        EXPECT_EQ(dialog.kind, FileDialogKind::Save);
        EXPECT_EQ(dialog.defaultExtension, "tvq");
        EXPECT_EQ(dialog.fileName, "");
        EXPECT_EQ(dialog.filter, "");
        EXPECT_EQ(dialog.initialDirectory, "");
        EXPECT_EQ(dialog.title, "");
        EXPECT_TRUE(dialog.overwritePrompt);
        EXPECT_TRUE(dialog.pathMustExist);
    });
}

TEST_F(MakerTest, LoadingAnOpenMakerOnlyBringsItToTheFront) {
    // One music file makes the created handler fill and select the list, so a second run of it
    // would be visible.
    AddMusicFile("a.mid", MidiBytes());
    RunMaker([] {
        QWidget* before = Widget(Maker().window);
        ASSERT_EQ(GetComboItemCount(Maker().musicList), 1);
        // Clearing the selection means any new opening would show up as index 0 again.
        SetComboCurrent(Maker().musicList, -1);
        OnMenuRemake();  // returns at once
        EXPECT_EQ(Widget(Maker().window), before);
        EXPECT_EQ(GetComboItemCount(Maker().musicList), 1) << "the created handler did not run again";
        EXPECT_EQ(GetComboCurrent(Maker().musicList), -1);
    });
}

// Changes made during one opening, to a caption, a check box and the dialog's file name, must all
// be gone at the next.
TEST_F(MakerTest, EveryOpeningStartsFromTheDesign) {
    RunMaker([] {
        Click(Maker().audition);
        SetCheckBoxChecked(EffectBox(Maker(), 'h'), true);
        Maker().dialog.settings().fileName = "/tmp/x.tvq";
    });
    RunMaker([] {
        EXPECT_EQ(GetButtonCaption(Maker().audition), "试听");
        EXPECT_FALSE(IsCheckBoxChecked(EffectBox(Maker(), 'h')));
        EXPECT_EQ(Maker().dialog.settings().fileName, "");
    });
}

TEST_F(MakerTest, OtherWindowsAreBlockedWhileTheirTimersGoOn) {
    // A window of the program that is open when the maker loads, with a timer and a button.
    const Window other = CreateWindowFromDesign({.caption = "other", .outerWidth = 200, .outerHeight = 100});
    int ticks = 0;
    // The timer's callback counts ticks so the test can see that it keeps firing while its window
    // is blocked.
    const Timer timer = CreateTimer(other, 10, [&] { ++ticks; });
    int clicks = 0;
    const Button button = CreateButton(other, {.place = {10, 10, 80, 30}, .caption = "press"});
    OnButtonClicked(button, [&] { ++clicks; });
    // Shown before the maker loads, so this window is among those the maker's modal opening
    // blocks.
    ShowLoadedWindow(other, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Widget(other)));

    // A click as the window system delivers it, so that it meets the modal block.
    const auto userClick = [&] {
        QWidget* form = Widget(other);
        // The click is aimed at the button's centre through the window handle, the same path a
        // user's click takes.
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          Widget(button)->geometry().center());
    };
    RunMaker([&] {
        const int ticksBefore = ticks;
        userClick();
        // A tick of the other window's timer comes after the click was delivered.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ticks > ticksBefore + 1; }, 5000));
        EXPECT_EQ(clicks, 0) << "the other window takes no input while the maker is open";
        EXPECT_GT(ticks, ticksBefore) << "its timer keeps running";
    });
    // After RunMaker returns the maker is closed, so this same click must now reach the button.
    userClick();
    EXPECT_EQ(clicks, 1) << "usable again once the maker has closed";
    (void)timer;
    Widget(other)->close();
}

TEST_F(MakerTest, AWindowOpenedWhileTheMakerIsShownTakesInputAndLeavesTheMakerUsable) {
    // The folder browser is such a window: it has no owner and is opened from the maker.
    RunMaker([&] {
        // Created inside the maker's run, after the maker is already shown, which is the case this
        // test is about.
        const Window later =
            CreateWindowFromDesign({.caption = "later", .outerWidth = 200, .outerHeight = 100});
        int laterClicks = 0;
        const Button button = CreateButton(later, {.place = {10, 10, 80, 30}, .caption = "press"});
        OnButtonClicked(button, [&] { ++laterClicks; });
        ShowLoadedWindow(later, false);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Widget(later)));
        QTest::mouseClick(Widget(later)->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          Widget(button)->geometry().center());
        // The click path is the same as in the blocked-window test, so this count shows the later
        // window escapes the maker's block.
        EXPECT_EQ(laterClicks, 1) << "the later window is not blocked by the maker";

        int makerClicks = 0;
        // A button added to the maker near its bottom edge (top 470 of 500) checks that the maker
        // itself still takes clicks.
        const Button inMaker = CreateButton(Maker().window, {.place = {10, 470, 40, 20}, .caption = "x"});
        OnButtonClicked(inMaker, [&] { ++makerClicks; });
        QTest::mouseClick(Widget(Maker().window)->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          Widget(inMaker)->geometry().center());
        EXPECT_EQ(makerClicks, 1) << "the maker stays usable while the later window is open";
        // Closed inside the run, so the later window does not outlive the maker.
        Widget(later)->close();
    });
}

}  // namespace
