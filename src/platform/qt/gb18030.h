#pragma once
// Conversion between the program's texts (UTF-8) and GB18030, the superset of GBK in which settings files are
// stored on disk.
#include <string>
#include <string_view>

namespace platform::detail {

// GB18030 bytes of a UTF-8 text; bytes that are not valid UTF-8 become U+FFFD first.
std::string ToGb18030(std::string_view utf8);
// UTF-8 text of GB18030 bytes; bytes that do not decode become U+FFFD.
std::string FromGb18030(std::string_view bytes);

}  // namespace platform::detail
