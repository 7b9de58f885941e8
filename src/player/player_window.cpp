/*
 * Keeps the one player window in a static PlayerWindow, which the handlers reach through Player().
 * LoadPlayerWindow builds the window only when none exists and otherwise brings the existing one
 * to the front. After building, it stores the window, runs OnPlayerCreated and then shows it
 * non-modally. The remake menu item runs the command last given to SetRemakeCommand.
 */
#include "player/player_window.h"

#include "platform/events.h"
#include "platform/resources.h"
#include "player/play_control.h"
#include "player/player_layout.h"
#include "player/slide_timer.h"

using namespace platform;

namespace {

// Replaced whole each time LoadPlayerWindow builds the window again.
PlayerWindow g_player;
std::function<void()> g_remakeCommand;

// Does nothing until SetRemakeCommand has stored a non-empty command.
void OnMenuRemake() {
    if (g_remakeCommand) g_remakeCommand();
}

// The window's design: every component in design order (each lies in front of the ones after it), with its
// design values, and the binding of its events to handlers.
PlayerWindow CreatePlayerWindow() {
    PlayerWindow p;
    p.window = CreateWindowFromDesign({.caption = "播放相册",
                                       .outerWidth = 660,
                                       .outerHeight = 470,
                                       .border = Border::Fixed,
                                       .minimiseButton = true,
                                       .maximiseButton = true,
                                       .dragAnywhere = true});
    // A period of 0 leaves the slide timer stopped until OnMenuResume sets it to 1 ms.
    p.playTimer = CreateTimer(p.window, 0, OnPlayTimerTick);
    // No drive letters here: an initial folder that does not exist leaves the dialog in the current folder.
    p.dialog = FileDialog({.kind = FileDialogKind::Open,
                           .filter = "已保存的相册文件（*.tvq）|*.tvq",
                           .fileMustExist = true,
                           .pathMustExist = true,
                           .overwritePrompt = true});
    p.operations = CreateHiddenMenu(p.window, "操作");
    p.loadFile =
        AddMenuItem(p.operations, {.caption = "载入文件", .shortcutName = "Ctrl+F1"}, OnMenuLoadFile);
    // Pause and resume both start disabled. OnMenuPause enables resume, and OnMenuResume enables
    // pause, each disabling its own item.
    p.pause = AddMenuItem(p.operations, {.caption = "暂停播放", .shortcutName = "Ctrl+F2", .disabled = true},
                          OnMenuPause);
    p.resume = AddMenuItem(p.operations, {.caption = "继续播放", .shortcutName = "Ctrl+F3", .disabled = true},
                           OnMenuResume);
    p.remake = AddMenuItem(p.operations, {.caption = "重新制作", .shortcutName = "Ctrl+N"}, OnMenuRemake);
    p.fullScreen =
        AddMenuItem(p.operations, {.caption = "全屏", .shortcutName = "Ctrl+F4"}, OnMenuFullScreen);
    p.minimise = AddMenuItem(p.operations, {.caption = "隐藏", .shortcutName = "Ctrl+F5"}, OnMenuMinimise);
    p.exit = AddMenuItem(p.operations, {.caption = "退出", .shortcutName = "Ctrl+Q"}, OnMenuExit);
    p.coverTemplate =
        CreateLabel(p.window, {.place = {173, 188, 286, 64}, .visible = false, .handCursor = true});
    // The top at -15 matches the place OnPlayerResized gives the canvas after every resize.
    p.canvas = CreateCanvas(p.window, {.place = {0, -15, 650, 450},
                                       .visible = true,
                                       .picture = ReadResource("splash.jpg"),
                                       .handCursor = true});
    p.objectTemplate = CreateSpriteTemplate(p.window, {.place = {568, 0, 50, 50}});
    // Starts hidden; OnPlayerResized lays it over the canvas's rectangle.
    p.box = CreateAnimationBox(p.window, {.place = {568, 64, 56, 48}, .visible = false});

    // Bound after every component exists. The handlers read the components through Player(), not
    // through this local p.
    OnWindowResized(p.window, OnPlayerResized);
    OnWindowKeyUp(p.window, OnPlayerKeyUp);
    OnMouseButtonUp(p.canvas, MouseButton::Left, OnCanvasLeftButtonUp);
    OnMouseButtonUp(p.canvas, MouseButton::Right, OnCanvasRightButtonUp);
    OnDoubleClick(p.canvas, OnCanvasDoubleClick);
    return p;
}

}  // namespace

PlayerWindow& Player() {
    return g_player;
}

void SetRemakeCommand(std::function<void()> command) {
    g_remakeCommand = std::move(command);
}

void LoadPlayerWindow() {
    // At most one player window is built: an existing one is restored and raised instead.
    if (g_player.window.Exists()) {
        BringToFront(g_player.window);
        return;
    }
    g_player = CreatePlayerWindow();
    // Runs after the assignment because it reads the new window through Player(). It sets
    // playState to 1 and lays out the canvas and box before the first show.
    OnPlayerCreated();
    // Not modal, so this returns as soon as the window is shown.
    ShowLoadedWindow(g_player.window, false);
}
