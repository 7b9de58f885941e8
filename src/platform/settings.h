#pragma once
// Private-profile settings files: [section] lines and key=value lines, stored in GB18030 on disk.
#include "platform/text.h"

namespace platform {

// The value of key in section of the file; the empty text when the file, section or key is missing.
Text ReadIniText(const Text& path, const Text& section, const Text& key);
// Stores key=value in section of the file, creating the file and the section when they are missing.
bool WriteIniText(const Text& path, const Text& section, const Text& key, const Text& value);

}  // namespace platform
