#pragma once
// Files built into the program (its artwork).
#include "platform/bytes.h"
#include "platform/text.h"

namespace platform {

// The bytes of a built-in file, by name ("splash.jpg"); empty when there is none.
ByteSet ReadResource(const Text& name);

}  // namespace platform
