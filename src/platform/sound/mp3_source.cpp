#include "platform/sound/mp3_source.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/sound/device.h"
#include "platform/sound/file_kind.h"

namespace platform::detail {
namespace {

struct HandleDelete {
    void operator()(mpg123_handle* handle) const {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};
using Mp3Handle = std::unique_ptr<mpg123_handle, HandleDelete>;

// The decoder reads from a descriptor that it does not close: the file goes after the decoder.
struct Mp3Stream {
    FileHandle file;
    Mp3Handle handle;
};

class Mp3Source final : public PcmSource {
  public:
    Mp3Source(Mp3Stream stream, int count) : stream_(std::move(stream)), passesLeft_(count) {}

    void Render(std::int16_t* out, int frames) noexcept override {
        auto* bytes = reinterpret_cast<unsigned char*>(out);
        const std::size_t wanted = static_cast<std::size_t>(frames) * kOutputFrameBytes;
        std::size_t filled = 0;
        int reads = 0;
        while (filled < wanted && !Ended()) {
            if (++reads > kMostReadsPerCall) {
                // The decoder keeps going without giving sound: the stream is given up, not waited for.
                MarkEnded();
                break;
            }
            std::size_t got = 0;
            const int result = mpg123_read(stream_.handle.get(), bytes + filled, wanted - filled, &got);
            filled += got;
            if (got > 0) {
                passHasSound_ = true;
                idleReads_ = 0;
            }
            if ((result == MPG123_OK || result == MPG123_NEW_FORMAT) && ++idleReads_ < kMaxIdleReads)
                continue;
            // The end of a pass, or a stream the decoder cannot go on with.
            EndPass();
        }
        std::memset(bytes + filled, 0, wanted - filled);
    }

  private:
    void EndPass() noexcept {
        if (passesLeft_ > 0) --passesLeft_;
        // A pass that gave no sound would loop without end and without sound: stop there.
        if (passesLeft_ == 0 || !passHasSound_ || mpg123_seek(stream_.handle.get(), 0, SEEK_SET) < 0) {
            MarkEnded();
            return;
        }
        passHasSound_ = false;
        idleReads_ = 0;
    }

    // Reads that give no sound and no end in a row before the stream counts as ended.
    static constexpr int kMaxIdleReads = 8;
    // Reads in one call: a pass of real music fills a call's frames in a few reads.
    static constexpr int kMostReadsPerCall = 256;

    Mp3Stream stream_;
    int passesLeft_;
    bool passHasSound_ = false;
    int idleReads_ = 0;
};

bool DecoderReady() {
    static const bool ready = mpg123_init() == MPG123_OK;
    return ready;
}

// True when the stream decodes into sound: its first frame with samples comes within a few frames.
bool YieldsFrames(mpg123_handle* handle) {
    constexpr int kFramesToTry = 8;
    for (int i = 0; i < kFramesToTry; ++i) {
        off_t frame = 0;
        unsigned char* audio = nullptr;
        std::size_t bytes = 0;
        const int result = mpg123_decode_frame(handle, &frame, &audio, &bytes);
        if (result == MPG123_OK && bytes > 0) return true;
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT) return false;
    }
    return false;
}

}  // namespace

std::unique_ptr<PcmSource> OpenMp3Source(const std::string& path, int count) {
    if (count == 0 || path.empty() || !DecoderReady()) return nullptr;
    Mp3Stream stream;
    stream.file = OpenRegularFile(path);
    if (!stream.file.valid()) return nullptr;
    int error = MPG123_OK;
    stream.handle.reset(mpg123_new(nullptr, &error));
    mpg123_handle* handle = stream.handle.get();
    if (!handle) return nullptr;
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
    // Every file is decoded straight to the output format; the decoder resamples other rates and mixes
    // mono to both sides.
    mpg123_format_none(handle);
    if (mpg123_format(handle, kOutputRate, MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK) return nullptr;
    if (mpg123_open_fd(handle, stream.file.get()) != MPG123_OK) return nullptr;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // Reads up to the first frame: a file without MPEG audio fails here.
    if (mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK) return nullptr;
    // A header alone is not enough: the stream must decode into sound. Then it starts again from the top.
    if (!YieldsFrames(handle) || mpg123_seek(handle, 0, SEEK_SET) < 0) return nullptr;
    return std::make_unique<Mp3Source>(std::move(stream), count < 0 ? -1 : count);
}

}  // namespace platform::detail
