#pragma once
// File-name wildcards as the program's file search reads them.
#include <string_view>

namespace platform::detail {

// True when the pattern holds a wildcard character ('*' or '?').
bool HasWildcard(std::string_view pattern);

// True when name matches pattern: '*' stands for any run of characters, '?' for exactly one character, and
// letters compare without regard to case (Unicode case folding). "*.*" matches every name, with or without a
// dot. Bytes that are not valid UTF-8 match only themselves.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace platform::detail
