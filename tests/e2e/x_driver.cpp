/*
 * Drives the program's X server through Xlib: windows are found by walking the window tree from
 * the root and matching _NET_WM_NAME, pixels are read with XGetImage into opaque RGB32 images, and
 * input is injected with XTEST, with an XSync after each step so the server has it before the test
 * goes on. Window manager requests are client messages sent to the root window. Each constructor
 * installs a process-wide error handler, so a call on a vanished window leaves its outputs at
 * their initial values. Beyond the connection, the only state is whether the screen was claimed,
 * which the destructor undoes.
 */
#include "e2e/x_driver.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>

namespace e2e {
namespace {

// Lets unique_ptr release the buffers Xlib allocates (tree children, property data, atom names); a
// null pointer is skipped.
struct XFreeDeleter {
    void operator()(void* data) const {
        if (data) XFree(data);
    }
};
struct XImageDeleter {
    void operator()(XImage* image) const {
        if (image) XDestroyImage(image);
    }
};

// Keysym names of the characters that are not their own name.
const char* KeysymName(char c) {
    // Returns null for every other character, and typeText then uses the one-character string
    // itself as the keysym name, as for letters and digits.
    switch (c) {
        case '/':
            return "slash";
        case '.':
            return "period";
        case '-':
            return "minus";
        case '_':
            return "underscore";
        case ' ':
            return "space";
        case ':':
            return "colon";
        default:
            return nullptr;
    }
}

// A window property's items as Xlib gives them (32-bit items as longs); no data when the window has no such
// property of the type asked for.
struct PropertyItems {
    std::unique_ptr<unsigned char, XFreeDeleter> data;
    // A count of items, not of bytes; for format 8 the two are the same.
    unsigned long count = 0;
    // 8, 16 or 32 as Xlib reports it for the item size.
    int format = 0;
};

PropertyItems ReadProperty(Display* display, Window window, const std::string& name, Atom type) {
    PropertyItems items;
    Atom actualType = None;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length 1024 is in 32-bit units, so at most 4096 bytes are read and any remainder in
    // `after` is dropped. The property is not deleted. Interning with False creates the atom on
    // the server if it does not yet exist.
    if (XGetWindowProperty(display, window, XInternAtom(display, name.c_str(), False), 0, 1024, False, type,
                           &actualType, &items.format, &items.count, &after, &data) == Success) {
        items.data.reset(data);
    }
    return items;
}

QImage ToQImage(XImage& image) {
    QImage out(image.width, image.height, QImage::Format_RGB32);
    // With 32 bits per pixel in LSBFirst order, each row is copied whole, which on a little-endian
    // host is the byte layout of RGB32. Any other layout goes pixel by pixel through XGetPixel,
    // taking the pixel value as the RGB word.
    if (image.bits_per_pixel == 32 && image.byte_order == LSBFirst) {
        for (int y = 0; y < image.height; ++y) {
            std::memcpy(out.scanLine(y), image.data + static_cast<std::ptrdiff_t>(y) * image.bytes_per_line,
                        static_cast<std::size_t>(image.width) * 4);
        }
    } else {
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                out.setPixel(x, y, static_cast<QRgb>(XGetPixel(&image, x, y)) | 0xFF000000u);
            }
        }
    }
    // Only red, green and blue are on the screen.
    for (int y = 0; y < out.height(); ++y) {
        // The copied rows keep whatever the server left in the top byte; forcing it to 0xFF makes
        // two captures of the same screen compare equal under QImage's ==.
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) line[x] |= 0xFF000000u;
    }
    return out;
}

}  // namespace

// Windows come and go while the test looks at them; a request about one that has just gone fails, and the
// test looks again, instead of Xlib ending the process.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

// XOpenDisplay(nullptr) connects to the server named by DISPLAY.
XDriver::XDriver() : display_(XOpenDisplay(nullptr)) {
    if (!display_) throw std::runtime_error("no X display");
    XSetErrorHandler(IgnoreErrors);
}

XDriver::XDriver(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    if (!display_) throw std::runtime_error("no X display " + display);
    XSetErrorHandler(IgnoreErrors);
}

XDriver::~XDriver() {
    if (claimedScreen_) {
        // Only the root's property needs removing: the check window is the driver's own and goes
        // when the connection closes.
        XDeleteProperty(display_, DefaultRootWindow(display_),
                        XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False));
    }
    XCloseDisplay(display_);
}

// The condition is tried once before the deadline is checked, so even a zero timeout evaluates it
// once. It is then polled every 10 ms, and the wait may run past the timeout by one sleep plus one
// evaluation.
bool XDriver::waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (true) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(10ms);
    }
}

std::string XDriver::captionOf(WindowId window) {
    const PropertyItems caption =
        ReadProperty(display_, window, "_NET_WM_NAME", XInternAtom(display_, "UTF8_STRING", False));
    // For a format-8 property, `count` is the byte length of the UTF-8 caption. A window without
    // _NET_WM_NAME, or with only WM_NAME, gives an empty string.
    return caption.data ? std::string(reinterpret_cast<char*>(caption.data.get()), caption.count)
                        : std::string();
}

// Depth-first walk: a window that is not viewable is skipped together with its whole subtree, and
// a match is added before its descendants. XQueryTree lists children from the bottom of the stack
// to the top.
void XDriver::collectNamed(Window parent, const std::string& caption, std::vector<Window>& found) {
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, parent, &root, &up, &children, &count)) return;
    std::unique_ptr<Window, XFreeDeleter> owned(children);
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display_, children[i], &attributes) || attributes.map_state != IsViewable) {
            continue;
        }
        if (captionOf(children[i]) == caption) found.push_back(children[i]);
        collectNamed(children[i], caption, found);
    }
}

std::optional<Window> XDriver::waitForWindow(const std::string& caption, std::chrono::milliseconds timeout) {
    std::optional<Window> result;
    waitUntil(
        [&] {
            std::vector<Window> found;
            collectNamed(DefaultRootWindow(display_), caption, found);
            if (found.empty()) return false;
            // The last match is the one met last in the walk: the highest among siblings, or the
            // deepest.
            result = found.back();
            return true;
        },
        timeout);
    return result;
}

// One pass with no waiting.
int XDriver::countWindows(const std::string& caption) {
    std::vector<Window> found;
    collectNamed(DefaultRootWindow(display_), caption, found);
    return static_cast<int>(found.size());
}

bool XDriver::waitForWindowGone(const std::string& caption, std::chrono::milliseconds timeout) {
    return waitUntil(
        [&] {
            std::vector<Window> found;
            collectNamed(DefaultRootWindow(display_), caption, found);
            return found.empty();
        },
        timeout);
}

std::vector<Window> XDriver::popups() {
    std::vector<Window> result;
    // The root's children are visited from the bottom of the stack up, so the vector ends with the
    // topmost popup.
    for (Window window : stackingOrder()) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display_, window, &attributes)) continue;
        if (attributes.map_state != IsViewable || !attributes.override_redirect) continue;
        XClassHint hint{};
        if (!XGetClassHint(display_, window, &hint)) continue;
        // A window counts as the program's only if its WM_CLASS instance name is "photoalbum";
        // windows of 8 pixels or less in either direction are left out.
        const bool ours = hint.res_name && std::string(hint.res_name) == "photoalbum";
        XFree(hint.res_name);
        XFree(hint.res_class);
        if (ours && attributes.width > 8 && attributes.height > 8) result.push_back(window);
    }
    return result;
}

std::optional<Window> XDriver::waitForPopup(std::chrono::milliseconds timeout) {
    std::optional<Window> result;
    waitUntil(
        [&] {
            const auto found = popups();
            if (found.empty()) return false;
            result = found.back();
            return true;
        },
        timeout);
    return result;
}

bool XDriver::waitForNoPopup(std::chrono::milliseconds timeout) {
    return waitUntil([&] { return popups().empty(); }, timeout);
}

QRect XDriver::geometry(Window window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window, &attributes);
    int x = 0, y = 0;
    Window child = 0;
    // Translating the window's (0, 0) to the root gives its inner origin on the screen. A failed
    // call leaves x, y and the size at 0.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

Window XDriver::topLevelOf(Window window) {
    const Window rootWindow = DefaultRootWindow(display_);
    while (true) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, window, &root, &parent, &children, &count)) return window;
        XFree(children);
        // The walk stops at the first window whose parent is the root; when asked about the root
        // itself (parent 0), it returns the root. A failed query returns the last window reached.
        if (parent == rootWindow || parent == 0) return window;
        window = parent;
    }
}

QRect XDriver::outerGeometry(Window window) {
    return geometry(topLevelOf(window));
}

std::string XDriver::focusedCaption() {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    // The focus may be None (0), PointerRoot or the root, and none of those has a caption;
    // otherwise the walk climbs to the first ancestor that has a _NET_WM_NAME.
    while (focus && focus != PointerRoot && focus != DefaultRootWindow(display_)) {
        const std::string caption = captionOf(focus);
        if (!caption.empty()) return caption;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, focus, &root, &parent, &children, &count)) break;
        XFree(children);
        focus = parent;
    }
    return {};
}

std::vector<Window> XDriver::stackingOrder() {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count);
    std::unique_ptr<Window, XFreeDeleter> owned(children);
    // On a failed query, children stay null and count 0, so the vector is empty.
    return {children, children + count};
}

QImage XDriver::capture(Window window, std::optional<QRect> area) {
    // XSync first, so the server has handled every request sent so far before the pixels are read.
    XSync(display_, False);
    const QRect whole(QPoint(0, 0), geometry(window).size());
    // The area is clipped to the window: (600, 0, 100, 50) on a window 660 wide becomes (600, 0,
    // 60, 50). An area wholly outside the window gives a null image.
    const QRect part = area ? area->intersected(whole) : whole;
    if (part.isEmpty()) return {};
    std::unique_ptr<XImage, XImageDeleter> image(
        XGetImage(display_, window, part.x(), part.y(), static_cast<unsigned>(part.width()),
                  static_cast<unsigned>(part.height()), AllPlanes, ZPixmap));
    return image ? ToQImage(*image) : QImage();
}

// Tries up to 50 times, 100 ms apart (about 5 s), and returns the last capture even if it is still
// changing. Two null captures compare equal, so a window that has gone counts as settled at once.
QImage XDriver::captureSettled(WindowId window, std::optional<QRect> area) {
    QImage before = capture(window, area);
    for (int tries = 0; tries < 50; ++tries) {
        std::this_thread::sleep_for(100ms);
        QImage now = capture(window, area);
        if (now == before) return now;
        before = std::move(now);
    }
    return before;
}

QRect XDriver::screen() {
    return geometry(DefaultRootWindow(display_));
}

void XDriver::moveTo(QPoint at) {
    // Screen -1 moves the pointer on the screen it is already on.
    XTestFakeMotionEvent(display_, -1, at.x(), at.y(), CurrentTime);
    XSync(display_, False);
}

void XDriver::click(QPoint at, unsigned button) {
    moveTo(at);
    // The pauses between moving, pressing and releasing let the program take each one as a
    // separate event.
    std::this_thread::sleep_for(30ms);
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XSync(display_, False);
    std::this_thread::sleep_for(30ms);
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    XSync(display_, False);
}

void XDriver::doubleClick(QPoint at) {
    moveTo(at);
    std::this_thread::sleep_for(30ms);
    // Two press-and-release pairs, each held for 20 ms, with 40 ms after each release.
    for (int i = 0; i < 2; ++i) {
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XSync(display_, False);
        std::this_thread::sleep_for(20ms);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XSync(display_, False);
        std::this_thread::sleep_for(40ms);
    }
}

// Shift is held around the key when asked for. The four events are sent with a single XSync.
void XDriver::keyWithShift(unsigned char code, bool shift) {
    const KeyCode shiftCode = XKeysymToKeycode(display_, XK_Shift_L);
    if (shift) XTestFakeKeyEvent(display_, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(display_, shiftCode, False, CurrentTime);
    XSync(display_, False);
    std::this_thread::sleep_for(5ms);
}

void XDriver::press(const std::string& keysym) {
    const KeySym sym = XStringToKeysym(keysym.c_str());
    const KeyCode code = XKeysymToKeycode(display_, sym);
    if (!code) throw std::runtime_error("no key for " + keysym);
    // Shift is held when the keysym is not the first (unshifted) symbol of its key. An unknown
    // name gives NoSymbol, hence keycode 0 and the exception.
    keyWithShift(code, XkbKeycodeToKeysym(display_, code, 0, 0) != sym);
    std::this_thread::sleep_for(30ms);
}

void XDriver::clickAndPressBurst(QPoint at, const std::string& keysym, int count) {
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym.c_str()));
    if (!code) throw std::runtime_error("no key for " + keysym);
    moveTo(at);
    // No XSync inside the loop: all events queue in Xlib and go to the server together at the end.
    for (int i = 0; i < count; ++i) {
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
    }
    XSync(display_, False);
}

void XDriver::typeText(const std::string& text) {
    for (char c : text) {
        const char* name = KeysymName(c);
        const std::string single(1, c);
        // Works byte by byte. "A" finds the key whose first symbol is "a", so it is typed with
        // Shift held.
        const KeySym sym = XStringToKeysym(name ? name : single.c_str());
        const KeyCode code = XKeysymToKeycode(display_, sym);
        if (!code) throw std::runtime_error("no key for " + single);
        keyWithShift(code, XkbKeycodeToKeysym(display_, code, 0, 0) != sym);
    }
}

void XDriver::drag(QPoint from, QPoint to) {
    moveTo(from);
    std::this_thread::sleep_for(50ms);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XSync(display_, False);
    constexpr int kSteps = 10;
    for (int i = 1; i <= kSteps; ++i) {
        std::this_thread::sleep_for(30ms);
        // QPoint division rounds each coordinate: from (0, 0) to (100, 50), step 3 lands at (30,
        // 15), and step 10 lands exactly on `to`.
        moveTo(from + (to - from) * i / kSteps);
    }
    std::this_thread::sleep_for(50ms);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
}

std::vector<std::string> XDriver::atoms(WindowId window, const std::string& property) {
    const PropertyItems items = ReadProperty(display_, window, property, XA_ATOM);
    std::vector<std::string> names;
    if (!items.data) return names;
    // Xlib hands back 32-bit items as longs, which is the size of Atom, so the buffer reads
    // directly as an Atom array.
    const auto* list = reinterpret_cast<const Atom*>(items.data.get());
    for (unsigned long i = 0; i < items.count; ++i) {
        std::unique_ptr<char, XFreeDeleter> name(XGetAtomName(display_, list[i]));
        if (name) names.emplace_back(name.get());
    }
    return names;
}

std::vector<long> XDriver::numbers(WindowId window, const std::string& property) {
    const PropertyItems items = ReadProperty(display_, window, property, AnyPropertyType);
    // Any property type is accepted, but a property of 8- or 16-bit items gives an empty vector.
    if (!items.data || items.format != 32) return {};
    const auto* list = reinterpret_cast<const long*>(items.data.get());
    return {list, list + items.count};
}

bool XDriver::minimised(WindowId window) {
    const std::vector<long> state = numbers(window, "WM_STATE");
    // The first item of WM_STATE is the window's ICCCM state.
    return !state.empty() && state[0] == IconicState;
}

void XDriver::sendToRoot(WindowId window, const std::string& message, const long (&data)[5]) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, message.c_str(), False);
    event.xclient.format = 32;
    for (int i = 0; i < 5; ++i) event.xclient.data.l[i] = data[i];
    // As EWMH requires, the message goes to the root with the substructure masks, where the window
    // manager listens, while its `window` field names the target window.
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display_, False);
}

void XDriver::requestStates(WindowId window, bool add, const std::string& first, const std::string& second) {
    const auto atom = [&](const std::string& name) {
        // An empty name gives atom 0, which leaves the second state slot unused.
        return name.empty() ? 0L : static_cast<long>(XInternAtom(display_, name.c_str(), False));
    };
    // Source 2: the request comes from a pager, as when the user asks for it.
    sendToRoot(window, "_NET_WM_STATE", {add ? 1L : 0L, atom(first), atom(second), 2L, 0L});
}

void XDriver::requestActivation(WindowId window) {
    // Source 2 (a pager), with CurrentTime as the timestamp.
    sendToRoot(window, "_NET_ACTIVE_WINDOW", {2L, static_cast<long>(CurrentTime), 0L, 0L, 0L});
}

void XDriver::requestMinimising(WindowId window) {
    // The ICCCM way to ask for iconic state, which the window manager acts on.
    sendToRoot(window, "WM_CHANGE_STATE", {IconicState, 0L, 0L, 0L, 0L});
}

void XDriver::claimScreenForSilentWindowManager() {
    const Window root = DefaultRootWindow(display_);
    // A 1x1 window placed off the screen and never mapped.
    const Window check = XCreateSimpleWindow(display_, root, -10, -10, 1, 1, 0, 0, 0);
    const Atom supporting = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    // EWMH wants the property on both the root and the check window, each naming the check window,
    // before it treats a manager as present.
    for (const Window holder : {check, root}) {
        XChangeProperty(display_, holder, supporting, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&check), 1);
    }
    claimedScreen_ = true;
    XSync(display_, False);
}

std::string XDriver::windowManager() {
    const char* name = std::getenv("E2E_WINDOW_MANAGER");
    // An unset or empty variable both give "none".
    return name && *name ? name : "none";
}

}  // namespace e2e
