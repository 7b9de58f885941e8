#pragma once
// A window's place and size as the X server holds them now, frame included: Qt's own view runs ahead of the
// server (it takes a request for done) and behind it (it learns what the window manager did from events).
#include <QMargins>
#include <QRect>
#include <optional>

class QWidget;

namespace platform::detail {

struct ServerGeometry {
    QRect client;    // the client area on the screen
    QMargins frame;  // the frame the window manager reports (_NET_FRAME_EXTENTS); none without one
    // Whether a window manager runs on the screen.
    bool windowManager = false;
    // Whether the window manager has taken the window in (it has given it its frame); always without one.
    bool managed = true;
    // The window manager's states of the window (_NET_WM_STATE): full screen, maximised in either direction.
    bool fullScreen = false;
    bool maximised = false;
    QRect outer() const { return client.marginsAdded(frame); }
};

// The window's geometry on the X server now; nothing on platforms without an X connection (the offscreen
// platform of the tests), where geometry changes are carried out at once, or before the window exists there.
std::optional<ServerGeometry> ServerGeometryOf(const QWidget& window);

}  // namespace platform::detail
