#include "platform/sound_stream_channel.h"

#include <SDL_mixer.h>

#include "platform/sound_device.h"

namespace platform::detail {
namespace {

constexpr std::size_t kSilenceBytes = 4096;

void RenderEffect(int /*channel*/, void* stream, int bytes, void* userData) {
    auto* source = static_cast<PcmSource*>(userData);
    source->Render(static_cast<std::int16_t*>(stream), bytes / kOutputFrameBytes);
}

}  // namespace

void StreamChannel::ChunkFree::operator()(Mix_Chunk* chunk) const {
    Mix_FreeChunk(chunk);
}

StreamChannel::StreamChannel(int channel) : channel_(channel), silence_(kSilenceBytes, 0) {
    // The chunk only points at the silence; freeing it leaves the buffer to this object.
    chunk_.reset(Mix_QuickLoad_RAW(silence_.data(), static_cast<Uint32>(silence_.size())));
}

StreamChannel::~StreamChannel() {
    Stop();
}

void StreamChannel::Start(std::unique_ptr<PcmSource> source) {
    Stop();
    if (!chunk_ || !source) return;
    if (Mix_PlayChannel(channel_, chunk_.get(), -1) < 0) return;
    // Halting the channel removes the effect, so the effect is registered after the chunk has started.
    if (Mix_RegisterEffect(channel_, RenderEffect, nullptr, source.get()) == 0) {
        Mix_HaltChannel(channel_);
        return;
    }
    source_ = std::move(source);
}

void StreamChannel::Stop() {
    // Halting takes the mixer's lock and drops the effect: after it the audio thread no longer sees the
    // source.
    Mix_HaltChannel(channel_);
    source_.reset();
}

void StreamChannel::Pause() {
    if (source_) Mix_Pause(channel_);
}

bool StreamChannel::Paused() const {
    return source_ && Mix_Paused(channel_) != 0;
}

bool StreamChannel::Sounding() const {
    return source_ && !source_->Ended() && Mix_Paused(channel_) == 0;
}

}  // namespace platform::detail
