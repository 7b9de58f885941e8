#include "platform/sound/file_kind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/sound/device.h"

namespace platform::detail {
namespace {

bool HasTag(std::span<const std::uint8_t> bytes, std::size_t at, const char (&tag)[5]) {
    return bytes.size() >= at + 4 && std::memcmp(bytes.data() + at, tag, 4) == 0;
}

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

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.Release();
    }
    return *this;
}

FileHandle::~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
}

FileHandle OpenRegularFile(const std::string& path) {
    if (path.empty()) return {};
    FileHandle file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!file.valid() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    // Reads of a regular file block as usual from here on.
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return {};
    return file;
}

std::optional<std::vector<std::uint8_t>> ReadFileStart(const std::string& path, std::size_t limit) {
    const FileHandle file = OpenRegularFile(path);
    struct stat info {};
    if (!file.valid() || ::fstat(file.get(), &info) != 0) return std::nullopt;
    // The buffer is made for the bytes there are, not for the limit.
    limit =
        static_cast<std::size_t>(std::min<std::uintmax_t>(limit, static_cast<std::uintmax_t>(info.st_size)));
    std::vector<std::uint8_t> bytes(limit);
    std::size_t have = 0;
    while (have < limit) {
        const ssize_t got = ::read(file.get(), bytes.data() + have, limit - have);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        have += static_cast<std::size_t>(got);
    }
    bytes.resize(have);
    return bytes;
}

std::optional<WavLayout> ReadWavLayout(std::span<const std::uint8_t> head, std::uintmax_t fileBytes) {
    constexpr std::size_t kFmtBytes = 16;
    std::optional<WavLayout> found;
    std::size_t at = 12;  // after "RIFF", the size and "WAVE"
    while (at + 8 <= head.size()) {
        const std::uint32_t size = Le32(head, at + 4);
        if (!found && HasTag(head, at, "fmt ")) {
            if (size < kFmtBytes || at + 8 + kFmtBytes > head.size()) return std::nullopt;
            WavLayout layout;
            layout.channels = Le16(head, at + 10);
            layout.sampleRate = Le32(head, at + 12);
            layout.bitsPerSample = Le16(head, at + 22);
            if (layout.channels == 0 || layout.sampleRate == 0) return std::nullopt;
            found = layout;
        } else if (found && HasTag(head, at, "data")) {
            // The sound must be there: a header alone, or a data chunk cut off before its first byte, is
            // nothing to play.
            if (size == 0 || fileBytes <= at + 8) return std::nullopt;
            return found;
        }
        // Chunks are padded to an even length.
        at += 8 + static_cast<std::size_t>(size) + (size & 1U);
    }
    // Chunks go on past the bytes read (a large chunk of notes before the sound): the loader decides.
    if (found && at >= head.size() && at + 8 < fileBytes) return found;
    return std::nullopt;
}

double ConvertedWavBytes(const WavLayout& layout, std::uintmax_t fileBytes) {
    // Compressed layouts give fewer bits per sample than they decode to; 4 bits covers the ADPCM kinds.
    const double sourceBytesPerFrame = layout.channels * std::max<double>(layout.bitsPerSample, 4.0) / 8.0;
    const double frames = static_cast<double>(fileBytes) / sourceBytesPerFrame;
    return frames * (static_cast<double>(kOutputRate) / layout.sampleRate + 1.0) * kOutputFrameBytes;
}

}  // namespace platform::detail
