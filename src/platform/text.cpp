// Text helpers on byte strings: lengths and positions count bytes, positions start at 1.
#include "platform/text.h"

#include <algorithm>

#include "platform/qt/gb18030.h"

namespace platform {
namespace {

// Lower-cases A to Z only. Bytes of multi-byte UTF-8 characters lie outside that range and pass
// through unchanged, so only ASCII letters match across case.
char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Precondition: at + subtext.size() <= text.size(). ReplaceSubtext checks that room before
// calling, so text[at + i] stays inside the text.
bool SameAt(const Text& text, std::size_t at, const Text& subtext, bool caseSensitive) {
    if (caseSensitive) return text.compare(at, subtext.size(), subtext) == 0;
    for (std::size_t i = 0; i < subtext.size(); ++i) {
        if (FoldAscii(text[at + i]) != FoldAscii(subtext[i])) return false;
    }
    return true;
}

}  // namespace

std::size_t TextLength(const Text& text) {
    return text.size();
}

Text RightText(const Text& text, long long n) {
    if (n <= 0) return {};
    const std::size_t take = std::min<std::size_t>(text.size(), static_cast<std::size_t>(n));
    return text.substr(text.size() - take);
}

Text MidText(const Text& text, long long start, long long count) {
    // The unsigned cast is reached only once start >= 1 is known. substr clips count at the end,
    // so "abcdef", 5, 10 gives "ef".
    if (start < 1 || count <= 0 || static_cast<unsigned long long>(start) > text.size()) return {};
    return text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
}

Text ReplaceSubtext(const Text& text, const Text& subtext, const Text& replacement, long long start,
                    long long count, bool caseSensitive) {
    // An empty subtext would match at every position, so an empty subtext or a count of 0 leaves
    // the text as it is. A start below 1 scans from the first byte.
    if (subtext.empty() || count == 0) return text;
    const std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start - 1);
    if (from >= text.size()) return text;

    // The bytes before the start position stay as they are.
    Text result = text.substr(0, from);
    long long replaced = 0;
    std::size_t at = from;
    // Matches are taken left to right without overlap: replacing "aa" in "aaa" with "-" gives
    // "-a". Replacing "x" in "aXbxc" with "-", case-insensitively, gives "a-b-c"; with count 1 it
    // gives "a-bxc".
    while (at < text.size()) {
        const bool room = text.size() - at >= subtext.size();
        if (room && (count < 0 || replaced < count) && SameAt(text, at, subtext, caseSensitive)) {
            result += replacement;
            at += subtext.size();
            ++replaced;
        } else {
            // Once count matches have been made, or where fewer bytes remain than the subtext's
            // length, bytes are copied one by one.
            result += text[at];
            ++at;
        }
    }
    return result;
}

Text FormatAsText(long long value) {
    return std::to_string(value);
}

ByteSet TextToBytes(const Text& text) {
    return ByteSet::FromString(text);
}

Text MakeBlankText(long long n) {
    return n < 1 ? Text() : Text(static_cast<std::size_t>(n), ' ');
}

// The result holds code-page bytes produced by detail::ToGb18030, not UTF-8, though its type is
// the same std::string.
std::string GbkBytes(const Text& text) {
    return detail::ToGb18030(text);
}

}  // namespace platform
