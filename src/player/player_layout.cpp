// The player window's created handler and the handlers of its layout and window state.
#include "player/player_layout.h"

#include "platform/random.h"
#include "player/player_state.h"
#include "player/player_window.h"

using namespace platform;

void OnPlayerCreated() {
    SeedRandom();
    Playback().playState = 1;
    OnPlayerResized();
}

void OnPlayerResized() {
    PlayerWindow& p = Player();
    if (!IsMenuItemChecked(p.fullScreen)) {
        Playback().windowRect = {GetLeft(p.window), GetTop(p.window), GetWidth(p.window),
                                 GetHeight(p.window)};
    }
    // The canvas reaches past the client area to the right and below; its top 15 rows lie above it.
    MoveComponent(p.canvas, 0, -15, GetWidth(p.window) - 5, GetHeight(p.window));
    MoveComponent(p.box, GetLeft(p.canvas), GetTop(p.canvas), GetWidth(p.canvas), GetHeight(p.canvas));
}

void OnMenuFullScreen() {
    PlayerWindow& p = Player();
    if (IsMenuItemChecked(p.fullScreen)) {
        // The menu is unchecked only after the window is back, so the nested resizes keep the saved
        // rectangle.
        SetWindowBorder(p.window, Border::Resizable);
        const auto& r = Playback().windowRect;
        MoveComponent(p.window, r[0], r[1], r[2], r[3]);
        SetMenuItemChecked(p.fullScreen, false);
    } else {
        SetMenuItemChecked(p.fullScreen, true);
        SetWindowBorder(p.window, Border::None);
        SetWindowState(p.window, WindowState::Maximised);
    }
    MoveComponent(p.canvas, 0, 0, GetWidth(p.window), GetHeight(p.window));
}

void OnCanvasDoubleClick() {
    OnMenuFullScreen();
}

void OnMenuMinimise() {
    SetWindowState(Player().window, WindowState::Minimised);
}

void OnCanvasRightButtonUp() {
    ShowPopupMenu(Player().operations);
}
