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
    // Fills `frames` frames, with silence once the source has nothing more to play. Runs on the audio thread.
    virtual void Render(std::int16_t* out, int frames) noexcept = 0;
    // True once the source has played to its end.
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

    // Stops what plays on the channel and starts `source` there.
    void Start(std::unique_ptr<PcmSource> source);
    // Stops the channel and destroys its source once the audio thread has let go of it.
    void Stop();
    void Pause();

    bool HasSource() const { return source_ != nullptr; }
    bool Paused() const;
    // A source is there, not paused and not at its end.
    bool Sounding() const;

  private:
    struct ChunkFree {
        void operator()(Mix_Chunk* chunk) const;
    };

    int channel_;
    std::vector<std::uint8_t> silence_;
    std::unique_ptr<Mix_Chunk, ChunkFree> chunk_;
    std::unique_ptr<PcmSource> source_;
};

}  // namespace platform::detail
