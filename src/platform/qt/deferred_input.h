#pragma once
// Handing out the input that arrived while a window waited for the window manager.
class QWidget;

namespace platform::detail {

// Qt's X11 backend keeps the keys and clicks that arrive while events are handled without input in a list of
// its own, and looks at that list again only when the next event comes from the X server: a key pressed
// while a window waited for the window manager would wait for the pointer's next move. This brings an event
// for the window (a change of nothing in a property of its own), so that the list is handled at once. Nothing
// to do on platforms without an X connection.
void HandOutDeferredInput(const QWidget& window);

}  // namespace platform::detail
