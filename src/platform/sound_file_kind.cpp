/*
 * Tells a music file's kind from its first bytes and, for a WAV, reads the channel count, sample
 * rate and sample width from its "fmt " chunk, from which ConvertedWavBytes estimates the memory
 * the converted sound will take. ReadFileStart supplies the bytes; the other functions only look
 * at a span. The little-endian readers check no bounds, so their callers check the size first.
 */
#include "platform/sound_file_kind.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "platform/sound_device.h"

namespace platform::detail {
namespace {

// Gives false rather than reading past the end when fewer than four bytes remain at `at`; the
// tag's closing zero is never compared.
bool HasTag(std::span<const std::uint8_t> bytes, std::size_t at, const char (&tag)[5]) {
    return bytes.size() >= at + 4 && std::memcmp(bytes.data() + at, tag, 4) == 0;
}

// Assembles four bytes least significant first, so 44 AC 00 00 gives 44100; the caller must make
// sure at + 4 <= size.
std::uint32_t Le32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint16_t Le16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

}  // namespace

MusicKind KindOfMusic(std::span<const std::uint8_t> head) {
    if (HasTag(head, 0, "RIFF") && HasTag(head, 8, "WAVE")) return MusicKind::kWav;
    if (HasTag(head, 0, "MThd")) return MusicKind::kMidi;
    return MusicKind::kOther;
}

std::optional<std::vector<std::uint8_t>> ReadFileStart(const std::string& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes(limit);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(limit));
    // A folder opens but reads nothing, with the stream's bad bit set.
    if (in.bad()) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

std::optional<WavLayout> ReadWavLayout(std::span<const std::uint8_t> head) {
    constexpr std::size_t kFmtBytes = 16;
    std::size_t at = 12;  // after "RIFF", the size and "WAVE"
    // Each chunk header is a 4-byte tag and a 4-byte size, and the loop stops once a whole header
    // no longer fits, so a "fmt " chunk past the bytes read gives nullopt.
    while (at + 8 <= head.size()) {
        const std::uint32_t size = Le32(head, at + 4);
        if (HasTag(head, at, "fmt ")) {
            if (size < kFmtBytes || at + 8 + kFmtBytes > head.size()) return std::nullopt;
            WavLayout layout;
            // The header takes 8 bytes, then the format tag, channels, rate, byte rate, block
            // align and bits, hence offsets +10, +12 and +22.
            layout.channels = Le16(head, at + 10);
            layout.sampleRate = Le32(head, at + 12);
            layout.bitsPerSample = Le16(head, at + 22);
            if (layout.channels == 0 || layout.sampleRate == 0) return std::nullopt;
            return layout;
        }
        // Chunks are padded to an even length.
        at += 8 + static_cast<std::size_t>(size) + (size & 1U);
    }
    return std::nullopt;
}

double ConvertedWavBytes(const WavLayout& layout, std::uintmax_t fileBytes) {
    // Compressed layouts give fewer bits per sample than they decode to; 4 bits covers the ADPCM kinds.
    const double sourceBytesPerFrame = layout.channels * std::max<double>(layout.bitsPerSample, 4.0) / 8.0;
    // For 4-bit mono, a frame counts as 0.5 bytes, so a 1000-byte file gives 2000 frames; header
    // bytes are counted as sound too.
    const double frames = static_cast<double>(fileBytes) / sourceBytesPerFrame;
    // The added 1.0 keeps the estimate above the resampled frame count.
    return frames * (static_cast<double>(kOutputRate) / layout.sampleRate + 1.0) * kOutputFrameBytes;
}

}  // namespace platform::detail
