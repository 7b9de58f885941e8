#pragma once
// The test's own connection to the X server the program runs on: it finds the program's windows by caption,
// reads what each window shows by its id (XGetImage, so the pixels are exactly what is on the screen), and
// gives real input through the XTEST extension, as a user's mouse and keyboard would.
#include <QImage>
#include <QRect>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace e2e {

using namespace std::chrono_literals;

// An X window's id (Xlib's own header stays out of the tests: its macros clash with Qt's names).
using WindowId = unsigned long;

class XDriver {
  public:
    // Connects to the X server of DISPLAY, or to the one named.
    XDriver();
    explicit XDriver(const std::string& display);
    ~XDriver();
    XDriver(const XDriver&) = delete;
    XDriver& operator=(const XDriver&) = delete;

    // The mapped window with exactly this caption (the program's own window, not a window manager's frame),
    // once it appears; nothing when it has not appeared within the time.
    std::optional<WindowId> waitForWindow(const std::string& caption,
                                          std::chrono::milliseconds timeout = 10s);
    // How many mapped windows have this caption.
    int countWindows(const std::string& caption);
    // True once no mapped window has this caption.
    bool waitForWindowGone(const std::string& caption, std::chrono::milliseconds timeout = 10s);
    // The mapped override-redirect windows of the program (popup menus and drop-down lists), newest on top.
    std::vector<WindowId> popups();
    std::optional<WindowId> waitForPopup(std::chrono::milliseconds timeout = 5s);
    bool waitForNoPopup(std::chrono::milliseconds timeout = 5s);

    // The whole screen.
    QRect screen();
    // The window's place on the screen and its size, without a window manager's frame.
    QRect geometry(WindowId window);
    // The window's place and size with the frame a window manager gave it.
    QRect outerGeometry(WindowId window);
    // The caption of the window that has the keyboard focus (or its nearest named ancestor).
    std::string focusedCaption();
    // The top-level windows (frames included) from the bottom of the stack to the top.
    std::vector<WindowId> stackingOrder();
    // The top-level window (a frame under a window manager) that holds this window.
    WindowId topLevelOf(WindowId window);

    // What the window shows, or the part of it given in window coordinates.
    QImage capture(WindowId window, std::optional<QRect> area = std::nullopt);
    // What the window shows once it has stopped changing (two captures a tenth of a second apart agree).
    QImage captureSettled(WindowId window, std::optional<QRect> area = std::nullopt);

    // Input, at screen coordinates.
    void moveTo(QPoint at);
    void click(QPoint at, unsigned button = 1);
    void doubleClick(QPoint at);
    void press(const std::string& keysym);
    void typeText(const std::string& text);
    // A burst of input as fast as it can be sent: `count` times a click at the point, then a press of the
    // key; nothing waits for the program to take any of it.
    void clickAndPressBurst(QPoint at, const std::string& keysym, int count);
    // Clicks a point given in the window's own coordinates.
    void clickIn(WindowId window, QPoint at, unsigned button = 1) {
        click(geometry(window).topLeft() + at, button);
    }

    // A drag with the left button held, in steps, as a hand moves the mouse.
    void drag(QPoint from, QPoint to);

    // Window properties: the names of the atoms a property holds (_NET_WM_STATE, _NET_WM_ALLOWED_ACTIONS),
    // and the numbers of a property of 32-bit items (_MOTIF_WM_HINTS, _NET_FRAME_EXTENTS); empty when the
    // window has no such property.
    std::vector<std::string> atoms(WindowId window, const std::string& property);
    std::vector<long> numbers(WindowId window, const std::string& property);
    // Whether the window manager keeps the window iconic (minimised).
    bool minimised(WindowId window);
    // Asks the window manager, as a pager or taskbar does, to add or remove states of a window
    // (_NET_WM_STATE_MAXIMIZED_VERT, ...), or to activate it (which restores a minimised window).
    void requestStates(WindowId window, bool add, const std::string& first, const std::string& second = "");
    void requestActivation(WindowId window);
    // Asks the window manager to minimise the window, as its minimise button does.
    void requestMinimising(WindowId window);

    // Names a window of the test's own as the screen's window manager (_NET_SUPPORTING_WM_CHECK) and answers
    // nothing: a program then waits in vain for every change it asks the manager for, as under a manager that
    // is busy. Only on a screen without a window manager; the claim ends with the driver.
    void claimScreenForSilentWindowManager();

    // The window manager the test runs under (E2E_WINDOW_MANAGER), "none" without one.
    static std::string windowManager();

    // Runs until the condition holds or the time is up.
    static bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

  private:
    std::string captionOf(WindowId window);
    void collectNamed(WindowId parent, const std::string& caption, std::vector<WindowId>& found);
    void keyWithShift(unsigned char code, bool shift);
    void sendToRoot(WindowId window, const std::string& message, const long (&data)[5]);

    _XDisplay* display_ = nullptr;
    bool claimedScreen_ = false;
};

}  // namespace e2e
