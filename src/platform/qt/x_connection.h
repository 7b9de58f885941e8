#pragma once
// The program's connection to the X server, for what Qt does not offer itself.
#include <xcb/xcb.h>

namespace platform::detail {

// Qt's connection; none on platforms without an X server (the offscreen platform of the tests).
xcb_connection_t* XConnection();

// The atom of that name, made if the server has none yet.
xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name);

}  // namespace platform::detail
