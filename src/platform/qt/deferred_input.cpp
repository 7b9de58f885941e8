#include "platform/qt/deferred_input.h"

#include <QWidget>

#include "platform/qt/x_connection.h"

namespace platform::detail {

void HandOutDeferredInput(const QWidget& window) {
    xcb_connection_t* connection = XConnection();
    if (!connection || !window.testAttribute(Qt::WA_WState_Created)) return;
    const auto id = static_cast<xcb_window_t>(window.internalWinId());
    if (!id) return;
    // Appending no data leaves the property as it was; the server reports the change all the same.
    static const xcb_atom_t wakeUp = InternAtom(connection, "_PHOTO_ALBUM_WAKE_UP");
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, wakeUp, XCB_ATOM_CARDINAL, 32, 0, nullptr);
    xcb_flush(connection);
}

}  // namespace platform::detail
