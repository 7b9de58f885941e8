#pragma once
// Texts: byte strings, UTF-8 in memory. Lengths and positions count bytes, positions from 1.
#include <cstddef>
#include <string>

#include "platform/bytes.h"

namespace platform {

using Text = std::string;

// Length of the text in bytes.
std::size_t TextLength(const Text& text);
// The last n bytes of the text (all of it when it is shorter); empty for n <= 0.
Text RightText(const Text& text, long long n);
// count bytes from the 1-based position start; empty when start is outside the text or count <= 0.
Text MidText(const Text& text, long long start, long long count);
// Replaces occurrences of subtext, scanned from the 1-based position start, at most count of them
// (count < 0: every one). Case-insensitive comparison folds ASCII letters only.
Text ReplaceSubtext(const Text& text, const Text& subtext, const Text& replacement = Text(),
                    long long start = 1, long long count = -1, bool caseSensitive = false);
// Decimal digits, with a minus sign when negative.
Text FormatAsText(long long value);
// The text's bytes without a terminating zero.
ByteSet TextToBytes(const Text& text);
// The text's bytes in the GBK code page (GB18030 for characters beyond it), the program's code page for texts
// that count bytes: "中j" is three bytes there. Bytes that are not valid UTF-8 count as one unknown
// character.
std::string GbkBytes(const Text& text);
// n spaces; the empty text when n < 1.
Text MakeBlankText(long long n);

}  // namespace platform
