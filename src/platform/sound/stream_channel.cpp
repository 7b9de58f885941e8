#include "platform/sound/stream_channel.h"

#include <SDL_mixer.h>

#include "platform/sound/device.h"

namespace platform::detail {
namespace {

constexpr std::size_t kSilenceBytes = 4096;

void RenderEffect(int /*channel*/, void* stream, int bytes, void* userData) {
    auto* source = static_cast<PcmSource*>(userData);
    const bool wasEnded = source->Ended();
    source->Render(static_cast<std::int16_t*>(stream), bytes / kOutputFrameBytes);
    // A source that has just ended may have been the last sound: the device may close.
    if (!wasEnded && source->Ended()) RequestIdleCheck();
}

}  // namespace

void StreamChannel::ChunkFree::operator()(Mix_Chunk* chunk) const {
    Mix_FreeChunk(chunk);
}

StreamChannel::StreamChannel(int channel) : channel_(channel), silence_(kSilenceBytes, 0) {}

StreamChannel::~StreamChannel() {
    Stop();
}

void StreamChannel::Start(std::unique_ptr<PcmSource> source) {
    Stop();
    if (!source) return;
    // The chunk only points at the silence; freeing it leaves the buffer to this object.
    chunk_.reset(Mix_QuickLoad_RAW(silence_.data(), static_cast<Uint32>(silence_.size())));
    if (!chunk_) return;
    if (Mix_PlayChannel(channel_, chunk_.get(), -1) < 0) {
        chunk_.reset();
        return;
    }
    // Halting the channel removes the effect, so the effect is registered after the chunk has started.
    if (Mix_RegisterEffect(channel_, RenderEffect, nullptr, source.get()) == 0) {
        Halt();
        return;
    }
    source_ = std::move(source);
}

void StreamChannel::Halt() {
    if (!chunk_) return;
    // Halting takes the mixer's lock and drops the effect: after it the audio thread no longer sees the
    // source. The lock is held only by bounded work (every source renders in bounded time).
    Mix_HaltChannel(channel_);
    chunk_.reset();
}

void StreamChannel::Stop() {
    Halt();
    source_.reset();
    paused_ = false;
}

void StreamChannel::Pause() {
    if (!source_) return;
    Halt();
    paused_ = true;
}

void StreamChannel::Detach() {
    Halt();
}

}  // namespace platform::detail
