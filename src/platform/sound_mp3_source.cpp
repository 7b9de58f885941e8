#include "platform/sound_mp3_source.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/sound_device.h"

namespace platform::detail {
namespace {

struct HandleDelete {
    void operator()(mpg123_handle* handle) const {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};
using Mp3Handle = std::unique_ptr<mpg123_handle, HandleDelete>;

class Mp3Source final : public PcmSource {
  public:
    Mp3Source(Mp3Handle handle, int count) : handle_(std::move(handle)), passesLeft_(count) {}

    void Render(std::int16_t* out, int frames) noexcept override {
        auto* bytes = reinterpret_cast<unsigned char*>(out);
        const std::size_t wanted = static_cast<std::size_t>(frames) * kOutputFrameBytes;
        std::size_t filled = 0;
        while (filled < wanted && !Ended()) {
            std::size_t got = 0;
            const int result = mpg123_read(handle_.get(), bytes + filled, wanted - filled, &got);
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
        if (passesLeft_ == 0 || !passHasSound_ || mpg123_seek(handle_.get(), 0, SEEK_SET) < 0) {
            MarkEnded();
            return;
        }
        passHasSound_ = false;
        idleReads_ = 0;
    }

    // Reads that give no sound and no end in a row before the stream counts as ended.
    static constexpr int kMaxIdleReads = 8;

    Mp3Handle handle_;
    int passesLeft_;
    bool passHasSound_ = false;
    int idleReads_ = 0;
};

bool DecoderReady() {
    static const bool ready = mpg123_init() == MPG123_OK;
    return ready;
}

}  // namespace

std::unique_ptr<PcmSource> OpenMp3Source(const std::string& path, int count) {
    if (count == 0 || path.empty() || !DecoderReady()) return nullptr;
    int error = MPG123_OK;
    Mp3Handle handle(mpg123_new(nullptr, &error));
    if (!handle) return nullptr;
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
    // Every file is decoded straight to the output format; the decoder resamples other rates and mixes
    // mono to both sides.
    mpg123_format_none(handle.get());
    if (mpg123_format(handle.get(), kOutputRate, MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK)
        return nullptr;
    if (mpg123_open(handle.get(), path.c_str()) != MPG123_OK) return nullptr;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // Reads up to the first frame: a file without MPEG audio fails here.
    if (mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK) return nullptr;
    return std::make_unique<Mp3Source>(std::move(handle), count < 0 ? -1 : count);
}

}  // namespace platform::detail
