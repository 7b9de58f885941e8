/*
 * Asks the X server directly for a window's screen rectangle, its frame extents and its window
 * manager states. All five requests are sent before waiting on any reply. Small helpers read the
 * property replies, and ServerGeometryOf puts them together. It gives nothing when there is no X
 * connection or native window, or when the geometry or position request fails.
 */
#include "platform/qt/server_geometry.h"

#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/qt/x_connection.h"

namespace platform::detail {
namespace {

// Holds an xcb reply, which xcb allocates and the caller must release with free(). A request that
// failed leaves it null.
template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

using PropertyReply = Owned<xcb_get_property_reply_t>;

// Waits for a property reply and drops any error, so a failed request gives a null pointer.
PropertyReply Property(xcb_connection_t* connection, xcb_get_property_cookie_t cookie) {
    return PropertyReply(xcb_get_property_reply(connection, cookie, nullptr), &std::free);
}

// Left, right, top, bottom; nothing while the window manager has not given the window a frame, zero where it
// has given it none.
std::optional<QMargins> FrameExtents(const PropertyReply& reply) {
    // _NET_FRAME_EXTENTS is four 32-bit cardinals, 16 bytes. A missing property or any other shape
    // means the window has no frame yet.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    const auto* side = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The property stores left, right, top, bottom, while QMargins takes left, top, right, bottom,
    // hence indices 0, 2, 1, 3.
    return QMargins(static_cast<int>(side[0]), static_cast<int>(side[2]), static_cast<int>(side[1]),
                    static_cast<int>(side[3]));
}

// Whether a window manager runs on the screen: it names its own window on the root window.
bool NamesAWindow(const PropertyReply& reply) {
    // The value must be one 32-bit window id, 4 bytes. An absent property comes back with format 0
    // and so counts as no window manager.
    return reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) == 4;
}

bool HoldsAtom(const PropertyReply& reply, xcb_atom_t wanted) {
    if (!reply || reply->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, wanted) != atoms + count;
}

}  // namespace

std::optional<ServerGeometry> ServerGeometryOf(const QWidget& window) {
    xcb_connection_t* connection = XConnection();
    // A widget not yet created has no native window to ask about.
    if (!connection || !window.testAttribute(Qt::WA_WState_Created)) return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window.internalWinId());
    if (!id) return std::nullopt;
    // These are static, so each name is interned only on the first call and reused afterwards.
    static const xcb_atom_t extents = InternAtom(connection, "_NET_FRAME_EXTENTS");
    static const xcb_atom_t check = InternAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    static const xcb_atom_t state = InternAtom(connection, "_NET_WM_STATE");
    static const xcb_atom_t fullScreen = InternAtom(connection, "_NET_WM_STATE_FULLSCREEN");
    static const xcb_atom_t vertical = InternAtom(connection, "_NET_WM_STATE_MAXIMIZED_VERT");
    static const xcb_atom_t horizontal = InternAtom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // Every question first, then every answer: one wait for the server instead of five.
    const auto geometryCookie = xcb_get_geometry(connection, id);
    // Translating the origin (0, 0) to the root gives the client area's screen position. The
    // geometry reply's own x and y are relative to the parent window.
    const auto placeCookie = xcb_translate_coordinates(connection, id, root, 0, 0);
    const auto extentsCookie = xcb_get_property(connection, 0, id, extents, XCB_ATOM_CARDINAL, 0, 4);
    const auto checkCookie = xcb_get_property(connection, 0, root, check, XCB_ATOM_WINDOW, 0, 1);
    const auto stateCookie = xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 64);
    const Owned<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, geometryCookie, nullptr), &std::free);
    const Owned<xcb_translate_coordinates_reply_t> place(
        xcb_translate_coordinates_reply(connection, placeCookie, nullptr), &std::free);
    const PropertyReply frameReply = Property(connection, extentsCookie);
    const PropertyReply checkReply = Property(connection, checkCookie);
    const PropertyReply stateReply = Property(connection, stateCookie);
    // Property replies may be missing; only the geometry and the place are required.
    if (!geometry || !place) return std::nullopt;
    const std::optional<QMargins> frame = FrameExtents(frameReply);
    const bool windowManager = NamesAWindow(checkReply);
    // Without a window manager nobody will add a frame, so the window counts as managed at once.
    // With one, it counts only when the extents have their four values, even if all are zero.
    return ServerGeometry{.client = QRect(place->dst_x, place->dst_y, geometry->width, geometry->height),
                          .frame = frame.value_or(QMargins()),
                          .windowManager = windowManager,
                          .managed = frame || !windowManager,
                          .fullScreen = HoldsAtom(stateReply, fullScreen),
                          .maximised = HoldsAtom(stateReply, vertical) || HoldsAtom(stateReply, horizontal)};
}

}  // namespace platform::detail
