#include "platform/qt/screen_flush.h"

#include <cstdlib>
#include <memory>

#include "platform/qt/x_connection.h"

namespace platform::detail {

void FlushPaintingToScreen() {
    xcb_connection_t* connection = XConnection();
    if (!connection) return;
    // Qt sends its drawing requests when its event loop next runs; code that paints without returning to the
    // loop (a preview's frames, the album writer's progress) would otherwise show nothing until it ends. A
    // round trip makes sure the server has drawn them before the next frame is painted.
    xcb_flush(connection);
    const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &std::free);
}

}  // namespace platform::detail
