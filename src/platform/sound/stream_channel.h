#pragma once
// A mixer channel that plays a stream rendered on the audio thread (the MP3 player, the MIDI player).
// The channel loops a silent chunk; an effect on the channel replaces that silence with the stream's sound,
// so the stream is mixed like any WAV and several streams sound together.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

struct Mix_Chunk;

namespace platform::detail {

// Sound made on the audio thread: 16-bit stereo frames at the output rate.
class PcmSource {
  public:
    virtual ~PcmSource() = default;
    // Fills `frames` frames, with silence once the source has nothing more to play. Runs on the audio thread
    // while the mixer is locked, so its work must stay bounded whatever the data is.
    virtual void Render(std::int16_t* out, int frames) noexcept = 0;
    // True once the source has played to its end (or given up on data it cannot play).
    bool Ended() const { return ended_.load(std::memory_order_acquire); }

  protected:
    void MarkEnded() { ended_.store(true, std::memory_order_release); }

  private:
    std::atomic<bool> ended_{false};
};

class StreamChannel {
  public:
    explicit StreamChannel(int channel);
    ~StreamChannel();
    StreamChannel(const StreamChannel&) = delete;
    StreamChannel& operator=(const StreamChannel&) = delete;

    // Stops what plays on the channel and starts `source` there. The audio device must be open.
    void Start(std::unique_ptr<PcmSource> source);
    // Stops the channel and destroys its source once the audio thread has let go of it.
    void Stop();
    // Silences the channel for good but keeps the source: a paused player is never resumed, only removed.
    void Pause();
    // Lets go of the audio device before it closes: the channel stops, the source stays as it is.
    void Detach();

    bool HasSource() const { return source_ != nullptr; }
    bool Paused() const { return source_ && paused_; }
    // A source is there, on the device, not paused and not at its end.
    bool Sounding() const { return source_ && chunk_ && !paused_ && !source_->Ended(); }

  private:
    struct ChunkFree {
        void operator()(Mix_Chunk* chunk) const;
    };

    void Halt();

    int channel_;
    std::vector<std::uint8_t> silence_;
    std::unique_ptr<Mix_Chunk, ChunkFree> chunk_;  // only while the channel plays on the device
    std::unique_ptr<PcmSource> source_;
    bool paused_ = false;
};

}  // namespace platform::detail
