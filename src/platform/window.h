#pragma once
// Top-level windows: caption, border, caption buttons, states, outer and client geometry, events.
#include <functional>

#include "platform/component.h"
#include "platform/text.h"

namespace platform {

enum class Border { None, Fixed, Resizable };
enum class WindowState { Normal, Minimised, Maximised };

struct WindowDesign {
    Text caption;
    int outerWidth = 0;
    int outerHeight = 0;
    Border border = Border::Fixed;
    bool minimiseButton = false;
    bool maximiseButton = false;
    // A left-button press on the window's own client area or on one of its labels moves the window.
    bool dragAnywhere = false;
    // White background instead of the platform's default window colour.
    bool whiteBackground = false;
};

// Creates a window from its design, hidden; its components are added afterwards in design order.
Window CreateWindowFromDesign(const WindowDesign& design);

// Event bindings.
void OnWindowResized(const Window& window, std::function<void()> handler);
void OnWindowKeyUp(const Window& window, std::function<void(int keyCode)> handler);
// Runs when the window will be destroyed, its components still existing.
void OnWindowClosing(const Window& window, std::function<void()> handler);

// Centres the window on the screen and shows it. Modal: every other window of the program is disabled and the
// call returns only after the window has been closed; the message loop goes on meanwhile.
void ShowLoadedWindow(const Window& window, bool modal);
// Restores a minimised window and brings it to the front.
void BringToFront(const Window& window);

void SetWindowBorder(const Window& window, Border border);
Border GetWindowBorder(const Window& window);
// Maximised without a border covers the whole screen.
void SetWindowState(const Window& window, WindowState state);
WindowState GetWindowState(const Window& window);
Text GetWindowCaption(const Window& window);

// The client area's size; 0 while the window is minimised.
int GetClientWidth(const Window& window);
int GetClientHeight(const Window& window);

// Screen size in pixels.
int GetScreenWidth();
int GetScreenHeight();

}  // namespace platform
