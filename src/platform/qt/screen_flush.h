#pragma once
// Putting what a window has painted on the screen now, not when the event loop next runs.

namespace platform::detail {

// Sends every drawing request waiting in the connection to the X server and waits until the server has
// carried them out, so that what was painted is on the screen when this returns. Nothing to do on platforms
// without an X connection (the offscreen platform of the tests).
void FlushPaintingToScreen();

}  // namespace platform::detail
