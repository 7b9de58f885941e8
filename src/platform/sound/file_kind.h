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

// An open file descriptor, closed when it goes out of scope.
class FileHandle {
  public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(FileHandle&& other) noexcept : fd_(other.Release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    ~FileHandle();
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_ = -1;
};

// The file opened for reading when it is a regular file; invalid for anything else (missing, a folder, a
// FIFO, a device, no access). Opening never waits: a FIFO without a writer cannot hang the caller.
FileHandle OpenRegularFile(const std::string& path);

// Up to `limit` bytes from the start of a regular file; nullopt when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadFileStart(const std::string& path, std::size_t limit);

// The sample layout of a WAV file, from its "fmt " chunk.
struct WavLayout {
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bitsPerSample = 0;
};
// Finds the "fmt " chunk among the chunks that lie within `head`, and after it the "data" chunk with at least
// one byte of sound in a file of `fileBytes`; nullopt when either is not there or the layout is unusable.
std::optional<WavLayout> ReadWavLayout(std::span<const std::uint8_t> head, std::uintmax_t fileBytes);

// The bytes that `fileBytes` of WAV data in `layout` take once converted to the output format (an upper
// bound).
double ConvertedWavBytes(const WavLayout& layout, std::uintmax_t fileBytes);

}  // namespace platform::detail
