#pragma once
// What a music file holds, told by its bytes rather than its name.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::detail {

enum class MusicKind { kOther, kWav, kMidi };

// RIFF/WAVE or MThd at the start of the bytes; anything else (MP3 among it) is kOther.
MusicKind KindOfMusic(std::span<const std::uint8_t> head);

// Up to `limit` bytes from the start of a file; nullopt when it cannot be read (missing, a folder, no
// access).
std::optional<std::vector<std::uint8_t>> ReadFileStart(const std::string& path, std::size_t limit);

// The sample layout of a WAV file, from its "fmt " chunk.
struct WavLayout {
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bitsPerSample = 0;
};
// Finds the "fmt " chunk among the chunks that lie within `head`; nullopt when it is not there or unusable.
std::optional<WavLayout> ReadWavLayout(std::span<const std::uint8_t> head);

// The bytes that `fileBytes` of WAV data in `layout` take once converted to the output format (an upper
// bound).
double ConvertedWavBytes(const WavLayout& layout, std::uintmax_t fileBytes);

}  // namespace platform::detail
