/*
 * Matches file names against '*' and '?' wildcards without regard to case. Both texts are first
 * decoded into case-folded code points, so a multi-byte character counts as one for '?'. They are
 * then compared in one forward scan that remembers only the latest star.
 */
#include "platform/qt/wildcard.h"

#include <QChar>
#include <cstdint>
#include <vector>

namespace platform::detail {
namespace {

// Bytes that do not start a valid UTF-8 sequence become code points above Unicode's range, so that they match
// only the same byte and are never case-folded.
constexpr char32_t kRawByteBase = 0x110000;

// Decodes UTF-8 by hand: the lead byte gives the sequence length and its payload bits, and each
// continuation byte adds six more bits, e.g. C3 A9 gives 0x03 and then (0x03 << 6) | 0x29 = 0xE9.
std::vector<char32_t> FoldedCodePoints(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        std::size_t length = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07u;
        }
        // A sequence cut short by the end of the text, or a lead byte outside the ranges above
        // (such as C0, C1 or F5..FF), leaves valid false.
        bool valid = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(text[i + k]);
            if ((next & 0xC0u) != 0x80u) valid = false;
            code = (code << 6) | (next & 0x3Fu);
        }
        // Overlong three- and four-byte forms, surrogates and values past U+10FFFF are refused.
        // Only the lead byte then becomes a raw value, and decoding resumes at the very next byte.
        if (valid && length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) valid = false;
        if (valid && length == 4 && (code < 0x10000 || code > 0x10FFFF)) valid = false;
        if (!valid) {
            out.push_back(kRawByteBase + lead);
            ++i;
            continue;
        }
        out.push_back(QChar::toCaseFolded(code));
        i += length;
    }
    return out;
}

}  // namespace

bool HasWildcard(std::string_view pattern) {
    return pattern.find_first_of("*?") != std::string_view::npos;
}

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
    // The string shortcut also lets "*.*" match names without a dot, which the scan below would
    // refuse.
    if (pattern == "*.*" || pattern == "*") return true;
    const std::vector<char32_t> p = FoldedCodePoints(pattern);
    const std::vector<char32_t> n = FoldedCodePoints(name);
    // Greedy matching that backtracks to the last star only: linear in practice, never exponential.
    std::size_t pi = 0, ni = 0;
    // starP is npos until a star is seen; starN is the name position up to which that star
    // currently reaches.
    std::size_t starP = std::string_view::npos, starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && p[pi] == U'*') {
            starP = pi++;
            starN = ni;
        } else if (pi < p.size() && (p[pi] == U'?' || p[pi] == n[ni])) {
            ++pi;
            ++ni;
        } else if (starP != std::string_view::npos) {
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == U'*') ++pi;
    return pi == p.size();
}

}  // namespace platform::detail
